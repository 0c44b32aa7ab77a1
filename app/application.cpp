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
#include <QMessageLogger>
#include <QPixmap>
#include <QStyleFactory>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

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
           "  1  the catalogue could not be read, no display is available, or memory or open\n"
           "     files ran short\n"
           "  2  the command line was not understood\n"_s +
           platform::exitStatusNote();
}

// Said when memory runs out, as it stands: nothing more can be allocated to say it.
constexpr char OutOfMemoryMessage[] =
    "shoeshop: there is not enough memory for the program to go on, and it ends.\n"
    "Close other programs, or let this one have more memory, then start it again.\n";

void writeToStandardError(const char *text, std::size_t size) noexcept
{
#ifdef Q_OS_WIN
    (void)::_write(2, text, unsigned(size));
#else
    while (size > 0) {
        const ssize_t written = ::write(2, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= std::size_t(written);
    }
#endif
}

[[noreturn]] void endOutOfMemory() noexcept
{
    writeToStandardError(OutOfMemoryMessage, sizeof OutOfMemoryMessage - 1);
    std::_Exit(1);
}

std::terminate_handler terminateBefore = nullptr;

// Qt's containers throw std::bad_alloc from an allocation that fails; none is caught on its way
// out through Qt, so nothing is unwound and the program ends here, saying why.
[[noreturn]] void endUncaught() noexcept
{
    if (const std::exception_ptr uncaught = std::current_exception()) {
        try {
            std::rethrow_exception(uncaught);
        } catch (const std::bad_alloc &) {
            endOutOfMemory();
        } catch (...) {
        }
    }
    if (terminateBefore)
        terminateBefore();
    std::abort();
}

// Qt starts threads of its own as it starts, D-Bus's for the accessibility bridge among them, and
// where one cannot be started waits for it for ever: its warning is all there is to tell. Once
// prepareApplication() has woken the bridge, a thread that cannot start is one Qt does without,
// such as a painter's helper from its thread pool.
bool qtStartsItsThreads = true;

constexpr char NoThreadMessage[] =
    "shoeshop: a thread of the program could not be started: memory is short, or too many\n"
    "programs run. Close other programs, or let this one have more memory, then start it again.\n";

QtMessageHandler messagesBefore = nullptr;

void endWhenAThreadCannotStart(QtMsgType type, const QMessageLogContext &context,
                               const QString &text)
{
    // qErrnoWarning() says it as critical.
    if (qtStartsItsThreads && type != QtDebugMsg && type != QtInfoMsg &&
        (text.startsWith(u"QThread::start: Thread creation error") ||
         text.startsWith(u"QThread::start: Failed to create thread"))) {
        writeToStandardError(NoThreadMessage, sizeof NoThreadMessage - 1);
        std::_Exit(1);
    }
    if (messagesBefore)
        messagesBefore(type, context, text);
}

#ifndef Q_OS_WIN
// Whether memory is as good as gone: not even a megabyte of address space is left.
bool memoryIsGone() noexcept
{
    void *room = ::mmap(nullptr, std::size_t(1) << 20, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return errno == ENOMEM;
    ::munmap(room, std::size_t(1) << 20);
    return false;
}

constexpr int FatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS};
struct sigaction fatalBefore[std::size(FatalSignals)];

// Libraries that allocate with malloc do not call the new-handler: GLib ends the program with an
// abort where its allocator fails, and Qt's code, built without exceptions, reads through the
// null pointer it got. Where memory is gone when that happens, that is why, and the program ends
// saying so. Otherwise the handler before takes the signal again as it comes again: a fault
// faults again, and abort() raises its signal again.
void endOnFatalSignal(int signal) noexcept
{
    if (memoryIsGone())
        endOutOfMemory();
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i) {
        if (FatalSignals[i] == signal)
            ::sigaction(signal, &fatalBefore[i], nullptr);
    }
}
#endif

