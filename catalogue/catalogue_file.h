// Reading the brand catalogue file from its fixed path.
#pragma once

#include "catalogue/catalogue.h"

#include <QString>

namespace shoeshop::catalogue {

// "C:\VBFiles\VProg1\Shoes.Txt" on Windows, "/VBFiles/VProg1/Shoes.Txt" elsewhere.
QString fixedPath();

// The fixed path comes from a host whose file names match regardless of case. When `path` does
// not exist as written, each component that does not exist as written is matched without regard
// to case, and only a unique match counts: a directory holding two names that differ only in
// case has no match. Returns the path to open; that is `path` itself when nothing matches.
QString resolvePath(const QString &path);

struct BytesRead
{
    QByteArray bytes;
    QString error; // empty on success; otherwise one line naming the path and the reason
    bool ok() const { return error.isEmpty(); }
};

// Resolves the path, opens it once, reads it to the end and closes it; never writes. Anything
// but a regular file (a directory, a named pipe, a socket, a device) is refused before it is
// opened, so that nothing can block. An empty file is no error. The fields are then read from
// the bytes one at a time with a FieldReader.
BytesRead readBytes(const QString &path);

struct ReadResult
{
    Catalogue catalogue;
    QString error; // empty on success; otherwise one line naming the path and the reason
    bool ok() const { return error.isEmpty(); }
};

// readBytes(), then every field kept by parse().
ReadResult readFile(const QString &path);

} // namespace shoeshop::catalogue
