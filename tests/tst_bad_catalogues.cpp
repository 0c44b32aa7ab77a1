// Catalogues that are broken, odd or hostile, through the program's own start-up: each gives a
// clean brand list that paints, or an error that names the file and the reason, and never a
// crash or a hang. How single fields are cut is tst_catalogue's business; these rows are about
// what start-up and the list make of whole files and of things that are not files.
#include "app/application.h"
#include "app/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// What lies at the catalogue path.
enum class At { File, Directory, Fifo, Unreadable, Device, SymlinkLoop };

// Set in the unprivileged child that runs a row root could not.
constexpr char ChildVariable[] = "SHOESHOP_BAD_CATALOGUE_CHILD";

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
    loaded.error = window.load();
    done = true;
    watchdog.join();
    loaded.blocked = blocked;
    return loaded;
}

} // namespace

Q_DECLARE_METATYPE(At)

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
        QTest::addColumn<QString>("reason");        // empty: start-up succeeds
        QTest::addColumn<QStringList>("entries");   // the list, when it is small enough to spell
        QTest::addColumn<int>("count");             // the number of entries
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
        QTest::newRow("a megabyte of commas")
            << At::File << QString() << QByteArray(1 << 20, ',') << QString() << QStringList()
            << (1 << 20) + 1 << qsizetype(0);
        // Painted at the first show: the list must neither measure nor lay out 100 MB of text.
        QTest::newRow("a 100 MB single field")
            << At::File << QString() << QByteArray(100 << 20, 'W') + "\r\n"
            << QString() << QStringList() << 1 << qsizetype(100 << 20);
        list("NUL bytes", "A\0B\r\n\0\r\n\0"_ba, {u"A\0B"_s, u"\0"_s, u"\0"_s});
        list("invalid UTF-8 reads as Windows-1252", "Caf\xE9\r\n\x93Nike\x94\r\n\xC3\r\n"_ba,
             {u"Café"_s, u"“Nike”"_s, u"Ã"_s});
        list("a lone quote", "\""_ba, {QString()});
        list("a lone quote before a line end and a name", "\"\r\nNIKE"_ba, {QString(), u"NIKE"_s});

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

        if (at == At::Unreadable && ::geteuid() == 0 && !qEnvironmentVariableIsSet(ChildVariable))
            return runRowUnprivileged();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = device.isEmpty() ? dir.filePath(u"Shoes.Txt"_s) : device;
        QVERIFY(lay(at, path, bytes));

        MainWindow window(path);
        const Loaded loaded = loadWatched(window, path);
        QVERIFY2(!loaded.blocked, "start-up blocked on the catalogue");

        BrandList *list = window.controls().lstBrands;
        if (!reason.isEmpty()) {
            QVERIFY(loaded.error.has_value());
            QCOMPARE(*loaded.error,
                     u"Cannot read the brand catalogue \"%1\": %2"_s.arg(path, reason));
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

private:
    // Root reads any file whatever its mode, so the row runs again in a child as nobody.
    void runRowUnprivileged()
    {
        const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        if (setpriv.isEmpty())
            QSKIP("root reads any file, and there is no setpriv here to drop the privilege");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), u"1"_s);
        env.remove(u"XDG_RUNTIME_DIR"_s); // root's; the child's Qt makes one of its own
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(QDir::tempPath());
        child.start(setpriv, {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s,
                              QCoreApplication::applicationFilePath(),
                              u"startUpGivesACleanListOrSaysWhy:"_s +
                                  QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForStarted());
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the unprivileged run of the row did not finish");
        }
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        if (!output.contains("Start testing of TestBadCatalogues"))
            QSKIP(qPrintable(u"nobody cannot run this test here: "_s +
                             QString::fromLocal8Bit(output)));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        QVERIFY2(output.contains("PASS   : TestBadCatalogues::startUpGivesACleanListOrSaysWhy"),
                 output.constData());
    }
};

QTEST_MAIN(TestBadCatalogues)
#include "tst_bad_catalogues.moc"