// What the process is short of, where that is why Qt could not start its window system: a
// platform plugin that cannot be loaded leaves Qt to say only that none could be.
QString shortage()
{
#ifndef Q_OS_WIN
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0)
        ::close(probe);
    else if (errno == EMFILE || errno == ENFILE)
        return u"too many files are open"_s;
#endif
    // A window system's plugin and its libraries take some tens of megabytes: where this much
    // cannot be had, memory is short.
    void *room = std::malloc(std::size_t(32) << 20);
    if (!room)
        return u"not enough memory"_s;
    std::free(room);
    return {};
}

#ifndef Q_OS_WIN
// The files Qt opens as it starts (the display's connection, its wake-up pipes, fonts and
// plugins), the catalogue and the dialog: with fewer free, Qt fails at some point inside with a
// message that blames a platform plugin, or GLib ends the program with a trap. The window opened
// with six free; this leaves room.
constexpr int FilesNeeded = 8;

// Where too few files may be opened for the program to start, why, and what to do.
std::optional<QString> tooFewFiles()
{
    int open[FilesNeeded];
    int free = 0;
    int why = 0;
    for (; free < FilesNeeded; ++free) {
        open[free] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (open[free] < 0) {
            why = errno;
            break;
        }
    }
    for (int i = 0; i < free; ++i)
        ::close(open[i]);
    if (why == ENFILE)
        return u"shoeshop: the system has as many files open as it can.\nClose other programs, "
               "then start it again.\n"_s;
    if (why != EMFILE)
        return std::nullopt;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const qint64 allowed = qint64(limit.rlim_cur);
    return u"shoeshop: it may have too few files open at once to start: the limit is %1 "
           "(ulimit -n), and it needs %2.\nRaise the limit, with 'ulimit -n 1024' for example, "
           "then start it again.\n"_s.arg(allowed)
               .arg(allowed - free + FilesNeeded);
}
#endif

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
        // Short of memory or of files, the plugin is not to blame, nor the display.
        if (const QString short_ = shortage(); !short_.isEmpty()) {
            print(stderr, u"shoeshop: cannot open the window: "_s + short_ +
                              (short_.startsWith(u"not enough memory")
                                   ? u".\nClose other programs, or let this one have more "
                                     "memory, then start it again.\n"_s
                                   : u".\nClose other programs, or raise the limit on open "
                                     "files (ulimit -n), then start it again.\n"_s));
            std::_Exit(1);
        }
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
#ifndef Q_OS_WIN
    if (const auto why = tooFewFiles()) {
        print(stderr, *why);
        return 1;
    }
#endif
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
    // The sizes drawn for the window's icon, so that no title bar, task bar or task switcher
    // blows a small one up (xfwm4's Alt+Tab showed the 32 at 48, soft; Windows at 200 % takes
    // the 64). X wants every size decoded for the window's icon property, some 1.8 M
    // instructions more than the 32 alone (2 % of start-up); Qt 6.8 decodes a file added with
    // its size only when that size is asked for, Qt 6.4 as it is added. The first comes from a
    // pixmap: an icon made from a file name first asks every icon engine plugin about it.
    QIcon icon(QPixmap(u":/shoeshop/shoeshop-32.png"_s));
    for (const int size : {16, 24, 48, 64})
        icon.addFile(u":/shoeshop/shoeshop-%1.png"_s.arg(size), QSize(size, size));
    app.setWindowIcon(icon);
    // The accessibility bridge starts here, and the D-Bus thread it waits for with it, while a
    // thread that cannot start ends the program.
    (void)QAccessible::isActive();
    qtStartsItsThreads = false;
}

void endWhenMemoryRunsOut()
{
    std::set_new_handler(endOutOfMemory);
    terminateBefore = std::set_terminate(endUncaught);
    messagesBefore = qInstallMessageHandler(endWhenAThreadCannotStart);
#ifndef Q_OS_WIN
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = endOnFatalSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(FatalSignals[i], &action, &fatalBefore[i]);
    }
#endif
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
