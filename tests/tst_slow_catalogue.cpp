// A catalogue on a network share that answers slowly, or not at all: after about a second a small
// window names the file and counts the bytes read, the main window opens as usual once the read
// ends, and Cancel ends a hung read. The shares are real file systems (FUSE), made by slow-share.
#include "app/read_progress.h"
#include "catalogue/catalogue.h"
#include "skip.h"
#include "support.h"
#include "virtual_display.h"
#include "window/layout.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// A catalogue of `count` brands: 30 bytes a line.
QByteArray brands(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "BRAND " + QByteArray::number(100000 + i).right(5) + " ATHLETIC TRAINERS\n";
    return bytes;
}

// A share of one file, Shoes.Txt, holding `content`, whose every read waits `delay` (a number of
// milliseconds, or "hang" for never), mounted in a temporary folder for as long as it lives.
class SlowShare
{
public:
    SlowShare(const QByteArray &content, const QString &delay)
    {
        const QString server = QStringLiteral(SHOESHOP_SLOW_SHARE);
        if (server.isEmpty()) {
            whyNot_ = test::missing("libfuse3-dev, which slow-share is built with",
                                    "scripts/install-deps: package libfuse3-dev");
            return;
        }
        if (!QFileInfo(u"/dev/fuse"_s).isWritable()) {
            whyNot_ = "/dev/fuse cannot be opened here";
            return;
        }
        QFile file(dir_.filePath(u"content"_s));
        if (!dir_.isValid() || !QDir(dir_.path()).mkdir(u"share"_s) ||
            !file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            whyNot_ = "cannot write the share's content";
            return;
        }
        file.close();
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(server, {dir_.filePath(u"share"_s), file.fileName(), delay});
        // Mounted once the file shows with its size; nothing is read yet.
        const bool mounted = QTest::qWaitFor(
            [&] {
                return server_.state() == QProcess::Running &&
                       QFileInfo(path()).size() == content.size();
            },
            10000);
        if (!mounted)
            whyNot_ = "FUSE cannot mount here";
    }
    ~SlowShare()
    {
        // SIGTERM ends it, hung read or not, and it unmounts as it ends.
        server_.terminate();
        if (!server_.waitForFinished(10000))
            server_.kill();
        server_.waitForFinished();
    }
    SlowShare(const SlowShare &) = delete;
    SlowShare &operator=(const SlowShare &) = delete;

    // Why the share could not be made here, or empty when it is mounted.
    QByteArray whyNot() const { return whyNot_; }
    QString path() const { return dir_.filePath(u"share/Shoes.Txt"_s); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QByteArray whyNot_;
};

// What a person sees of the progress window at one moment.
struct ProgressSeen
{
    QString file;
    QString bytes;
    int value = 0;
    int maximum = 0;
};

QDialog *progressWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"catalogueProgress" && window->isVisible())
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

// Records when a progress window is first shown, and what it shows `lookAfter` later.
class ProgressWatch : public QObject
{
public:
    explicit ProgressWatch(std::chrono::milliseconds lookAfter) : lookAfter_(lookAfter)
    {
        qApp->installEventFilter(this);
        clock_.start();
    }

    std::optional<qint64> shownAfterMs() const { return shownAfterMs_; }
    std::optional<ProgressSeen> seen() const { return seen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !shownAfterMs_ &&
            watched->objectName() == u"catalogueProgress") {
            shownAfterMs_ = clock_.elapsed();
            QTimer::singleShot(lookAfter_, this, [this] { look(); });
        }
        return false;
    }

private:
    void look()
    {
        if (QDialog *window = progressWindow()) {
            const auto *bar = window->findChild<QProgressBar *>(u"bytes"_s);
            seen_ = ProgressSeen{window->findChild<QLabel *>(u"file"_s)->text(), bar->text(),
                                 bar->value(), bar->maximum()};
        }
    }

    std::chrono::milliseconds lookAfter_;
    QElapsedTimer clock_;
    std::optional<qint64> shownAfterMs_;
    std::optional<ProgressSeen> seen_;
};

