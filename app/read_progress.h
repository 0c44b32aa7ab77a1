// The catalogue read at start-up without leaving the person at the counter in the dark: the file
// is read in a worker thread, and a read that takes longer than about a second (a slow or hung
// network share) shows a small window that names the file and counts the bytes read, with Cancel.
#pragma once

#include "catalogue/catalogue_file.h"

#include <QString>

#include <chrono>

namespace shoeshop {

// How long a read goes on before its window shows: a quick read shows nothing.
constexpr std::chrono::milliseconds ProgressShowsAfter{1000};

// As catalogue::readBytes(path). Esc, a click on Cancel or closing the window (not Enter, nor
// Space) ends the program at once with status 1 and the reason on standard error: a hung read may
// never return, so it is not waited for.
catalogue::BytesRead readShowingProgress(const QString &path);

} // namespace shoeshop
