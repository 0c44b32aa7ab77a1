#include "app/application.h"

#include "app/platform.h"
#include "catalogue/catalogue_file.h"
#include "window/accessibility.h"
#include "window/layout.h"

#include <QAccessible>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QMessageLogger>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

// The options QGuiApplication, QApplication and the X11 and Wayland platforms take from the
// command line on Qt 6.4, with or without a second dash. They are only recognised here, so that
// an unknown one can be refused before Qt starts; QApplication still takes them itself.
constexpr const char *QtOptionsWithValue[] = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "geometry",
                                              "qwindowtitle",
                                              "title",
                                              "qwindowicon",
                                              "icon",
                                              "session",
                                              "style",
                                              "stylesheet",
                                              "display",
                                              "name",
                                              "visual"};
constexpr const char *QtFlags[] = {"reverse", "widgetcount", "nograb",
                                   "dograb",  "sync",        "testability"};
constexpr const char *QtOptionsJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

bool isOneOf(const char *name, const auto &names)
{
    for (const char *n : names) {
        if (std::strcmp(name, n) == 0)
            return true;
    }
    return false;
}

bool startsWithOneOf(const char *name, const auto &prefixes)
{
    for (const char *p : prefixes) {
        if (std::strncmp(name, p, std::strlen(p)) == 0)
            return true;
    }
    return false;
}

using platform::print;

// Every line fits an 80-column console, but for a path, which stands on a line of its own.
QString usage()
{
    const QString sample = installedSample();
    return u"Usage: shoeshop [OPTION]\n"
           "Walks a customer of an athletic shoe shop through one order in one window:\n"
           "a brand, a size group, a style and a quantity, then the total to pay.\n"
           "\n"
           "The brands are read from the catalogue\n  "_s +
           QDir::toNativeSeparators(catalogue::fixedPath()) +
           u"\n(the letter case of its folders' and file's names does not matter): a plain\n"
           "text file of brand names, one a line or separated by commas.\n"_s +
           (sample.isEmpty() ? QString()
                             : u"A sample catalogue is installed at\n  "_s + sample + u'\n') +
           u"\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "Qt's own options work too, for example -platform NAME and -display NAME.\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed, or the help or the version was shown\n"
           "  1  the catalogue could not be read, or no display is available\n"
           "  2  the command line was not understood\n"_s +
           platform::exitStatusNote();
}

// What Qt said about its window system while it started: categories are kept by pointer, as Qt's
// own are static.
struct HeldMessage
{
    QtMsgType type;
    const char *category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler handlerBeforeStart = nullptr;

void holdWindowSystemMessages(QtMsgType type, const QMessageLogContext &context,
                              const QString &text)
{
    const QByteArrayView category(context.category ? context.category : "");
    if (type == QtFatalMsg) {
        // Where a platform started to open and failed, it said why, and Qt's plugin loader then
        // only that it failed; where none was found, the loader's word is all there is.
        QStringList platform, loader;
        for (const HeldMessage &held : std::as_const(heldMessages)) {
            if (held.type == QtDebugMsg || held.type == QtInfoMsg)
                continue;
            (QByteArrayView(held.category) == "qt.qpa.plugin" ? loader : platform) << held.text;
        }
        const QStringList &reasons = platform.isEmpty() ? loader : platform;
        const QString reason =
            reasons.isEmpty() ? u"no window system could be started"_s : reasons.join(u"; "_s);
        print(stderr, u"shoeshop: cannot open the window: "_s + reason +
                          u"\nStart it from a desktop session, or name a display with -display "
                          "or a platform with -platform.\n"_s);
        std::_Exit(1);
    }
    if (category.startsWith("qt.qpa.")) {
        heldMessages.append({type, context.category, text});
        return;
    }
    if (handlerBeforeStart)
        handlerBeforeStart(type, context, text);
    else
        qt_message_output(type, context, text);
}

int refuse(const QString &what)
{
    print(stderr, u"shoeshop: "_s + what + u"\nTry 'shoeshop --help' for more information.\n"_s);
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char **argv)
{
    platform::useParentConsole();
    bool displayChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const QString shown = QString::fromLocal8Bit(arg);
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            print(stdout, usage());
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            print(stdout, u"shoeshop "_s + QStringLiteral(SHOESHOP_VERSION) + u'\n');
            return 0;
        }
        if (arg[0] != '-' || arg[1] == '\0')
            return refuse(u"unexpected argument '"_s + shown + u"'"_s);
        const char *name = arg + (arg[1] == '-' ? 2 : 1);
        if (isOneOf(name, QtOptionsWithValue)) {
            if (i + 1 >= argc)
                return refuse(u"option '"_s + shown + u"' needs a value"_s);
            displayChosen = displayChosen || std::strcmp(name, "platform") == 0 ||
                            std::strcmp(name, "display") == 0;
            ++i;
        } else if (!isOneOf(name, QtFlags) && !startsWithOneOf(name, QtOptionsJoined)) {
            return refuse(u"unknown option '"_s + shown + u"'"_s);
        }
    }
    // Without this, Qt ends the program with an abort and a core dump.
    if (!displayChosen && platform::displayMissing()) {
        print(stderr, u"shoeshop: no display is available: neither DISPLAY nor WAYLAND_DISPLAY is "
                      "set.\nStart it from a desktop session, or name a display with -display or "
                      "a platform with -platform.\n"_s);
        return 1;
    }
    return std::nullopt;
}

