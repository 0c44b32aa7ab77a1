// The window's Load handler and the report that ends a failed start-up.
#pragma once

#include "window/controls.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace shoeshop {

// Fills the brand list from the catalogue, hides the later steps and starts the clock's timer.
// Returns the error when the catalogue cannot be read; then nothing else has been done.
std::optional<QString> frmMain_Load(Controls &c, const QString &cataloguePath);

// Where the top-left corner of a window goes whose outer size is `size` (its frame, where the
// window manager gives it one; else its client area): centred in the screen's available area
// when it fits, and never above or left of it, so that the title bar and the brand prompt can
// always be reached; a window too large is pinned to the area's top-left corner.
QPoint windowPlace(QSize size, QRect available);

// Places the window by windowPlace() on the primary screen: before it is shown by its client
// area, once the window manager reports a frame again by the frame, and again whenever a screen
// goes away and leaves the window outside every screen that remains.
void placeWindow(QWidget &window);

// Writes the error, with what a catalogue is and where the sample to start from lies, to
// standard error, and shows it in a modal message box where there is a screen to show it on.
void reportStartUpFailure(const QString &error);
// The same when memory runs out while the window is built or filled.
void reportOutOfMemory();

} // namespace shoeshop
