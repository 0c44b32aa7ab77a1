#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace shoeshop::catalogue {

namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read the brand catalogue \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// A file of `size` bytes, more than a catalogue holds: a UTF-16 one (`utf16`) counts its bytes
// once converted to UTF-8, at least one for each of its units.
QString tooLargeReason(qsizetype size, bool utf16 = false)
{
    if (utf16)
        return QStringLiteral("too large to read (%1 bytes in UTF-16, at least %2 once converted "
                              "to UTF-8; a catalogue holds at most %3)")
            .arg(size)
            .arg((size - 2) / 2)
            .arg(MaxBytes);
    return QStringLiteral("too large to read (%1 bytes; a catalogue holds at most %2)")
        .arg(size)
        .arg(MaxBytes);
}

QString convertedTooLargeReason(qsizetype converted)
{
    return QStringLiteral("too large to read (%1 bytes once converted from UTF-16 to UTF-8; a "
                          "catalogue holds at most %2)")
        .arg(converted)
        .arg(MaxBytes);
}

QString outOfMemoryReason(qsizetype size)
{
    return QStringLiteral("not enough memory to read it (%1 bytes)").arg(size);
}

// The most bytes a file that starts so may have.
qsizetype fileLimit(bool utf16)
{
    return utf16 ? MaxUtf16FileBytes : MaxBytes;
}

// Every field is a row of the list, an empty one too.
qsizetype brandsIn(QByteArrayView bytes)
{
    qsizetype count = 0;
    for (FieldReader fields(bytes); !fields.atEnd(); fields.next())
        ++count;
    return count;
}

// A file is read in parts of this size, so that the progress over a slow share moves as the
// parts come. A catalogue of MaxBytes then takes 157 reads instead of one, some 0.1 ms more from
// the page cache.
constexpr qsizetype Part = qsizetype(64) << 10;

QString joined(const QString &directory, const QString &name)
{
    if (directory.isEmpty())
        return name;
    if (directory.endsWith(u'/'))
        return directory + name;
    return directory + u'/' + name;
}

// The entries of `directory` whose names equal `name` without regard to case; `reason` says why
// the directory could not be listed, when it could not.
QStringList caseInsensitiveMatches(const QString &directory, const QString &name, QString &reason)
{
    const QString listed = directory.isEmpty() ? QStringLiteral(".") : directory;
    const QFileInfo info(listed);
    if (info.isDir() && !info.isReadable()) {
        reason = QStringLiteral("Permission denied listing the folder \"%1\"")
                     .arg(QDir::toNativeSeparators(listed));
        return {};
    }
    QStringList matches;
    const QStringList names = QDir(listed).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            matches.append(candidate);
    }
    return matches;
}

// Why a read failed: its kind, and its reason in words.
struct Problem
{
    Failure kind = Failure::None;
    QString reason;
};

#ifndef Q_OS_WIN

QString notRegularReason(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("not a regular file (a named pipe)");
    if (S_ISSOCK(mode))
        return QStringLiteral("not a regular file (a socket)");
    if (S_ISCHR(mode))
        return QStringLiteral("not a regular file (a character device)");
    if (S_ISBLK(mode))
        return QStringLiteral("not a regular file (a block device)");
    return QStringLiteral("not a regular file");
}

Problem tooLarge(qsizetype size, bool utf16)
{
    return {Failure::TooLarge, tooLargeReason(size, utf16)};
}

