/*
 * Answers what depends on the operating system: where the program lies, where its output goes,
 * whether a display is named and which fonts come with it.
 */
#include "app/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#ifdef Q_OS_WIN
#include <windows.h>

#include <cstdio>
#endif

using namespace Qt::StringLiterals;

namespace shoeshop::platform {

QString programFolder()
{
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    const DWORD size = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A size equal to MAX_PATH means the path was cut short, so it counts as a failure.
    if (size == 0 || size == MAX_PATH)
        return QString();
    return QFileInfo(QString::fromWCharArray(path, int(size))).absolutePath();
#else
    return QFileInfo(u"/proc/self/exe"_s).canonicalPath();
#endif
}

void useParentConsole()
{
#ifdef Q_OS_WIN
    const auto redirected = [](DWORD stream) {
        return ::GetFileType(::GetStdHandle(stream)) != FILE_TYPE_UNKNOWN;
    };
    // Checked before attaching, so that redirected output stays where it was sent: with --version
    // > out.txt only stderr is reopened on the console.
    const bool out = redirected(STD_OUTPUT_HANDLE);
    const bool err = redirected(STD_ERROR_HANDLE);
    if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
#endif
}

bool displayMissing()
{
#ifdef Q_OS_WIN
    return false;
#else
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void loadShippedFonts()
{
    // A missing folder lists no files, so nothing is loaded.
    const QDir fonts(programFolder() + u"/fonts"_s);
    for (const QString &name : fonts.entryList({u"*.ttf"_s}, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

} // namespace shoeshop::platform
