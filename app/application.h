// What the program sets on the application before its window is built: the style whose look
// the window is drawn for, and the stand-in for the window's font where it is not installed.
#pragma once

class QApplication;

namespace shoeshop {

void prepareApplication(QApplication &app);

} // namespace shoeshop
