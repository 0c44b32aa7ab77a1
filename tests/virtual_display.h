// A private X server for tests that run the real program: Xvfb on a display of its own choosing,
// and xdotool to find windows and press keys on it.
#pragma once

#include "skip.h"

#include <QByteArrayView>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace shoeshop::test {

class VirtualDisplay
{
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit VirtualDisplay(const QString &screen = QStringLiteral("1280x800x24"))
    {
#ifdef Q_OS_WIN
        // Xvfb, xdotool and with-catalogue are Linux programs: a Windows test never starts them,
        // though under Wine it could.
        Q_UNUSED(screen);
        why_ = "an X server is Linux's: Windows runs these rows' program without one";
        return;
#endif
        for (const char *tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                why_ = missing(tool, "scripts/install-deps: packages xvfb, xdotool");
                return;
            }
        }
        // -displayfd picks a free display and writes its number once the server accepts clients.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-noreset")});
        why_ = "Xvfb did not start";
        if (!server_.waitForStarted(5000))
            return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        name_ = u':' + QString::fromLatin1(number.trimmed());
        why_.clear();
    }
    ~VirtualDisplay()
    {
        server_.kill();
        server_.waitForFinished(3000);
    }

    bool isRunning() const
    {
        return !name_.isEmpty();
    }
    // Why it is not: what is missing, or that the server did not start.
    QByteArray whyNotRunning() const
    {
        return why_;
    }
    QString name() const
    {
        return name_;
    }

    // An environment for a program shown on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Runs xdotool on this display; returns its standard output, or nothing when it fails.
    std::optional<QByteArray> xdotool(const QStringList &arguments, int timeoutMs = 10000) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(timeoutMs) || tool.exitCode() != 0)
            return {};
        return tool.readAllStandardOutput();
    }

    // The first visible window whose title contains `name`, waiting up to `timeoutMs` for it.
    QByteArray waitForWindow(const QString &name, int timeoutMs = 15000) const
    {
        QByteArray id;
        (void)QTest::qWaitFor(
            [&] {
                id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--name"), name})
                         .value_or(QByteArray())
                         .split('\n')
                         .value(0);
                return !id.isEmpty();
            },
            timeoutMs);
        return id;
    }

    // Starts the real program on this display, with `catalogue` (a file, or "none" for no file)
    // at the fixed catalogue path in a private view of it, and waits for a window whose title
    // holds `title`: its id, or empty when none appeared.
    QByteArray startProgram(QProcess &program, const QString &catalogue, const QString &title) const
    {
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(SHOESHOP_TESTS_DIR "/with-catalogue"),
                      {catalogue, QStringLiteral(SHOESHOP_BINARY)});
        if (!program.waitForStarted())
            return {};
        return waitForWindow(title);
    }

    // As above, with a catalogue holding `bytes`, written into `dir`.
    QByteArray startProgram(QProcess &program, const QTemporaryDir &dir, QByteArrayView bytes,
                            const QString &title) const
    {
        QFile file(dir.filePath(QStringLiteral("Shoes.Txt")));
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), bytes.size()) != bytes.size())
            return {};
        file.close();
        return startProgram(program, file.fileName(), title);
    }

    // Whether the program could not start for want of a private mount namespace here.
    static bool noPrivateView(const QProcess &program)
    {
        return program.state() == QProcess::NotRunning && program.exitCode() == 77;
    }

private:
    QProcess server_;
    QString name_;
    QByteArray why_;
};

} // namespace shoeshop::test