// Xvfb's window id of the first visible window titled exactly `title`, or empty.
QByteArray windowTitled(const test::VirtualDisplay &display, const QString &title)
{
    return display.xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + title + u'$'})
        .value_or(QByteArray())
        .split('\n')
        .value(0);
}

} // namespace

class TestSlowCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareTestApplication(); }

    // In-process, with the window built as the program builds it: a quick read shows nothing
    // besides the main window; a slow one shows the file and its bytes after about a second,
    // and the window it then opens holds every brand.
    void aSlowReadShowsItsProgress_data()
    {
        QTest::addColumn<QString>("delay"); // each read's wait, or empty for a local file
        QTest::addColumn<bool>("shows");
        QTest::newRow("a local file") << QString() << false;
        QTest::newRow("a share answering at once") << u"0"_s << false;
        // Five parts of 64 KiB and the end: some 2.4 s.
        QTest::newRow("a share whose every read waits 400 ms") << u"400"_s << true;
    }

    void aSlowReadShowsItsProgress()
    {
        QFETCH(QString, delay);
        QFETCH(bool, shows);

        // As many brands as a catalogue holds, 300,000 bytes.
        const QByteArray content = brands(int(catalogue::MaxBrands));
        QTemporaryDir local;
        std::optional<SlowShare> share;
        QString path;
        if (delay.isEmpty()) {
            path = test::writeCatalogue(local, content);
        } else {
            share.emplace(content, delay);
            if (!share->whyNot().isEmpty())
                SKIP_UNLESS_REQUIRED(share->whyNot());
            path = share->path();
        }

        // Shown a second into the read, looked at 0.6 s later: the reads end 2.4 s into it at the
        // earliest.
        const ProgressWatch watch(std::chrono::milliseconds(600));
        MainWindow window(path);
        QElapsedTimer clock;
        clock.start();
        const auto error = window.load();
        const qint64 tookMs = clock.elapsed();
        QVERIFY2(!error, qPrintable(error ? error->error : QString()));
        QCOMPARE(window.controls().lstBrands->count(), int(catalogue::MaxBrands));
        QCOMPARE(progressWindow(), nullptr); // gone before the main window shows

        if (!shows) {
            QVERIFY2(!watch.shownAfterMs(), "a quick read showed a progress window");
            return;
        }
        QVERIFY2(watch.shownAfterMs(), "no progress window showed during a slow read");
        QVERIFY2(*watch.shownAfterMs() >= ProgressShowsAfter.count(),
                 qPrintable(u"shown after %1 ms"_s.arg(*watch.shownAfterMs())));
        QVERIFY2(*watch.shownAfterMs() < tookMs, "shown only once the read had ended");
        QVERIFY(watch.seen());
        const ProgressSeen seen = *watch.seen();
        QVERIFY2(seen.file.contains(path), qPrintable(seen.file));
        QCOMPARE(seen.maximum, 300000);
        // Some parts in, some still to come.
        QVERIFY2(seen.value > 0 && seen.value < 300000, qPrintable(seen.bytes));
        QVERIFY2(seen.value % 65536 == 0, qPrintable(seen.bytes));
        QCOMPARE(seen.bytes, u"%1 of 300,000 bytes"_s.arg(QLocale().toString(seen.value)));
    }

    // A share whose connection goes part way: the file is there, and the read says it failed,
    // as a broken read, never as a file to be made anew.
    void aShareThatFailsPartWayIsABrokenRead()
    {
        const SlowShare share(QByteArray(300000, 'N'), u"fail-after:131072"_s);
        if (!share.whyNot().isEmpty())
            SKIP_UNLESS_REQUIRED(share.whyNot());
        qint64 readSoFar = 0;
        const catalogue::BytesRead read =
            catalogue::readBytes(share.path(), [&](qint64 done, qint64) { readSoFar = done; });
        QCOMPARE(readSoFar, 131072);
        QCOMPARE(int(read.failure), int(catalogue::Failure::Broken));
        QCOMPARE(read.error,
                 u"Cannot read the brand catalogue \"%1\": Input/output error"_s.arg(share.path()));
        QVERIFY(read.bytes.isEmpty());
    }

    // The real program with its catalogue on a hung share: the progress window shows, Cancel (or
    // Esc) ends the program with status 1 and the reason, and the main window never opens.
    // Enter, pressed to go on, is no Cancel: the read goes on until Esc.
    // Esc or a click on Cancel ends a hung read; a key pressed to go on (Enter, keypad Enter,
    // Space) leaves it reading, and Esc then ends it.
    void cancelEndsAHungRead_data()
    {
        QTest::addColumn<QString>("key"); // empty: a click on Cancel
        QTest::addColumn<bool>("ends");
        QTest::newRow("Esc") << u"Escape"_s << true;
        QTest::newRow("a click on Cancel") << QString() << true;
        QTest::newRow("Enter, then Esc") << u"Return"_s << false;
        QTest::newRow("keypad Enter, then Esc") << u"KP_Enter"_s << false;
        QTest::newRow("Space, then Esc") << u"space"_s << false;
    }

    void cancelEndsAHungRead()
    {
        QFETCH(QString, key);
        QFETCH(bool, ends);

        const SlowShare share("ADIDAS\r\nASICS\r\n", u"hang"_s);
        if (!share.whyNot().isEmpty())
            SKIP_UNLESS_REQUIRED(share.whyNot());
        const test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());

        QProcess program;
        program.setProcessEnvironment(display.environment());
        program.start(QStringLiteral(SHOESHOP_TESTS_DIR "/with-catalogue"),
                      {u"--bind"_s, share.path(), QStringLiteral(SHOESHOP_BINARY)});
        QByteArray progress;
        QVERIFY(QTest::qWaitFor(
            [&] {
                progress = windowTitled(display, u"Shoe Shop"_s);
                return !progress.isEmpty() || program.state() == QProcess::NotRunning;
            },
            15000));
        if (progress.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!progress.isEmpty(), program.readAllStandardError().constData());
        QVERIFY(windowTitled(display, layout::WindowCaption.toString()).isEmpty());

        const QString window = QString::fromLatin1(progress);
        display.xdotool({u"windowfocus"_s, u"--sync"_s, window});
        if (key.isEmpty()) {
            // Cancel lies at the window's bottom right, as the button box lays it out.
            const QList<QByteArray> size =
                display.xdotool({u"getwindowgeometry"_s, u"--shell"_s, window})
                    .value_or(QByteArray())
                    .split('\n');
            const auto value = [&](const QByteArray &name) {
                for (const QByteArray &line : size) {
                    if (line.startsWith(name + '='))
                        return line.mid(name.size() + 1).toInt();
                }
                return 0;
            };
            display.xdotool({u"mousemove"_s, u"--window"_s, window,
                             QString::number(value("WIDTH") - 50),
                             QString::number(value("HEIGHT") - 24), u"click"_s, u"1"_s});
        } else {
            display.xdotool({u"key"_s, u"--window"_s, window, key});
        }
        if (!ends) {
            QVERIFY2(!program.waitForFinished(1500), qPrintable(key + u" ended the read"_s));
            display.xdotool({u"key"_s, u"--window"_s, window, u"Escape"_s});
        }
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QByteArray error = program.readAllStandardError();
        QVERIFY2(error.contains("Cannot read the brand catalogue \"/VBFiles/VProg1/Shoes.Txt\": "
                                "reading was cancelled\n"),
                 error.constData());
    }
};

QTEST_MAIN(TestSlowCatalogue)
#include "tst_slow_catalogue.moc"
