// The real program as a user and a desktop meet it: what it answers on the command line and when
// it cannot start, always ending by itself with a status and never with a window left waiting;
// and the class its window carries on X11, which a dock matches against the menu entry.
#include "skip.h"
#include "virtual_display.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the built program as a separate process and judges it by its exit status, its two output
// streams and its window. The table-driven test starts it with a controlled environment, either
// directly or through the with-catalogue helper, and expects it to end without help. A second test
// measures the width of the help text. The last one reads the class named in the menu entry, opens
// the program on a virtual X display and compares the class that xprop reports. Where something
// the machine must provide is absent, the tests go through the skip macros instead of failing
// outright.
class TestExecutable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAndEndsByItself_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>(
            "catalogue"); // for with-catalogue; empty: run the program directly
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: no display at all
        // The rows use three values: 0 for an answer that was asked for, 2 for a mistake on the
        // command line and 1 when the program cannot start.
        QTest::addColumn<int>("status");
        // Names the stream the answer belongs on; the other one has to stay empty.
        QTest::addColumn<bool>("onStandardError");
        // This has to equal the whole first line, whereas alsoSays may stand anywhere in the
        // answer.
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("alsoSays");

        const QString usage = u"Usage: shoeshop [OPTION]"_s;
        const QString tryHelp = u"Try 'shoeshop --help' for more information."_s;
        const QString format = u"The catalogue is a plain text file of brand names"_s;
#ifdef Q_OS_WIN
        const QString cataloguePath = u"C:\\VBFiles\\VProg1\\Shoes.Txt"_s;
#else
        const QString cataloguePath = u"/VBFiles/VProg1/Shoes.Txt"_s;
#endif
        QTest::newRow("--help, without a display")
            << QStringList{u"--help"_s} << QString() << QString() << 0 << false << usage
            << cataloguePath;
        QTest::newRow("-h") << QStringList{u"-h"_s} << QString() << QString() << 0 << false << usage
                            << u"Exit status:"_s;
        // The version macro must expand to a string literal, since it is joined with the literals
        // on both sides into one string.
        QTest::newRow("--version, without a display")
            << QStringList{u"--version"_s} << QString() << QString() << 0 << false
            << u"shoeshop " SHOESHOP_VERSION ""_s << QString();
        QTest::newRow("unknown option")
            << QStringList{u"--bogus"_s} << QString() << u"offscreen"_s << 2 << true
            << u"shoeshop: unknown option '--bogus'"_s << tryHelp;
        // Status 2 rather than 1 shows that the arguments are judged before the absence of a
        // display is.
        QTest::newRow("unknown option without a display")
            << QStringList{u"-x"_s} << QString() << QString() << 2 << true
            << u"shoeshop: unknown option '-x'"_s << tryHelp;
        // The option -platform and its value are accepted as a pair, so the complaint must name
        // --bogus and not offscreen.
        QTest::newRow("unknown option after Qt's own")
            << QStringList{u"-platform"_s, u"offscreen"_s, u"--bogus"_s} << QString() << QString()
            << 2 << true << u"shoeshop: unknown option '--bogus'"_s << tryHelp;
        QTest::newRow("argument that is no option")
            << QStringList{u"Shoes.Txt"_s} << QString() << u"offscreen"_s << 2 << true
            << u"shoeshop: unexpected argument 'Shoes.Txt'"_s << tryHelp;
        QTest::newRow("Qt's option without its value")
            << QStringList{u"-platform"_s} << QString() << QString() << 2 << true
            << u"shoeshop: option '-platform' needs a value"_s << tryHelp;
        QTest::newRow("a platform that does not exist")
            << QStringList{} << QString() << u"nonesuch"_s << 1 << true
            << u"shoeshop: cannot open the window: Could not find the Qt platform plugin "
               "\"nonesuch\" in \"\""_s
            << u"-platform"_s;
#ifdef Q_OS_WIN
        QTest::newRow("--help: the status where the program is typed in cmd.exe")
            << QStringList{u"--help"_s} << QString() << QString() << 0 << false << usage
            << u"start /wait shoeshop.exe [OPTION]"_s;
