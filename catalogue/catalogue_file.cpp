#include "catalogue/catalogue_file.h"
#include "catalogue/fresh_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace shoeshop::catalogue {

namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read the brand catalogue \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString joined(const QString &directory, const QString &name)
{
    if (directory.isEmpty())
        return name;
    if (directory.endsWith(u'/'))
        return directory + name;
    return directory + u'/' + name;
}

// The one entry of `directory` whose name equals `name` without regard to case, or an empty
// string when there is none or more than one.
QString uniqueCaseInsensitiveMatch(const QString &directory, const QString &name)
{
    const QDir dir(directory.isEmpty() ? QStringLiteral(".") : directory);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QString match;
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!match.isEmpty())
            return QString();
        match = candidate;
    }
    return match;
}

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

// Anything but a directory or a regular file is refused before it is opened: opening a named
// pipe or a device can block or have side effects. O_NONBLOCK guards the moment between the
// check and the open, and fstat checks again what was opened.
BytesRead readRegularFile(const QString &path)
{
    BytesRead result;
    const QByteArray name = QFile::encodeName(path);
    auto fail = [&](const QString &reason) {
        result.error = failure(path, reason);
        return result;
    };

    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return fail(qt_error_string(errno));
    if (S_ISDIR(info.st_mode))
        return fail(qt_error_string(EISDIR));
    if (!S_ISREG(info.st_mode))
        return fail(notRegularReason(info.st_mode));

    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(qt_error_string(errno));

    QString reason;
    QByteArray bytes;
    if (::fstat(fd, &info) != 0) {
        reason = qt_error_string(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = qt_error_string(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        reason = notRegularReason(info.st_mode);
    } else {
        // One byte more than the size lets the read that meets the end land in the same
        // buffer. The size is only a hint: the file may grow or shrink while it is read, and
        // some files (in /proc, say) report no size at all.
        bytes.resize(qsizetype(info.st_size) + 1);
        prepareForFilling(bytes.data(), size_t(bytes.size()));
        qsizetype used = 0;
        for (;;) {
            if (used == bytes.size())
                bytes.resize(std::max<qsizetype>(bytes.size() * 2, qsizetype(64) << 10));
            const size_t chunk = size_t(std::min<qsizetype>(bytes.size() - used, INT_MAX));
            const ssize_t count = ::read(fd, bytes.data() + used, chunk);
            if (count > 0) {
                used += count;
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                reason = qt_error_string(errno);
                break;
            }
        }
        bytes.resize(used);
    }
    ::close(fd); // a read-only descriptor loses nothing when its close fails
    if (!reason.isEmpty())
        return fail(reason);
    result.bytes = std::move(bytes);
    return result;
}

#else

BytesRead readRegularFile(const QString &path)
{
    BytesRead result;
    const QFileInfo info(path);
    if (info.isDir()) {
        result.error = failure(path, QStringLiteral("Is a directory"));
        return result;
    }
    if (info.exists() && !info.isFile()) {
        result.error = failure(path, QStringLiteral("not a regular file"));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = failure(path, file.errorString());
        return result;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = failure(path, file.errorString());
        return result;
    }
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

QString resolvePath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    const QString normal = QDir::fromNativeSeparators(path);
    QStringList components = normal.split(u'/');
    QString resolved;
    if (normal.startsWith(u'/')) {
        resolved = QStringLiteral("/");
    } else if (components.first().endsWith(u':')) { // a drive, "C:"
        resolved = components.takeFirst() + u'/';
    }
    for (const QString &component : std::as_const(components)) {
        if (component.isEmpty())
            continue;
        const QString exact = joined(resolved, component);
        if (QFileInfo::exists(exact)) {
            resolved = exact;
            continue;
        }
        const QString match = uniqueCaseInsensitiveMatch(resolved, component);
        if (match.isEmpty())
            return path;
        resolved = joined(resolved, match);
    }
    return QDir::toNativeSeparators(resolved);
}

BytesRead readBytes(const QString &path)
{
    return readRegularFile(resolvePath(path));
}

ReadResult readFile(const QString &path)
{
    BytesRead read = readBytes(path);
    ReadResult result;
    result.error = std::move(read.error);
    if (result.ok())
        result.catalogue = parse(std::move(read.bytes));
    return result;
}

} // namespace shoeshop::catalogue