// Reads at most `size` bytes, the size when the file was opened: a file that grows while it is
// read is read as it was. Files that report no size (in /proc, say) are read to their end, a part
// at a time, up to one byte more than a catalogue holds. Returns the reason of a failure, or an
// empty string.
Problem readOpenFile(int fd, qsizetype size, QByteArray &bytes, const ReadProgress &progress)
{
    if (size > MaxBytes) { // only a UTF-16 file may be larger: its mark tells
        char mark[2];
        ssize_t got;
        do {
            got = ::pread(fd, mark, sizeof mark, 0);
        } while (got < 0 && errno == EINTR);
        const bool utf16 = got == 2 && isUtf16(QByteArrayView(mark, 2));
        if (size > fileLimit(utf16))
            return tooLarge(size, utf16);
    }
    const qsizetype room = size > 0 ? size : MaxUtf16FileBytes + 1;
    qsizetype used = 0;
    if (progress)
        progress(0, size);
    try {
        while (used < room) {
            if (used == bytes.size())
                bytes.resize(size > 0 ? size : std::min(used + Part, room));
            const size_t part = size_t(std::min(bytes.size() - used, Part));
            const ssize_t count = ::read(fd, bytes.data() + used, part);
            if (count > 0) {
                used += count;
                if (progress)
                    progress(used, size);
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                // Opened, and then the disk or the share failed: whatever the code, it is there.
                return {Failure::Broken, qt_error_string(errno)};
            }
        }
    } catch (const std::bad_alloc &) {
        bytes = QByteArray();
        return {Failure::OutOfMemory, outOfMemoryReason(size > 0 ? size : used)};
    }
    bytes.resize(used);
    if (const bool utf16 = isUtf16(bytes); used > fileLimit(utf16)) {
        bytes = QByteArray();
        return tooLarge(used, utf16);
    }
    return {};
}

// Anything but a directory or a regular file is refused before it is opened: opening a named
// pipe or a device can block or have side effects. O_NONBLOCK guards the moment between the
// check and the open, and fstat checks again what was opened.
BytesRead readRegularFile(const QString &path, const ReadProgress &progress)
{
    BytesRead result;
    const QByteArray name = QFile::encodeName(path);
    auto fail = [&](const Problem &problem) {
        result.error = failure(path, problem.reason);
        result.failure = problem.kind;
        return result;
    };
    const auto systemError = [](int code) {
        return Problem{failureOfSystemError(code), qt_error_string(code)};
    };

    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return fail(systemError(errno));
    if (S_ISDIR(info.st_mode))
        return fail({Failure::NotAFile, qt_error_string(EISDIR)});
    if (!S_ISREG(info.st_mode))
        return fail({Failure::NotAFile, notRegularReason(info.st_mode)});

    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(systemError(errno));

    Problem problem;
    QByteArray bytes;
    if (::fstat(fd, &info) != 0) {
        problem = systemError(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = {Failure::NotAFile, qt_error_string(EISDIR)};
    } else if (!S_ISREG(info.st_mode)) {
        problem = {Failure::NotAFile, notRegularReason(info.st_mode)};
    } else {
        problem = readOpenFile(fd, qsizetype(info.st_size), bytes, progress);
    }
    ::close(fd); // a read-only descriptor loses nothing when its close fails
    if (problem.kind != Failure::None)
        return fail(problem);
    result.bytes = std::move(bytes);
    return result;
}

#else

// QFile tells the reason in words only: opening the file again as QFile opens it gives the code
// the kind is told by.
Failure openFailureOf(const QString &path)
{
    const HANDLE handle = ::CreateFileW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failureOfSystemError(int(::GetLastError()));
    ::CloseHandle(handle);
    return Failure::Other;
}

// A read that failed once the file was open: where another program locked the bytes
// (LockFileEx, which Windows enforces on every other handle), reading them again gives the code
// that tells so, and its words. Anything else is the disk or the share, as before.
Problem readFailureOf(const QString &path, qint64 offset, const QString &reason)
{
    const HANDLE handle = ::CreateFileW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {Failure::Broken, reason};
    char byte = 0;
    DWORD count = 0;
    LARGE_INTEGER at;
    at.QuadPart = offset;
    const bool read = ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
                      ::ReadFile(handle, &byte, 1, &count, nullptr);
    const DWORD code = read ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(handle);
    if (!read && failureOfSystemError(int(code)) == Failure::Held)
        return {Failure::Held, qt_error_string(int(code))};
    return {Failure::Broken, reason};
}

BytesRead readRegularFile(const QString &path, const ReadProgress &progress)
{
    BytesRead result;
    auto fail = [&](Failure kind, const QString &reason) {
        result.error = failure(path, reason);
        result.failure = kind;
        return result;
    };
    const QFileInfo info(path);
    // Windows' words: a folder, as Explorer names it.
    if (info.isDir())
        return fail(Failure::NotAFile, QStringLiteral("It is a folder, not a file."));
    if (info.exists() && !info.isFile())
        return fail(Failure::NotAFile, QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = file.errorString();
        return fail(openFailureOf(path), reason);
    }
    const qsizetype size = file.size(); // what is read: the file as it was when opened
    if (size > MaxBytes) {              // only a UTF-16 file may be larger: its mark tells
        const bool utf16 = isUtf16(file.peek(2));
        if (size > fileLimit(utf16))
            return fail(Failure::TooLarge, tooLargeReason(size, utf16));
    }
    if (progress)
        progress(0, size);
    QByteArray bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        return fail(Failure::OutOfMemory, outOfMemoryReason(size));
    }
    qsizetype used = 0;
    while (used < size) {
        const qint64 count = file.read(bytes.data() + used, std::min(size - used, Part));
        // Opened, and then the disk or the share failed, or another program locked the bytes.
        if (count < 0) {
            const Problem problem = readFailureOf(path, used, file.errorString());
            return fail(problem.kind, problem.reason);
        }
        if (count == 0) // the file was cut short meanwhile
            break;
        used += count;
        if (progress)
            progress(used, size);
    }
    bytes.truncate(used);
    result.bytes = std::move(bytes);
    return result;
}