QString installedSample()
{
    // Where the package puts it, relative to the program, so that it holds wherever the
    // package is unpacked or installed.
    const QFileInfo sample(platform::programFolder() + u'/' +
                           QStringLiteral(SHOESHOP_SAMPLE_FROM_PROGRAM));
    return sample.isFile() ? QDir::toNativeSeparators(QDir::cleanPath(sample.absoluteFilePath()))
                           : QString();
}

void prepareApplication(QApplication &app)
{
    app.setApplicationName(u"shoeshop"_s);
    app.setApplicationVersion(QStringLiteral(SHOESHOP_VERSION));
    app.setDesktopFileName(QStringLiteral(SHOESHOP_APP_ID));
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    // The layout is absolute and its texts English: neither Qt's -reverse nor a right-to-left
    // language may mirror the controls or reorder a caption's words. Set on the application,
    // as text is laid out in the application's direction whatever a widget's own says.
    app.setLayoutDirection(Qt::LeftToRight);
    platform::loadShippedFonts();
    // Where the window's face is missing, a rounded bold face from the distribution stands in.
    QFont::insertSubstitutions(layout::FontFace.toString(),
                               {u"Quicksand"_s, u"Comfortaa"_s, u"DejaVu Sans"_s});
    QAccessible::installFactory(accessibleWindowFactory);
    // The title bar's size only: every image added here is decoded before the first paint, and
    // desktops take the large icon from the installed theme.
    // From a pixmap: an icon made from a file name first asks every icon engine plugin about it.
    app.setWindowIcon(QIcon(QPixmap(u":/shoeshop/shoeshop-32.png"_s)));
}

WindowSystemStart::WindowSystemStart()
{
    handlerBeforeStart = qInstallMessageHandler(holdWindowSystemMessages);
}

WindowSystemStart::~WindowSystemStart()
{
    qInstallMessageHandler(handlerBeforeStart);
    for (const HeldMessage &held : std::exchange(heldMessages, {})) {
        const QMessageLogger log(nullptr, 0, nullptr, held.category);
        switch (held.type) {
        case QtDebugMsg:
            log.debug("%ls", qUtf16Printable(held.text));
            break;
        case QtInfoMsg:
            log.info("%ls", qUtf16Printable(held.text));
            break;
        case QtWarningMsg:
            log.warning("%ls", qUtf16Printable(held.text));
            break;
        case QtCriticalMsg:
        case QtFatalMsg:
            log.critical("%ls", qUtf16Printable(held.text));
            break;
        }
    }
}

} // namespace shoeshop