#endif
#ifdef Q_OS_LINUX
        // An X display, and a view of the catalogue's path of the program's own: Linux only.
        QTest::newRow("no display")
            << QStringList{} << u"none"_s << QString() << 1 << true
            << u"shoeshop: no display is available: neither DISPLAY nor WAYLAND_DISPLAY is set."_s
            << u"-platform"_s;
        // Qt itself would end with an abort and advice to reinstall.
        QTest::newRow("a display that cannot be reached")
            << QStringList{u"-platform"_s, u"xcb"_s, u"-display"_s, u":65432"_s} << QString()
            << QString() << 1 << true
            << u"shoeshop: cannot open the window: could not connect to display :65432"_s
            << u"-platform"_s;
        // The word none is handed to the helper as it stands, and the program must then report the
        // catalogue as not found.
        QTest::newRow("missing catalogue")
            << QStringList{} << u"none"_s << u"offscreen"_s << 1 << true
            << u"Cannot read the brand catalogue \"/VBFiles/VProg1/Shoes.Txt\": No such file or "
               "directory"_s
            << format;
        QTest::newRow("catalogue is a directory")
            << QStringList{} << u"directory"_s << u"offscreen"_s << 1 << true
            << u"Cannot read the brand catalogue \"/VBFiles/VProg1/Shoes.Txt\": Is a directory"_s
            << format;
        // Qt takes its option itself, and it counts as choosing a platform.
        QTest::newRow("platform chosen on the command line")
            << QStringList{u"-platform"_s, u"offscreen"_s} << u"none"_s << QString() << 1 << true
            << u"Cannot read the brand catalogue \"/VBFiles/VProg1/Shoes.Txt\": No such file or "
               "directory"_s
            << format;
