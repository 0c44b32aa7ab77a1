// A test that cannot run here skips on a developer's machine, saying why; under CI
// (SHOESHOP_REQUIRE_ALL=1, set by .ci/run) it fails instead, since everything the project
// installs is there and a skip would hide a test that never ran. Use it in place of QSKIP:
//   if (QStandardPaths::findExecutable(u"xprop"_s).isEmpty())
//       SKIP_MISSING("xprop", "scripts/install-deps: package x11-utils");
//   if (machineTooBusy)
//       SKIP_UNLESS_REQUIRED("the registry answered too late, three times");
// Like QSKIP and QFAIL, both return from the function they are written in.
#pragma once

#include <QByteArray>
#include <QTest>
#include <QtGlobal>

namespace shoeshop::test {

inline bool everythingRequired()
{
    return qEnvironmentVariableIntValue("SHOESHOP_REQUIRE_ALL") == 1;
}

// "xprop is missing here (what brings it: scripts/install-deps: package x11-utils)"
inline QByteArray missing(const char *what, const char *broughtBy)
{
    return QByteArray(what) + " is missing here (what brings it: " + broughtBy + ")";
}

// Where the tests that run the real program find the things they need.
constexpr char PrivateView[] = "a private mount namespace for the catalogue (tests/with-catalogue)";
constexpr char PrivateViewBroughtBy[] =
    "running as root, or a kernel that lets users make user namespaces; unshare is in util-linux";

} // namespace shoeshop::test

#define SKIP_UNLESS_REQUIRED(reason)                                                               \
    do {                                                                                           \
        const QByteArray why_ = QByteArray(reason);                                                \
        if (shoeshop::test::everythingRequired())                                                  \
            QFAIL(("SHOESHOP_REQUIRE_ALL=1, so this does not skip: " + why_).constData());         \
        QSKIP(why_.constData());                                                                   \
    } while (false)

#define SKIP_MISSING(what, broughtBy) SKIP_UNLESS_REQUIRED(shoeshop::test::missing(what, broughtBy))
