// Catalogues that are broken, odd or hostile, through the program's own start-up: each gives a
// clean brand list that paints, or an error that names the file and the reason, and never a
// crash or a hang. How single fields are cut is tst_catalogue's business; these rows are about
// what start-up and the list make of whole files and of things that are not files.
#include "app/application.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// What lies at the catalogue path.
enum class At { File, Directory, Fifo, Unreadable, Device, SymlinkLoop, Sparse, UnlistableFolder };

// Set, to a row's way of running out, in the child that runs out of memory that way.
constexpr char OutOfMemoryChildVariable[] = "SHOESHOP_OUT_OF_MEMORY_CHILD";

// Set to a catalogue's path in the child that loads it and reports its memory.
constexpr char MemoryChildVariable[] = "SHOESHOP_MEMORY_CHILD";
// In that child: how many MiB of address space it may take beyond what it has before loading.
constexpr char AddressLimitVariable[] = "SHOESHOP_MEMORY_CHILD_LIMIT_MIB";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// A figure of the process's own, from /proc/self/status: "VmRSS", "VmHWM" (the peak), "VmSize".
qint64 statusKib(const char *name)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The child: start-up's load of one catalogue, then one line on standard output:
// "rss KIB peak KIB entries N error TEXT".
int loadAndReportMemory(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    MainWindow window(qEnvironmentVariable(MemoryChildVariable));
    const qint64 before = statusKib("VmRSS");
    if (qEnvironmentVariableIsSet(AddressLimitVariable)) {
        const rlim_t limit = rlim_t(statusKib("VmSize") +
                                    qEnvironmentVariableIntValue(AddressLimitVariable) * 1024) *
                             1024;
        const rlimit address{limit, limit};
        if (::setrlimit(RLIMIT_AS, &address) != 0)
            return 3;
    }
    const auto failure = window.load();
    const std::optional<QString> error =
        failure ? std::optional<QString>(failure->error) : std::nullopt;
    std::printf("rss %lld peak %lld entries %d error %s\n", before, statusKib("VmHWM"),
                window.controls().lstBrands->count(), qUtf8Printable(error.value_or(QString())));
    return 0;
}

// Leaves the process `more` bytes of address space beyond what it has.
bool limitAddressSpace(qint64 more)
{
    const rlim_t limit = rlim_t(statusKib("VmSize") * 1024 + more);
    const rlimit address{limit, limit};
    return ::setrlimit(RLIMIT_AS, &address) == 0;
}

// Lets the process open no file more than it has open: one is opened at the lowest number free,
// and none below the limit is.
bool openNoMoreFiles()
{
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0)
        return false;
    ::close(lowestFree);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(lowestFree);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The child: the program's answer to memory running out installed, as main() installs it, then
// memory runs out the way `how` names. It returns 0 only where it is to go on.
int runOutOfMemory(int argc, char *argv[], const QByteArray &how)
{
    endWhenMemoryRunsOut();
    if (how == "operator new") {
        auto *bytes = new char[std::size_t(1) << 62];
        std::printf("%p\n", static_cast<void *>(bytes));
        return 0;
    }
    if (how == "a Qt container") { // throws std::bad_alloc, which nothing catches
        const QByteArray bytes(qsizetype(1) << 50, 'x');
        return int(bytes.size());
    }
    if (how == "an abort with memory gone") { // as GLib's allocator ends a program
        if (!limitAddressSpace(0))
            return 3;
        std::abort();
    }
    if (how == "an abort with memory left")
        std::abort();
    if (how == "the window system") { // no room for its plugin
        const WindowSystemStart windowSystemStart;
        if (!limitAddressSpace(0))
            return 3;
        QApplication app(argc, argv);
        return 0;
    }
    if (how == "the window system without files") { // its plugin cannot be opened
        const WindowSystemStart windowSystemStart;
        if (!openNoMoreFiles())
            return 3;
        QApplication app(argc, argv);
        return 0;
    }
    QApplication app(argc, argv);
    const bool later = how == "a thread once Qt's own have started";
    if (later)
        prepareApplication(app);
    // Too little for a thread's stack: a thread Qt waits for would never come.
    if (!limitAddressSpace(1 << 20))
        return 3;
    QThread thread;
    thread.start();
    thread.wait();
    return later ? 0 : 4;
}

