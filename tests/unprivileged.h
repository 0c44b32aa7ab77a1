// Root reads any file whatever its mode, so a row about a file or folder that may not be read
// runs again, under root, in a child as the user nobody (setpriv), and passes when it passes
// there:
//   if (shoeshop::test::isPrivileged())
//       return shoeshop::test::runRowAsNobody();
// The child is a copy of the test program in a folder every user may enter, since the build may
// lie where nobody cannot (a clone under /root is 0700).
#pragma once

#include "skip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace shoeshop::test {

// Set in the child, which runs the row itself.
constexpr char UnprivilegedChild[] = "SHOESHOP_UNPRIVILEGED_CHILD";

inline bool isPrivileged()
{
    return ::geteuid() == 0 && !qEnvironmentVariableIsSet(UnprivilegedChild);
}

inline void runRowAsNobody()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        SKIP_MISSING("setpriv, to run as nobody a row that root would pass anyway",
                     "Debian's util-linux");
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/unprivileged-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString program =
        dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const auto everyoneReadsAndRuns = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther;
    QVERIFY(QFile::setPermissions(program, everyoneReadsAndRuns));
    QVERIFY(QFile::setPermissions(dir.path(), everyoneReadsAndRuns));

    const QByteArray function = QTest::currentTestFunction();
    const QByteArray tag = QTest::currentDataTag();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(UnprivilegedChild), QStringLiteral("1"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // root's; the child's Qt makes one of its own
    // The leak checker's suppressions may lie where nobody cannot read them either.
    QString leakOptions = env.value(QStringLiteral("LSAN_OPTIONS"));
    static const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
    if (const auto match = suppressions.match(leakOptions); match.hasMatch()) {
        const QString copy = dir.filePath(QStringLiteral("lsan.supp"));
        QVERIFY(QFile::copy(match.captured(1), copy));
        QVERIFY(QFile::setPermissions(copy, everyoneReadsAndRuns));
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   leakOptions.replace(match.capturedStart(1), match.capturedLength(1), copy));
    }
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    child.start(setpriv, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups"), program,
                          QString::fromUtf8(function + ':' + tag)});
    QVERIFY(child.waitForStarted());
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the unprivileged run of the row did not finish");
    }
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    // A row the child skipped, or did not find, is no pass.
    const QByteArray passed = "::" + function + '(' + tag + ')';
    bool found = false;
    for (const QByteArray &line : output.split('\n'))
        found = found || (line.startsWith("PASS   : ") && line.endsWith(passed));
    QVERIFY2(found, output.constData());
}

} // namespace shoeshop::test