#endif

} // namespace

QString fixedPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\VBFiles\\VProg1\\Shoes.Txt");
#else
    return QStringLiteral("/VBFiles/VProg1/Shoes.Txt");
#endif
}

QString resolvePath(const QString &path, QString *reason)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return QDir::toNativeSeparators(path);

    const QString normal = QDir::fromNativeSeparators(path);
    QStringList components = normal.split(u'/');
    QString resolved;
    if (normal.startsWith(u'/')) {
        resolved = QStringLiteral("/");
    } else if (components.first().endsWith(u':')) { // a drive, "C:"
        resolved = components.takeFirst() + u'/';
    }
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString &component = components.at(i);
        if (component.isEmpty())
            continue;
        const QString exact = joined(resolved, component);
        if (QFileInfo::exists(exact)) {
            resolved = exact;
            continue;
        }
        QString why;
        const QStringList matches = caseInsensitiveMatches(resolved, component, why);
        if (matches.size() == 1) {
            resolved = joined(resolved, matches.first());
            continue;
        }
        if (matches.size() > 1) {
            QStringList named;
            for (const QString &match : matches)
                named.append(u'"' + QDir::toNativeSeparators(joined(resolved, match)) + u'"');
            why = QStringLiteral("several files match without regard to case: %1")
                      .arg(named.join(QStringLiteral(", ")));
        }
        if (!why.isEmpty()) {
            if (reason)
                *reason = why;
            return QDir::toNativeSeparators(path);
        }
        // Nothing matches: what is there, and the rest as written, so that a failure names the
        // names on disk.
        for (const QString &rest : components.sliced(i)) {
            if (!rest.isEmpty())
                resolved = joined(resolved, rest);
        }
        return QDir::toNativeSeparators(resolved);
    }
    return QDir::toNativeSeparators(resolved);
}

namespace {

QString systemPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Where on the way to the path read the failure lies, for the kinds the way decides: the first
// name that is missing (a folder on the way, or the file), a file that stands where a folder
// should, or a link that leads nowhere, round in a loop or to a path too long.
void locate(BytesRead &read)
{
    const Failure kind = read.failure;
    const bool byTheWay = kind == Failure::Missing || kind == Failure::NotAFolder;
    if (!byTheWay && kind != Failure::LinkLoop && kind != Failure::NameTooLong)
        return;
    const QString path = QDir::fromNativeSeparators(read.path);
    QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    QString here;
    if (path.startsWith(u"//") && names.size() >= 2) { // a share's \\server\share is its root
        here = u"//"_s + names.takeFirst() + u'/';
        here += names.takeFirst() + u'/';
    } else if (path.startsWith(u'/')) {
        here = u"/"_s;
    } else if (!names.isEmpty() && names.first().endsWith(u':')) { // a drive, "C:"
        here = names.takeFirst() + u'/';
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        here += names[i];
        const QFileInfo info(here);
        const bool last = i == names.size() - 1;
        if (info.isSymbolicLink() && !info.exists()) {
            read.at = systemPath(here);
            if (byTheWay) {
                read.failure = Failure::DeadLink;
                read.target = systemPath(info.symLinkTarget());
            }
            return;
        }
        if (!info.exists()) {
            read.at = systemPath(here);
            if (byTheWay)
                read.failure = last ? Failure::Missing : Failure::NoFolder;
            return;
        }
        if (!last && !info.isDir()) {
            read.at = systemPath(here);
            if (byTheWay)
                read.failure = Failure::NotAFolder;
            return;
        }
        here += u'/';
    }
}

} // namespace

