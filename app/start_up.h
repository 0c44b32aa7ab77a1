// The window's Load handler and the report that ends a failed start-up.
#pragma once

#include "catalogue/catalogue_file.h"
#include "window/controls.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace shoeshop {

// Why start-up ends: one line naming the file and the reason, and the kind of failure, which the
// advice given with it follows.
struct StartUpFailure
{
    QString error;
    catalogue::Failure kind = catalogue::Failure::Other;
    QString path;   // the catalogue's, as resolved
    QString at;     // where on the way the failure is, for the kinds that name it
    QString target; // where the link at `at` leads, for a dead link
};

// Fills the brand list from the catalogue, hides the later steps and starts the clock's timer.
// Returns the failure when the catalogue cannot be read; then nothing else has been done.
std::optional<StartUpFailure> frmMain_Load(Controls &c, const QString &cataloguePath);

// Where the top-left corner of a window goes whose outer size is `size` (its frame, where the
// window manager gives it one; else its client area): centred in the screen's available area
// when it fits, and never above or left of it, so that the title bar and the brand prompt can
// always be reached; a window too large is pinned to the area's top-left corner.
QPoint windowPlace(QSize size, QRect available);

// Places the window by windowPlace() on the primary screen: before it is shown by its client
// area, once the window manager reports a frame again by the frame, and again whenever a screen
// goes away and leaves the window outside every screen that remains.
void placeWindow(QWidget &window);

// What to do about the failure: its cause as it is, and a remedy that works as written. Where
// the catalogue cannot be there as things stand (a folder missing, a file or a folder in the
// way, a link that leads nowhere), the commands that clear the way and copy the sample there
// (`sample`, where one is installed; run as the administrator where the user may not write);
// where it is there but held, denied, broken, unreachable or too large, what to see to, and never
// to copy over it. Every remedy's words are made here, for each system.
QString adviceFor(const StartUpFailure &failure, const QString &sample);

// `text` with each of `paths` in it kept on one line when a dialog wraps it: a dialog broke a
// Windows path after its drive's colon and at its spaces.
QString withUnbrokenPaths(const QString &text, const QStringList &paths);

// Writes the error and its advice to standard error, and shows them in a modal message box where
// there is a screen to show it on, the paths in them unbroken across lines.
void reportStartUpFailure(const StartUpFailure &failure);

} // namespace shoeshop
