#include "app/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#ifdef Q_OS_WIN
#include <windows.h>

#include <io.h>

#include <string>
#endif

using namespace Qt::StringLiterals;

namespace shoeshop::platform {

#ifdef Q_OS_WIN
namespace {
// A path of Windows' own (with \\?\ before it) holds at most 32,767 characters.
constexpr std::size_t LongestPath = 32767;
} // namespace
#endif

QString programFolder()
{
#ifdef Q_OS_WIN
    // The path may be longer than MAX_PATH (a deep install folder, or long paths allowed):
    // a name that fills the buffer was cut short, so the buffer grows until the name fits, up
    // to the longest path Windows has.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (size == 0)
            return QString();
        if (size < path.size()) {
            path.resize(size);
            break;
        }
        if (path.size() > LongestPath)
            return QString();
        path.resize(path.size() * 2);
    }
    return QFileInfo(QString::fromStdWString(path)).absolutePath();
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

void print(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    // A console shows bytes in its code page (850 or 437, say), not UTF-8; written as characters,
    // "ÄÖÜ" shows as cmd.exe's dir shows it, whatever the code page. WriteConsoleW itself tells
    // a console: the handle useParentConsole opens on one may only be written, which
    // GetConsoleMode refuses.
    std::fflush(stream);
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR) {
        QString lines = text;
        lines.replace(u'\n', u"\r\n"_s);
        const std::wstring wide = lines.toStdWString();
        DWORD written = 0;
        if (::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr))
            return;
    }
#endif
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

RunningMark::RunningMark()
{
#ifdef Q_OS_WIN
    // Several may run at once (the mutex is only opened then): each holds it while it runs.
    const std::wstring name =
        (u"Global\\"_s + QStringLiteral(SHOESHOP_APP_ID) + u".Running"_s).toStdWString();
    handle_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
#endif
}

RunningMark::~RunningMark()
{
#ifdef Q_OS_WIN
    if (handle_)
        ::CloseHandle(handle_);
#endif
}

QString exitStatusNote()
{
#ifdef Q_OS_WIN
    return u"Typed in cmd.exe, the program is not waited for, so %ERRORLEVEL% is not its\n"
           "status; it is after start /wait shoeshop.exe [OPTION], or in a batch file.\n"_s;
#else
    return QString();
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