BytesRead readBytes(const QString &path, const ReadProgress &progress)
{
    QString unmatched;
    const QString resolved = resolvePath(path, &unmatched);
    if (!unmatched.isEmpty()) {
        BytesRead read;
        read.path = path;
        read.error = failure(path, unmatched);
        read.failure =
            unmatched.startsWith(u"Permission denied") ? Failure::Denied : Failure::Ambiguous;
        return read;
    }
    BytesRead read = readRegularFile(resolved, progress);
    read.path = resolved;
    if (!read.ok()) {
        locate(read);
        return read;
    }
    const qsizetype size = read.bytes.size();
    if (const qsizetype mark = unreadTextAt(read.bytes); mark >= 0)
        read.warning = QStringLiteral("The brand catalogue \"%1\" ends at the end-of-file mark "
                                      "(0x1A) at byte %2: the text after it is not read")
                           .arg(QDir::toNativeSeparators(resolved))
                           .arg(mark);
    // Counted before it is converted: a file refused takes no room for the converted bytes.
    if (isUtf16(read.bytes)) {
        if (const qsizetype converted = readableSize(read.bytes); converted > MaxBytes) {
            read.error = failure(resolved, convertedTooLargeReason(converted));
            read.failure = Failure::TooLarge;
            read.bytes = QByteArray();
            return read;
        }
    }
    try {
        read.bytes = readableBytes(std::move(read.bytes));
    } catch (const std::bad_alloc &) {
        read.bytes = QByteArray();
        read.error = outOfMemoryError(resolved, size);
        read.failure = Failure::OutOfMemory;
        return read;
    }
    if (const qsizetype brands = brandsIn(read.bytes); brands > MaxBrands) {
        read.error = failure(resolved, QStringLiteral("too many brands (%1; a catalogue holds at "
                                                      "most %2)")
                                           .arg(brands)
                                           .arg(MaxBrands));
        read.failure = Failure::TooLarge;
        read.bytes = QByteArray();
    }
    return read;
}

Failure failureOfSystemError(int code)
{
#ifdef Q_OS_WIN
    switch (DWORD(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: // which part of the path is missing, locate() tells
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
        return Failure::Missing;
    case ERROR_DIRECTORY:
        return Failure::NotAFolder;
    case ERROR_CANT_RESOLVE_FILENAME:
        return Failure::LinkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
        return Failure::NameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
        return Failure::Denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Failure::Held;
    case ERROR_TOO_MANY_OPEN_FILES:
        return Failure::TooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return Failure::OutOfMemory;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_NETPATH:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NET_NAME:
    case ERROR_SEM_TIMEOUT:
    case ERROR_IO_DEVICE:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_CONNECTION_ABORTED:
        return Failure::Unreachable;
    default:
        return Failure::Other;
    }
#else
    switch (code) {
    case ENOENT: // which part of the path is missing, locate() tells
        return Failure::Missing;
    case ENOTDIR:
        return Failure::NotAFolder;
    case ELOOP:
        return Failure::LinkLoop;
    case ENAMETOOLONG:
        return Failure::NameTooLong;
    case EACCES:
    case EPERM:
        return Failure::Denied;
    case EBUSY:
    case ETXTBSY:
        return Failure::Held;
    case EMFILE:
    case ENFILE:
        return Failure::TooManyFiles;
    case ENOMEM:
        return Failure::OutOfMemory;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ETIMEDOUT:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return Failure::Unreachable;
    default:
        return Failure::Other;
    }
#endif
}

QString outOfMemoryError(const QString &path, qsizetype size)
{
    return failure(path, outOfMemoryReason(size));
}

QString cancelledError(const QString &path)
{
    return failure(path, QStringLiteral("reading was cancelled"));
}

} // namespace shoeshop::catalogue
