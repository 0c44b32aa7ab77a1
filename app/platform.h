// What differs between Linux and Windows for the program itself, in one place: where the program
// lies, which console it prints on, whether a display must be named, and the fonts it ships.
#pragma once

#include <QString>

#include <cstdio>

namespace shoeshop::platform {

// The folder the running program lies in, known before Qt is started.
QString programFolder();

// Windows starts a windowed program without a console: there, what it prints goes to the
// console of the command line that started it, unless its output is redirected. Does nothing
// elsewhere.
void useParentConsole();

// Writes text on a standard stream. On a Windows console it is written as characters, which the
// console shows in its own code page; redirected, and elsewhere, it is written as UTF-8.
void print(std::FILE *stream, const QString &text);

// Held while the program runs, so that its installer and uninstaller tell that it runs by the
// program itself: on Windows a mutex named "Global\<app id>.Running" (in every session), which
// Windows releases when the program ends however it ends. Nothing elsewhere.
class RunningMark
{
public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    void *handle_ = nullptr;
};

// What --help adds to the exit statuses: cmd.exe waits for a console program only, so there
// the status of a windowed one is read through start /wait or a batch file. Empty elsewhere.
QString exitStatusNote();

// True where the window system must be found through the environment and none is named there
// (X11 and Wayland); never on Windows, whose desktop is always there.
bool displayMissing();

// Loads the fonts the program ships in a "fonts" folder beside it, where there is one.
void loadShippedFonts();

} // namespace shoeshop::platform
