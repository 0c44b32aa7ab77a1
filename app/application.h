// What the program does before its window is built: the command line, answered before Qt is
// started so that it works without a display; and the settings made on the application.
#pragma once

#include <QString>

#include <optional>

class QApplication;

namespace shoeshop {

// Answers --help and --version on standard output (status 0), refuses an argument that is
// neither the program's nor one of Qt's own (status 2) and says so when no display is available
// and no platform is chosen (status 1). Returns the status to end with, or nothing when the
// window should open. Qt's own options are left in argv for QApplication to take.
std::optional<int> answerCommandLine(int argc, char **argv);

// The sample catalogue installed with the program, found from where the program runs;
// empty when the program runs from a build folder with no sample beside it.
QString installedSample();

void prepareApplication(QApplication &app);

} // namespace shoeshop
