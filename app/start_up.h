// The window's Load handler and the report that ends a failed start-up.
#pragma once

#include "catalogue/catalogue_file.h"
#include "window/controls.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QMessageBox;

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

// Put between two characters of a path where a line may end there, and where it may not.
inline constexpr QChar BreakOpportunity{0x200B}; // zero width space
inline constexpr QChar WordJoiner{0x2060};

// A text as a dialog lays it out, and the text as it is written.
struct ShownText
{
    QString text;            // as shown
    std::vector<bool> added; // for each character shown, whether it was put in to lay it out
    QString original;        // as written

    // The text as written of `length` characters shown from `from` on.
    QString plain(qsizetype from, qsizetype length) const;
};

// `text` as a dialog shows it, with each of `paths` in it broken across lines only after a
// separator that ends a name (a word joiner between its other characters, its spaces no-break
// ones): a dialog broke a Windows path after its drive's colon and at its spaces, and a path
// kept whole on one line was cut at the dialog's edge.
ShownText shownWithPaths(const QString &text, const QStringList &paths);

// The dialog that ends a failed start-up, the error above its advice, the paths in them shown by
// shownWithPaths(): assistive tools read, and Ctrl+C or a label's copy takes, the texts as they
// are written. Ctrl+C with nothing selected copies the error and the advice.
std::unique_ptr<QMessageBox> startUpDialog(const QString &error, const QString &advice,
                                           const QStringList &paths);

// Writes the error and its advice to standard error, and shows them in startUpDialog() where
// there is a screen to show it on.
void reportStartUpFailure(const StartUpFailure &failure);

} // namespace shoeshop
