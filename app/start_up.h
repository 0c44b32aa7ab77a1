// The window's Load handler and the report that ends a failed start-up.
#pragma once

#include "window/controls.h"

#include <QString>

#include <optional>

namespace shoeshop {

// Fills the brand list from the catalogue, hides the later steps and starts the clock's timer.
// Returns the error when the catalogue cannot be read; then nothing else has been done.
std::optional<QString> frmMain_Load(Controls &c, const QString &cataloguePath);

// Writes the error, with what a catalogue is and where the sample to start from lies, to
// standard error, and shows it in a modal message box where there is a screen to show it on.
void reportStartUpFailure(const QString &error);

} // namespace shoeshop
