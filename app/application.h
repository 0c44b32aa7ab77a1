// What the program does before its window is built: the command line, answered before Qt is
// started so that it works without a display; and the settings made on the application.
#pragma once

#include <QString>

#include <optional>

class QApplication;

namespace shoeshop {

// Ends the program, with a message on standard error and status 1, wherever memory runs out: at
// the allocation that failed, before anything is unwound, for Qt is not safe to unwind through.
// Installed first thing in main().
void endWhenMemoryRunsOut();

// Answers --help and --version on standard output (status 0), refuses an argument that is
// neither the program's nor one of Qt's own (status 2) and says so when no display is available
// and no platform is chosen, or when too few files may be opened for Qt to start (status 1).
// Returns the status to end with, or nothing when the window should open. Qt's own options are left
// in argv for QApplication to take.
std::optional<int> answerCommandLine(int argc, char **argv);

// The sample catalogue installed with the program, found from where the program runs;
// empty when the program runs from a build folder with no sample beside it.
QString installedSample();

void prepareApplication(QApplication &app);

// While it lives, Qt's messages about opening the window system are held back. Where no window
// system can be opened, Qt would end with an abort and advice to reinstall: this ends the
// program with status 1 and one message giving Qt's reason, such as a display that cannot be
// reached. Where it opens, the messages held are passed on as they came.
class WindowSystemStart
{
public:
    WindowSystemStart();
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart &) = delete;
    WindowSystemStart &operator=(const WindowSystemStart &) = delete;
};

} // namespace shoeshop
