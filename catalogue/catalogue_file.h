// Reading the brand catalogue file from its fixed path.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace shoeshop::catalogue {

// "C:\VBFiles\VProg1\Shoes.Txt" on Windows, "/VBFiles/VProg1/Shoes.Txt" elsewhere.
QString fixedPath();

// The fixed path comes from a host whose file names match regardless of case. When `path` does
// not exist as written, each component that does not exist as written is matched without regard
// to case, and only a unique match counts. Returns the path to open, with the system's
// separators; that is `path` itself when nothing matches, and then `reason`, when given, says
// why where it is more than a missing name: several names that differ only in case match (it
// names them), or a folder on the way cannot be listed. Windows itself matches names without
// regard to case, so there the path is taken as written.
QString resolvePath(const QString &path, QString *reason = nullptr);

// What kind of failure stopped a read: the advice a person is given follows from it.
enum class Failure {
    None,
    Missing,      // no such file, in a folder that is there
    NoFolder,     // a folder on the way is missing: `at` is the first
    NotAFolder,   // on the way, a file stands where a folder should: `at`
    DeadLink,     // a link on the way, or the file itself, leads to nothing: `at`, to `target`
    LinkLoop,     // links on the way lead round in a loop: `at` is the first of them
    NameTooLong,  // with the links on the way followed, the path is longer than the system takes
    Denied,       // no right to read it, or to list a folder on the way
    Held,         // another program holds it open and shares it with none
    Unreachable,  // the disk or the share it lies on does not answer: nothing could be read
    Broken,       // it was opened, and then reading it failed part way
    TooLarge,     // more bytes or more brands than a catalogue holds
    OutOfMemory,  // memory ran out while it was read
    TooManyFiles, // the program, or the whole system, has as many files open as it may
    NotAFile,     // a folder, a device, a pipe or a socket
    Ambiguous,    // several names match without regard to case
    Cancelled,    // the person at the counter cancelled the read
    Other,
};

// The kind of failure a system error code stands for, as opening a file reports it: errno on
// POSIX systems, GetLastError() on Windows.
Failure failureOfSystemError(int code);

struct BytesRead
{
    QByteArray bytes; // what the fields are read from (see readableBytes())
    QString path;     // the path read, as resolved
    QString error;    // empty on success; otherwise one line naming the path and the reason
    Failure failure = Failure::None;
    QString at;      // where on the way the failure is, for the kinds that name it
    QString target;  // where the link at `at` leads, for a DeadLink
    QString warning; // one line when text follows the end-of-file mark, else empty
    bool ok() const { return error.isEmpty(); }
};

// Resolves the path, opens it once, reads it and closes it; never writes. Anything but a regular
// file (a directory, a named pipe, a socket, a device) is refused before it is opened, so that
// nothing can block. What is read is the file as it was when opened: what is appended meanwhile
// is not read. A file of more than MaxBytes (counted once converted to UTF-8, for a UTF-16 file)
// is refused as too large to read, one of more than MaxBrands fields as holding too many brands,
// and one that memory cannot hold as such: each is refused whole, with no bytes. An empty file is
// no error. Where the path leads nowhere, the failure says where on the way: the folder that is
// missing, the file in a folder's place or the link that leads nowhere. The fields are then read
// from the bytes one at a time with a FieldReader.
// `progress`, when given, is called with the bytes read so far and the file's size (0 where it
// reports none) once the file is open and after every part read.
using ReadProgress = std::function<void(qint64 done, qint64 size)>;
BytesRead readBytes(const QString &path, const ReadProgress &progress = {});

// The error for a catalogue of `size` bytes that memory cannot hold: for a caller whose memory
// runs out while it keeps the fields.
QString outOfMemoryError(const QString &path, qsizetype size);

// The error for a read the person at the counter cancelled.
QString cancelledError(const QString &path);

} // namespace shoeshop::catalogue