#endif
    }

    // The order of the checks matters: first that the program ended, then that it did not crash,
    // then whether the helper could do its work, and only then the output and the status.
    void answersAndEndsByItself()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, catalogue);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QFETCH(bool, onStandardError);
        QFETCH(QString, firstLine);
        QFETCH(QString, alsoSays);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables are dropped so that the tester's own desktop cannot lend the program a
        // display. Only the row's platform is put back.
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            env.remove(name);
        // For an empty platform the variable stays unset, which is not the same as being set to an
        // empty value.
        if (!platform.isEmpty())
            env.insert(u"QT_QPA_PLATFORM"_s, platform);

        // Stands in for the catalogue in the directory row. It is declared before the process, so
        // it is removed only after the process object is gone.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess program;
        program.setProcessEnvironment(env);
        if (catalogue.isEmpty()) {
            program.start(QStringLiteral(SHOESHOP_BINARY), arguments);
        } else {
#ifdef Q_OS_WIN
            QFAIL("with-catalogue is a Linux program: a Windows test never starts it");
#endif
            // Only the word directory is translated, into the path of the temporary directory;
            // other values go to the helper unchanged.
            const QString view = catalogue == u"directory"_s ? dir.path() : catalogue;
            // The helper takes the view first, then the program to run, then that program's own
            // arguments.
            program.start(QStringLiteral(SHOESHOP_TESTS_DIR "/with-catalogue"),
                          QStringList{view, QStringLiteral(SHOESHOP_BINARY)} + arguments);
        }
        QVERIFY(program.waitForStarted());
        // A window, or a dialog waiting for a click, would keep the program running.
        if (!program.waitForFinished(30000)) {
            // The process is killed and waited for before QFAIL returns from the test, so that it
            // is not left running.
            program.kill();
            program.waitForFinished();
            QFAIL("the program did not end by itself: a window or a dialog is waiting");
        }
        // The exit code means something only after a normal exit, so a crash has to be caught
        // first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Status 77 is read as the helper's sign that it could not set up the private view. It
        // counts only when the helper was used; from the program run directly, 77 would fail the
        // status check below.
        if (!catalogue.isEmpty() && program.exitCode() == 77)
            SKIP_MISSING(shoeshop::test::PrivateView, shoeshop::test::PrivateViewBroughtBy);
        // Windows ends the lines it prints with CR LF.
        const QString out = QString::fromUtf8(program.readAllStandardOutput()).remove(u'\r');
        const QString err = QString::fromUtf8(program.readAllStandardError()).remove(u'\r');
        // Despite its name, this holds the stream that should be silent; answer is the one that
        // should speak.
        const QString said = onStandardError ? out : err;
        const QString &answer = onStandardError ? err : out;
        QVERIFY2(said.isEmpty(), qPrintable(u"unexpected output on the other stream: "_s + said));
        QCOMPARE(program.exitCode(), status);
        // Qt notes a missing XDG_RUNTIME_DIR on standard error before anything of the program's.
        QStringList lines = answer.split(u'\n');
        // These notes have to go before the first line is taken, or one of them would be compared
        // with the program's message.
        lines.removeIf([](const QString &line) { return line.startsWith(u"QStandardPaths:"_s); });
        // With no lines left, value(0) gives an empty string instead of reading past the end of
        // the list.
        QCOMPARE(lines.value(0), firstLine);
        QVERIFY2(answer.contains(alsoSays), qPrintable(answer));
    }

    // A line of 80 characters or more wraps on an 80-column console (cmd.exe's, a terminal's),
    // and the next line then starts halfway. A path may be longer; it stands alone, indented.
    void helpFitsAnEightyColumnConsole()
    {
        QProcess program;
        program.start(QStringLiteral(SHOESHOP_BINARY), {u"--help"_s});
        // This also returns false when the program could not be started, so no separate check for
        // that is needed.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromUtf8(program.readAllStandardOutput()).remove(u'\r');
        // Without this, an empty or cut-off help text would pass the loop below with nothing to
        // measure.
        QVERIFY(help.count(u'\n') > 10);
        for (const QString &line : help.split(u'\n')) {
            // The two leading spaces are cut off and the rest must exist as a file or directory on
            // this machine. The size check keeps a line of just two spaces from counting as a
            // path.
            const bool aPathAlone =
                line.startsWith(u"  "_s) && QFileInfo::exists(line.mid(2)) && line.size() > 2;
            // 79 characters pass and 80 fail, unless the line is such a path.
            QVERIFY2(line.size() < 80 || aPathAlone, qPrintable(u"too wide: "_s + line));
        }
    }

    void windowClassIsTheMenuEntrysStartupClass()
    {
#ifndef Q_OS_LINUX
        // QSKIP returns from the function, so on other systems the rest is compiled but not run.
        QSKIP("menu entries and window classes are the Linux desktop's");
#endif
        QFile entry(QStringLiteral(SHOESHOP_DESKTOP_FILE));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QString startupClass;
        for (const QByteArray &line : entry.readAll().split('\n')) {
            // The key with its equals sign is 15 characters long, so mid(15) is the value. If the
            // key occurs more than once, the last one wins.
            if (line.startsWith("StartupWMClass="))
                startupClass = QString::fromUtf8(line.mid(15));
        }
        // An empty class must not get further: if xprop's answer had no quoted class, the final
        // comparison would match empty against empty.
        QVERIFY2(!startupClass.isEmpty(), "the menu entry names no StartupWMClass");

        if (QStandardPaths::findExecutable(u"xprop"_s).isEmpty())
            SKIP_MISSING("xprop", "scripts/install-deps: package x11-utils");
        // Declared before the process, so the display outlives it: locals are destroyed in reverse
        // order.
        shoeshop::test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());
        QTemporaryDir dir;
        QProcess program;
        // The result is the window's id as text, passed to xprop below; it is empty when no window
        // was found.
        const QByteArray window =
            display.startProgram(program, dir, "ADIDAS\r\nPUMA\r\n", u"TARVELLINO"_s);
        // Asked before the check below, so that a machine without private views leads to the skip
        // macro and not to a report of a missing window.
        if (window.isEmpty() && shoeshop::test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(shoeshop::test::PrivateView, shoeshop::test::PrivateViewBroughtBy);
        QVERIFY2(!window.isEmpty(), "the window did not appear");
        QProcess xprop;
        // The query has to go to the virtual display, because the id means nothing on another one.
        xprop.setProcessEnvironment(display.environment());
        xprop.start(u"xprop"_s, {u"-id"_s, QString::fromLatin1(window), u"WM_CLASS"_s});
        // The outcome is only stored here. Checking it at once could leave the test before the
        // program is killed.
        const bool answered = xprop.waitForFinished(10000) && xprop.exitCode() == 0;
        program.kill();
        program.waitForFinished();
        QVERIFY2(answered, "xprop did not read the window's class");
        // WM_CLASS(STRING) = "instance", "class": a dock matches the class.
        const QList<QByteArray> quoted = xprop.readAllStandardOutput().split('"');
        // Splitting at the quotes gives the text before the instance, the instance, the comma, the
        // class and the rest, so the class is at index 3. A shorter answer yields an empty string,
        // which cannot equal the class checked above.
        QCOMPARE(QString::fromUtf8(quoted.value(3)), startupClass);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not in a header.
QTEST_MAIN(TestExecutable)
#include "tst_executable.moc"