bool lay(At at, const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    switch (at) {
    case At::File:
    case At::Unreadable: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        return at == At::File || ::chmod(name.constData(), 0) == 0;
    }
    case At::Directory:
        return QDir().mkpath(path);
    case At::Fifo:
        return ::mkfifo(name.constData(), 0644) == 0;
    case At::SymlinkLoop:
        return QFile::link(path, path);
    // The file under another case, in a folder its reader can enter but not list: mode 0711 to
    // others, here 0311 to its owner, the unprivileged process that runs the row.
    case At::UnlistableFolder: {
        QFile file(QFileInfo(path).path() + u"/shoes.txt"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        return ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0311) == 0;
    }
    case At::Sparse: { // `bytes` holds the size; no block is written
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(bytes.toLongLong());
    }
    case At::Device:
        return true; // the row names a device of the system as its path
    }
    return false;
}

struct Loaded
{
    std::optional<QString> error;
    bool blocked = false;
};

// Start-up's load, watched: should it block (on a named pipe, say), a writer that comes and
// goes after a while lets it return, and the row fails instead of hanging the suite.
Loaded loadWatched(MainWindow &window, const QString &path)
{
    std::atomic<bool> done = false;
    std::atomic<bool> blocked = false;
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done)
            return;
        blocked = true;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    Loaded loaded;
    if (const auto failure = window.load())
        loaded.error = failure->error;
    done = true;
    watchdog.join();
    loaded.blocked = blocked;
    return loaded;
}

} // namespace

namespace {

// What stands at and on the way to the catalogue's place, VBFiles/VProg1/Shoes.Txt under a
// temporary folder, for a row of the causes and remedies.
enum class Scene {
    NoCatalogue,      // its folder is there
    NoFolders,        // no VBFiles
    NoInnerFolder,    // VBFiles, but no VProg1
    FileForAFolder,   // VProg1 a file
    FolderForTheFile, // Shoes.Txt a folder
    Pipe,             // Shoes.Txt a named pipe
    DeadLink,         // Shoes.Txt a link to nothing
    DeadFolderLink,   // VBFiles a link to a share's folder that is not there
    LinkLoop,         // Shoes.Txt a link to itself
    FolderLinkLoop,   // VProg1 a link to itself
    LongLink,         // Shoes.Txt a link to a path longer than the system takes
    TooManyFiles,     // the catalogue there, and no file more may be opened
    Unreadable,       // the catalogue there, and the user may not read it
    TooLarge,         // a catalogue of a byte more than one holds
    Ambiguous,        // shoes.txt and SHOES.TXT
    ReadOnlyFolder,   // VBFiles, but no VProg1, and the user may not write in VBFiles
};

const QString Place = u"VBFiles/VProg1/Shoes.Txt"_s;
const QByteArray Brands = "ADIDAS\r\nNIKE\r\n"_ba;

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

bool lay(Scene scene, const QDir &root)
{
    const QString place = root.filePath(Place);
    const QString folder = root.filePath(u"VBFiles/VProg1"_s);
    switch (scene) {
    case Scene::NoCatalogue:
        return root.mkpath(folder);
    case Scene::NoFolders:
        return true;
    case Scene::NoInnerFolder:
        return root.mkpath(u"VBFiles"_s);
    case Scene::FileForAFolder:
        return write(folder, Brands);
    case Scene::FolderForTheFile:
        return root.mkpath(place);
    case Scene::Pipe:
        return root.mkpath(folder) && ::mkfifo(QFile::encodeName(place).constData(), 0644) == 0;
    case Scene::DeadLink:
        return root.mkpath(folder) && QFile::link(root.filePath(u"gone.txt"_s), place);
    case Scene::DeadFolderLink:
        return QFile::link(root.filePath(u"share/VBFiles"_s), root.filePath(u"VBFiles"_s));
    case Scene::LinkLoop:
        return root.mkpath(folder) && QFile::link(place, place);
    case Scene::FolderLinkLoop:
        return root.mkpath(u"VBFiles"_s) && QFile::link(folder, folder);
    case Scene::LongLink:
        return root.mkpath(folder) && QFile::link(u"/"_s + QString(300, u'x'), place);
    case Scene::TooManyFiles:
    case Scene::Unreadable:
        return write(place, Brands) && (scene != Scene::Unreadable ||
                                        ::chmod(QFile::encodeName(place).constData(), 0) == 0);
    case Scene::TooLarge:
        return write(place, QByteArray(catalogue::MaxBytes + 1, 'N'));
    case Scene::ReadOnlyFolder:
        return root.mkpath(u"VBFiles"_s) &&
               ::chmod(QFile::encodeName(root.filePath(u"VBFiles"_s)).constData(), 0555) == 0;
    case Scene::Ambiguous:
        return write(root.filePath(u"VBFiles/VProg1/shoes.txt"_s), Brands) &&
               write(root.filePath(u"VBFiles/VProg1/SHOES.TXT"_s), Brands);
    }
    return false;
}

// Start-up's load with no file more to be opened than the process has open.
std::optional<StartUpFailure> loadWithNoFileToSpare(MainWindow &window)
{
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    if (!openNoMoreFiles())
        return std::nullopt;
    auto failure = window.load();
    ::setrlimit(RLIMIT_NOFILE, &before);
    return failure;
}

} // namespace

Q_DECLARE_METATYPE(At)
Q_DECLARE_METATYPE(Scene)

class TestBadCatalogues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }

    void startUpGivesACleanListOrSaysWhy_data()
    {
        QTest::addColumn<At>("at");
        QTest::addColumn<QString>("device"); // the path, for a row about a device
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");      // empty: start-up succeeds; {folder}: the file's
        QTest::addColumn<QStringList>("entries"); // the list, when it is small enough to spell
        QTest::addColumn<int>("count");           // the number of entries
        QTest::addColumn<qsizetype>("firstLength"); // characters of the first entry; -1: any

        const auto list = [](const char *name, const QByteArray &bytes,
                             const QStringList &entries) {
            QTest::newRow(name) << At::File << QString() << bytes << QString() << entries
                                << int(entries.size()) << qsizetype(-1);
        };
        const auto refused = [](const char *name, At at, const QString &reason,
                                const QString &device = {}) {
            QTest::newRow(name) << at << device << QByteArray() << reason << QStringList() << 0
                                << qsizetype(-1);
        };

        list("0 bytes", {}, {});
        // A comma ends a field even when nothing came before it, a line end only after one.
        list("only separators", ",\r\n\r\n,,\r\n\n\r"_ba, QStringList(5, QString()));
        QTest::newRow("9,999 commas: as many empty brands as a catalogue holds")
            << At::File << QString() << QByteArray(catalogue::MaxBrands - 1, ',') << QString()
            << QStringList() << int(catalogue::MaxBrands) << qsizetype(0);
        // Counted before the list is filled: the list stays empty.
        QTest::newRow("a megabyte of commas is too many brands")
            << At::File << QString() << QByteArray(1 << 20, ',')
            << u"too many brands (1048577; a catalogue holds at most 10000)"_s << QStringList() << 0
            << qsizetype(-1);
        // Painted at the first show: the list must neither measure nor lay out 10 MB of text.
        QTest::newRow("a single field as large as a catalogue holds")
            << At::File << QString() << QByteArray(catalogue::MaxBytes - 2, 'W') + "\r\n"
            << QString() << QStringList() << 1 << catalogue::MaxBytes - 2;
        list("NUL bytes", "A\0B\r\n\0\r\n\0"_ba, {u"A\0B"_s, u"\0"_s, u"\0"_s});
        list("invalid UTF-8 reads as Windows-1252", "Caf\xE9\r\n\x93Nike\x94\r\n\xC3\r\n"_ba,
             {u"Café"_s, u"“Nike”"_s, u"Ã"_s});
        list("a lone quote", "\""_ba, {QString()});
        list("a lone quote before a line end and a name", "\"\r\nNIKE"_ba, {QString(), u"NIKE"_s});

        // Encodings shops save: Windows editors' "Unicode", and one odd line among good ones.
        list("UTF-16 little-endian with its mark",
             "\xFF\xFEN\0I\0K\0E\0\r\0\n\0\xE9\0,\0\xAC\x20\r\0\n\0"_ba,
             {u"NIKE"_s, u"é"_s, u"€"_s});
        list("UTF-16 big-endian with its mark", "\xFE\xFF\0N\0,\0\xE9\0\n"_ba, {u"N"_s, u"é"_s});
        list("one Windows-1252 line among UTF-8 ones stays alone",
             "Caf\xC3\xA9\r\nCaf\xE9\r\nM\xC3\xBCller\r\n"_ba, {u"Café"_s, u"Café"_s, u"Müller"_s});
        list("nothing after the end-of-file mark is read", "NIKE\r\n\x1APUMA\r\n"_ba, {u"NIKE"_s});
        // Past the most a catalogue may hold: refused before any memory is taken, without a
        // read of the (sparse) file.
        QTest::newRow("a sparse file of 1 TiB")
            << At::Sparse << QString() << QByteArray::number(qint64(1) << 40)
            << u"too large to read (1099511627776 bytes; a catalogue holds at most 10240000)"_s
            << QStringList() << 0 << qsizetype(-1);
        QTest::newRow("a sparse file one byte over the limit")
            << At::Sparse << QString() << QByteArray::number(catalogue::MaxBytes + 1)
            << u"too large to read (10240001 bytes; a catalogue holds at most 10240000)"_s
            << QStringList() << 0 << qsizetype(-1);

        // Matched without regard to case: a folder that can be entered but not listed hides
        // the file under another case; the folder is named.
        refused("the file in a folder that cannot be listed", At::UnlistableFolder,
                u"Permission denied listing the folder \"{folder}\""_s);
        refused("a directory at the path", At::Directory, u"Is a directory"_s);
        refused("no read permission", At::Unreadable, u"Permission denied"_s);
        refused("a named pipe at the path", At::Fifo, u"not a regular file (a named pipe)"_s);
        // Read to its end, it would fill the memory.
        refused("an endless device at the path", At::Device,
                u"not a regular file (a character device)"_s, u"/dev/zero"_s);
        refused("a symbolic link to itself", At::SymlinkLoop,
                u"Too many levels of symbolic links"_s);
    }

    void startUpGivesACleanListOrSaysWhy()
    {
        QFETCH(At, at);
        QFETCH(QString, device);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(QStringList, entries);
        QFETCH(int, count);
        QFETCH(qsizetype, firstLength);

        if ((at == At::Unreadable || at == At::UnlistableFolder) && test::isPrivileged())
            return test::runRowAsNobody();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = device.isEmpty() ? dir.filePath(u"Shoes.Txt"_s) : device;
        QVERIFY(lay(at, path, bytes));

        MainWindow window(path);
        const Loaded loaded = loadWatched(window, path);
        if (at == At::UnlistableFolder) // so that the folder can be removed
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QVERIFY2(!loaded.blocked, "start-up blocked on the catalogue");

        BrandList *list = window.controls().lstBrands;
        if (!reason.isEmpty()) {
            QVERIFY(loaded.error.has_value());
            QCOMPARE(*loaded.error, u"Cannot read the brand catalogue \"%1\": %2"_s.arg(
                                        path, QString(reason).replace(u"{folder}"_s, dir.path())));
            QCOMPARE(list->count(), 0);
            return;
        }

        QVERIFY2(!loaded.error, qPrintable(loaded.error.value_or(QString())));
        QCOMPARE(list->count(), count);
        if (!entries.isEmpty()) {
            QStringList shown;
            for (int row = 0; row < list->count(); ++row)
                shown << list->item(row);
            QCOMPARE(shown, entries);
        }
        if (firstLength >= 0)
            QCOMPARE(list->item(0).size(), firstLength);

        // The window opens and the list paints what it holds.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        QCOMPARE(list->model()->rowCount(), count);
        list->viewport()->repaint();
    }

    // Each way start-up can fail on a catalogue gets its true cause, and a remedy that works: the
    // commands the advice gives, run as written, leave a catalogue that is read. The folders
    // named are the ones on disk; a remedy never copies over what is there.
    void everyFailureHasATrueCauseAndARemedyThatWorks_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<int>("kind");         // catalogue::Failure
        QTest::addColumn<QStringList>("says"); // {root}: the temporary folder
        QTest::addColumn<QStringList>("never");
        QTest::addColumn<bool>("runs"); // its commands, run, let the catalogue be read
        using enum catalogue::Failure;
        const QString place = u"{root}/"_s + Place;
        const QString copy = u"cp {sample} "_s + place;
        const QStringList endless{u"could not be read to its end"_s};
        const auto row = [](const char *name, Scene scene, catalogue::Failure kind,
                            const QStringList &says, const QStringList &never = {},
                            bool runs = true) {
            QTest::newRow(name) << scene << int(kind) << says << never << runs;
        };
        row("no catalogue yet", Scene::NoCatalogue, Missing,
            {u"There is no catalogue at "_s + place, u"plain text file"_s, copy});
        row("no folders", Scene::NoFolders, NoFolder,
            {u"There is no folder {root}/VBFiles."_s, u"mkdir -p {root}/VBFiles/VProg1"_s, copy});
        row("no inner folder", Scene::NoInnerFolder, NoFolder,
            {u"There is no folder {root}/VBFiles/VProg1."_s});
        // The folders and the file are then the administrator's to make.
        row("no inner folder, where the user may not make it", Scene::ReadOnlyFolder, NoFolder,
            {u"sudo mkdir -p {root}/VBFiles/VProg1"_s, u"sudo "_s + copy, u"sudoedit "_s + place},
            {}, false);
        row("a file where a folder should be", Scene::FileForAFolder, NotAFolder,
            {u"{root}/VBFiles/VProg1 is a file, where a folder should be"_s,
             u"mv {root}/VBFiles/VProg1 {root}/VBFiles/VProg1.old"_s});
        row("a folder where the file should be", Scene::FolderForTheFile, NotAFile,
            {place + u" is a folder"_s}, {u"Put that file at"_s});
        row("a named pipe where the file should be", Scene::Pipe, NotAFile,
            {place + u" is not a file"_s, u"rm "_s + place});
        row("the file a link to nothing", Scene::DeadLink, DeadLink,
            {place + u" is a link to {root}/gone.txt, which is not there"_s});
        row("a folder a link to a share that is not there", Scene::DeadFolderLink, DeadLink,
            {u"{root}/VBFiles is a link to {root}/share/VBFiles, which is not there"_s,
             u"connect it"_s});
        row("the file a link to itself", Scene::LinkLoop, LinkLoop,
            {u"lead round in a loop, from "_s + place});
        row("a folder a link to itself", Scene::FolderLinkLoop, LinkLoop,
            {u"lead round in a loop, from {root}/VBFiles/VProg1 on"_s});
        row("a link to a path too long", Scene::LongLink, NameTooLong,
            {u"longer than this system allows"_s});
        row("no file more may be opened", Scene::TooManyFiles, TooManyFiles,
            {u"as many files open as it may"_s, u"ulimit -n"_s}, {u"copy"_s, u"cp "_s}, false);
        row("the user may not read it", Scene::Unreadable, Denied,
            {u"may not read"_s, u"must let you read"_s}, {u"copy"_s, u"cp "_s}, false);
        row("a byte more than a catalogue holds", Scene::TooLarge, TooLarge,
            {u"may not be the brand catalogue"_s}, {u"copy"_s, u"cp "_s}, false);
        row("two names that differ only in case", Scene::Ambiguous, Ambiguous,
            {u"rename the others"_s}, {u"copy"_s, u"cp "_s}, false);
    }

    void everyFailureHasATrueCauseAndARemedyThatWorks()
    {
        QFETCH(Scene, scene);
        QFETCH(int, kind);
        QFETCH(QStringList, says);
        QFETCH(QStringList, never);
        QFETCH(bool, runs);
        if ((scene == Scene::Unreadable || scene == Scene::ReadOnlyFolder) && test::isPrivileged())
            return test::runRowAsNobody();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        const QString sample = root.filePath(u"sample/Shoes.Txt"_s);
        QVERIFY(write(sample, Brands));
        QVERIFY(lay(scene, root));
        const QString place = root.filePath(Place);

        MainWindow window(place);
        const auto failure =
            scene == Scene::TooManyFiles ? loadWithNoFileToSpare(window) : window.load();
        QVERIFY(failure.has_value());
        QCOMPARE(int(failure->kind), kind);
        const QString advice = adviceFor(*failure, sample);
        for (QString words : std::as_const(says)) {
            words.replace(u"{root}"_s, root.path()).replace(u"{sample}"_s, sample);
            QVERIFY2(advice.contains(words), qPrintable(words + u" is not in: "_s + advice));
        }
        for (const QString &words : std::as_const(never))
            QVERIFY2(!advice.contains(words), qPrintable(advice));
        if (!runs)
            return;

        // The commands, each on a line of its own, as a person would paste them.
        QStringList commands;
        for (const QString &line : advice.split(u'\n')) {
            if (line.startsWith(u"    "))
                commands << line.trimmed();
        }
        QVERIFY2(!commands.isEmpty(), qPrintable(advice));
        for (const QString &command : std::as_const(commands)) {
            QProcess shell;
            shell.setWorkingDirectory(root.path());
            shell.start(u"/bin/sh"_s, {u"-c"_s, command});
            QVERIFY(shell.waitForFinished(20000));
            QVERIFY2(
                shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                qPrintable(command + u": "_s + QString::fromUtf8(shell.readAllStandardError())));
        }
        MainWindow again(place);
        const auto after = again.load();
        QVERIFY2(!after, qPrintable(after ? after->error : QString()));
        QCOMPARE(again.controls().lstBrands->count(), 2);
    }

    // A file appended to while it is read is read as it was when opened: the read ends, with the
    // brands the file held then. The appends come between the parts of start-up's reader, at each
    // part it reports; a reader that went on to the end would find more brands than a catalogue
    // holds.
    void aGrowingFileIsReadAsItWasWhenOpened()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Shoes.Txt"_s);
        const QByteArray line = "NIKE AIR ZOOM PEGASUS 41 RED\r\n"_ba;
        const QByteArray content = line.repeated(catalogue::MaxBrands); // five parts and a bit
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(content) == content.size());
        file.close();

        QFile appender(path);
        QVERIFY(appender.open(QIODevice::Append));
        const QByteArray more = "PUMA\r\n"_ba.repeated(1 << 14);
        int appends = 0;
        const catalogue::BytesRead read = catalogue::readBytes(path, [&](qint64, qint64) {
            if (appends < 64) { // 6 MB at most, should the reader not stop
                ++appends;
                appender.write(more);
                appender.flush();
            }
        });
        QVERIFY2(read.ok(), qPrintable(read.error));
        QVERIFY2(appends > 2, "the file was read in one go");
        QVERIFY(QFileInfo(path).size() > content.size());
        QCOMPARE(read.bytes, content);
    }

    // Memory follows the brands, not the separators: the peak of start-up's load stays within
    // a small factor of the file, whatever the file holds, measured by the loading process
    // itself. A catalogue that memory cannot hold is refused, not a crash.
    // Memory that runs out anywhere, in Qt and the libraries under it too, ends the program with
    // a message that says so and status 1, at the allocation that failed: never a crash, and
    // never an unwinding through Qt, which is not safe to unwind through.
    void runningOutOfMemoryEndsWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<QString>("message"); // empty: the child goes on
        QTest::addColumn<bool>("crash");      // the signal ends it, as it always would
        const QString memory = u"shoeshop: there is not enough memory for the program to go on"_s;
        const QString thread = u"shoeshop: a thread of the program could not be started"_s;
        QTest::newRow("operator new, in Qt or in the program")
            << "operator new"_ba << memory << false;
        QTest::newRow("a Qt container, whose std::bad_alloc nothing catches")
            << "a Qt container"_ba << memory << false;
        QTest::newRow("a library's abort, with memory gone")
            << "an abort with memory gone"_ba << memory << false;
        QTest::newRow("an abort with memory left is no memory's fault")
            << "an abort with memory left"_ba << QString() << true;
        QTest::newRow("the window system's plugin, with no room to load it")
            << "the window system"_ba << u"shoeshop: cannot open the window: not enough memory"_s
            << false;
        QTest::newRow("the window system's plugin, with no file left to open it")
            << "the window system without files"_ba
            << u"shoeshop: cannot open the window: too many files are open"_s << false;
        // D-Bus's, for the accessibility bridge: Qt waits for it for ever.
        QTest::newRow("a thread as Qt starts its own")
            << "a thread as Qt starts"_ba << thread << false;
        // A painter's helper from Qt's thread pool: Qt does the work itself.
        QTest::newRow("a thread once Qt's own have started")
            << "a thread once Qt's own have started"_ba << QString() << false;
    }

    void runningOutOfMemoryEndsWithAMessage()
    {
        QFETCH(QByteArray, how);
        QFETCH(QString, message);
        QFETCH(bool, crash);
        if (UnderAddressSanitizer) // which reserves terabytes and catches the signals itself
            QSKIP("the sanitizer's allocator and signal handlers stand in the program's place");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(OutOfMemoryChildVariable), QString::fromLatin1(how));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(60000));
        const QString error = QString::fromUtf8(child.readAllStandardError());
        if (crash) {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QVERIFY2(!error.contains(u"memory"_s), qPrintable(error));
            return;
        }
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(error));
        if (message.isEmpty()) {
            QVERIFY2(child.exitCode() == 0, qPrintable(error));
            return;
        }
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(error.contains(message), qPrintable(error));
        // What to do follows the cause.
        QVERIFY2(error.contains(u"Close other programs"_s), qPrintable(error));
        QVERIFY2(!error.contains(u"platform plugin"_s), qPrintable(error));
    }

    // Too few files allowed open for Qt to start at all: the program says so, and how to raise
    // the limit, before Qt fails on it in ways that blame a missing platform plugin or end with
    // a trap in GLib.
    void tooFewFilesAreToldBeforeQtStarts_data()
    {
        QTest::addColumn<int>("free"); // files the program may open beyond those it is given
        QTest::addColumn<bool>("starts");
        QTest::newRow("one, as under ulimit -n 4") << 1 << false;
        QTest::newRow("four, as under ulimit -n 7") << 4 << false;
        QTest::newRow("as many as a shell allows") << 1000 << true;
    }

    void tooFewFilesAreToldBeforeQtStarts()
    {
        QFETCH(int, free);
        QFETCH(bool, starts);
        QProcess program;
        // Counted among the numbers the program finds free: what the test was handed and passes
        // on stays open, what closes as the program starts does not count.
        program.setChildProcessModifier([free] {
            int limit = 0;
            for (int left = free; left > 0; ++limit) {
                const int flags = ::fcntl(limit, F_GETFD);
                if (flags < 0 || (flags & FD_CLOEXEC))
                    --left;
            }
            const rlimit files{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_NOFILE, &files);
        });
        // With a display named that cannot be reached: a program that starts gets that far.
        program.start(QStringLiteral(SHOESHOP_BINARY),
                      {u"-platform"_s, u"xcb"_s, u"-display"_s, u":65000"_s});
        QVERIFY(program.waitForFinished(30000));
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 1, qPrintable(error));
        QVERIFY2(error.contains(u"too few files open at once"_s) != starts, qPrintable(error));
        if (!starts) {
            QVERIFY2(error.contains(u"(ulimit -n), and it needs"_s), qPrintable(error));
            QVERIFY2(!error.contains(u"plugin"_s), qPrintable(error));
        }
    }

    void memoryFollowsTheBrands_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // a sparse file of this many bytes when numeric
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("limitMib"); // address space the child may take more; 0: no limit
        QTest::addColumn<QString>("error");

        const qsizetype size = catalogue::MaxBytes;
        QTest::newRow("as many bytes as a catalogue holds of lines holding one space")
            << " \n"_ba.repeated(size / 2) << 0 << 0 << QString();
        QTest::newRow("one quoted field full of commas, as large as a catalogue holds")
            << "\""_ba + QByteArray(size - 8, ',') + "\"\r\nNIKE"_ba << 2 << 0 << QString();
        // Counted before the list is filled: no memory goes to the entries.
        QTest::newRow("ten million commas: too many brands, refused before the list takes them")
            << QByteArray(10'000'000, ',') << 0 << 0
            << u"too many brands (10000001; a catalogue holds at most 10000)"_s;
        if (!UnderAddressSanitizer) // whose own allocator aborts instead of failing
            // 16 MiB more: room for the reading thread's stack and the unshown progress window
            // (9 MiB is), not for the file's bytes and its brand's text as well.
            QTest::newRow("a catalogue at the limit, larger than the memory left (ulimit -v)")
                << QByteArray::number(size) << 0 << 16
                << u"not enough memory to read it (10240000 bytes)"_s;
        if (!UnderAddressSanitizer)
            // Too little for the reading thread's stack: the catalogue is read all the same.
            QTest::newRow("no room for the reading thread (ulimit -v)")
                << "ADIDAS\r\nNIKE\r\n"_ba << 2 << 4 << QString();
    }

    void memoryFollowsTheBrands()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(int, limitMib);
        QFETCH(QString, error);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Shoes.Txt"_s);
        bool numeric = false;
        const qint64 sparse = bytes.toLongLong(&numeric);
        QVERIFY(lay(numeric ? At::Sparse : At::File, path, bytes));
        const qint64 fileKib = (numeric ? sparse : bytes.size()) / 1024;
        bytes = QByteArray(); // the child's file is on disk; this process's copy is not needed

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(MemoryChildVariable), path);
        if (limitMib > 0)
            env.insert(QString::fromLatin1(AddressLimitVariable), QString::number(limitMib));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the loading child did not finish");
        }
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 (output + child.readAllStandardError()).constData());
        const QList<QByteArray> words = output.trimmed().split(' ');
        QVERIFY2(words.size() >= 7 && words.at(0) == "rss", output.constData());
        const qint64 before = words.at(1).toLongLong();
        const qint64 peak = words.at(3).toLongLong();
        QCOMPARE(words.at(5).toInt(), entries);
        const QString reported = QString::fromUtf8(output.trimmed().split(' ').mid(7).join(' '));
        if (error.isEmpty())
            QCOMPARE(reported, QString());
        else
            QCOMPARE(reported, u"Cannot read the brand catalogue \"%1\": %2"_s.arg(path, error));
        // Generous: the file, the brands' text beside it at two bytes a byte at most, twice the
        // entries' eight bytes each (which grow as they come), and 16 MiB for the rest, which
        // takes some 2 MiB. Reserving room an entry a separator took four to nine times the file
        // where the brands were none or two.
        const qint64 bound = 3 * fileKib + 2 * qint64(entries) * 8 / 1024 + (16 << 10);
        qInfo("peak %lld KiB over %lld KiB before loading, for a file of %lld KiB", peak - before,
              before, fileKib);
        // Under the sanitizer its own memory (shadow, quarantine) is no figure of the program's:
        // the rest of the row is checked, the bound is not.
        if (!UnderAddressSanitizer)
            QVERIFY2(peak - before <= bound,
                     qPrintable(u"%1 KiB over a bound of %2 KiB"_s.arg(peak - before).arg(bound)));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(OutOfMemoryChildVariable))
        return runOutOfMemory(argc, argv, qgetenv(OutOfMemoryChildVariable));
    if (qEnvironmentVariableIsSet(MemoryChildVariable))
        return loadAndReportMemory(argc, argv);
    QApplication app(argc, argv);
    TestBadCatalogues test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_bad_catalogues.moc"
