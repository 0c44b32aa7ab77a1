/*
 * Checks how a brand catalogue is turned from bytes into fields and how a read that fails is
 * explained. The parsing tests work in memory: readableBytes prepares a file's bytes, FieldReader
 * yields offsets and sizes into them, and decode turns each slice into text. The file tests first
 * lay files, folders, links, pipes or sockets in a temporary directory, then call readBytes and
 * compare its bytes, error, failure kind, places and warning. The offsets of an Entry mean
 * something only against the buffer they were read from, so the helpers keep that buffer in hand
 * while they slice it. Data slots fill the tables and their test slots run once a row.
 */
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "unprivileged.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace shoeshop::catalogue;
using namespace Qt::StringLiterals;

namespace {

// Writes each UTF-16 code unit low byte first, so U+00E9 becomes E9 00 and a character beyond
// U+FFFF becomes its two surrogates, four bytes in all. No byte-order mark is added: rows put FF
// FE in front themselves, which lets them join several converted pieces without a mark in the
// middle.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// The high byte goes first here, so U+20AC becomes 20 AC. As with the little-endian helper, the
// caller supplies the mark, FE FF in this order.
QByteArray utf16be(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}

} // namespace

namespace {

// What a readFile row lays out in its temporary directory before reading.
enum class Kind { File, Directory, Fifo, Socket, Unreadable, Symlink };

// An aggregate, so that rows can write a node in braces, such as {shoes, Kind::Symlink,
// "../../real.txt"_ba}. The order of the members is therefore part of how the tables are written.
struct Node
{
    QString path; // relative to the temporary directory
    Kind kind = Kind::File;
    // A link's target is stored as written and is followed from the link's own folder:
    // "../../real.txt" in VBFiles/VProg1 leads to real.txt in the temporary directory.
    // Directories, pipes and sockets ignore this member.
    QByteArray content; // a file's bytes; a symlink's target
};

Node file(const QString &path, const QByteArray &content = {})
{
    return {path, Kind::File, content};
}

// For kinds that need no content. With Kind::Unreadable it lays an empty file, which is enough
// where the open itself is to be refused.
Node node(const QString &path, Kind kind)
{
    return {path, kind, {}};
}

// Every field of the bytes, read as start-up reads them.
QList<Entry> entriesOf(QByteArrayView bytes)
{
    // atEnd is asked before each next, so input with no field gives an empty list. The entries
    // hold positions and no bytes: they are to be applied to the same bytes that were passed in.
    QList<Entry> entries;
    FieldReader reader(bytes);
    while (!reader.atEnd())
        entries.append(reader.next());
    return entries;
}

// Gives the raw bytes of the fields, undecoded, so that a test can compare what was read without
// the choice of encoding playing a part.
QList<QByteArray> slices(const QByteArray &bytes)
{
    QList<QByteArray> list;
    for (const Entry entry : entriesOf(bytes))
        list.append(bytes.sliced(entry.offset, entry.size));
    return list;
}

// A file's fields as the list shows them.
QStringList texts(const QByteArray &file)
{
    // The fields must be read from, and cut out of, the converted buffer and not the file: UTF-16
    // input changes length on its way to UTF-8, so offsets into one do not fit the other.
    const QByteArray bytes = readableBytes(file);
    QStringList list;
    for (const Entry entry : entriesOf(bytes))
        list.append(decode(QByteArrayView(bytes).sliced(entry.offset, entry.size)));
    return list;
}

// A slice never reaches outside the buffer, and slices follow one another in file order.
bool slicesAreInOrderInsideTheBuffer(const QByteArray &bytes)
{
    // An entry may start exactly where the one before ended, but not earlier. The size is compared
    // with what remains after the offset, which avoids a sum that could overflow. In the 17 bytes
    // of `  Nike , "Puma"` with CR LF, the entry {10, 4} passes because 10 is not below the
    // previous end, 6, and 4 is not above 17 - 10 = 7.
    qsizetype previousEnd = 0;
    for (const Entry entry : entriesOf(bytes)) {
        if (entry.offset < previousEnd || entry.size > bytes.size() - entry.offset)
            return false;
        previousEnd = entry.offset + entry.size;
    }
    return true;
}

// Runs through A to Z again and again, with no comma, quote, blank or line end, so the result is
// one field however large. The changing letters make a lost or shifted part show in a comparison,
// unless the shift is a multiple of 26, where a run of one letter would hide it.
QByteArray largeField(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char('A' + i % 26);
    return bytes;
}

// A read together with whether it outlasted the wait. The result is filled in either case, so
// blocked has to be looked at before the result is judged.
struct TimedRead
{
    BytesRead result;
    bool blocked = false;
};

// Reads on another thread so that a read that blocks (on a named pipe, say) fails the test
// instead of hanging it.
TimedRead readPromptly(const QString &path)
{
    // The path is captured by copy, so the reading thread does not lean on the caller's string. A
    // future from std::async waits for its thread when destroyed, which is why a stuck reader must
    // be released below: returning early would hang all the same.
    auto reading = std::async(std::launch::async, [path] { return readBytes(path); });
    TimedRead timed;
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        timed.blocked = true;
#ifdef Q_OS_UNIX
        // A writer that comes and goes lets a reader stuck in open() or read() on a pipe go.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open does not wait for a reader but fails when the pipe has none, so
        // there may be no descriptor to close. Closing the one that was opened gives the waiting
        // reader an end of file.
        if (fd >= 0)
            ::close(fd);
#endif
    }
    // Waits for the reader to finish, also after a timeout, so no thread is still using the
    // temporary directory when the test removes it.
    timed.result = reading.get();
    return timed;
}

// Makes one node under the root and reports whether that worked; callers stop the row on false,
// naming the node's path, so a broken layout is not mistaken for a result of the reading. Nodes
// are laid in list order.
bool lay(const QDir &root, const Node &item)
{
    const QString path = root.filePath(item.path);
    // Folders on the way are made first, so a row names only the node it cares about. For a bare
    // name such as "s" the parent is "." and nothing new is made.
    if (!root.mkpath(QFileInfo(item.path).path()))
        return false;
    switch (item.kind) {
    case Kind::File:
    case Kind::Unreadable: {
        QFile out(path);
        // A short write counts as a failure too, which matters for the rows of exact size: a file
        // some bytes short would fall on the other side of a limit.
        if (!out.open(QIODevice::WriteOnly) || out.write(item.content) != item.content.size())
            return false;
        // write() may have left bytes in QFile's buffer. Closing puts them in the file before its
        // permissions are taken away.
        out.close();
        return item.kind == Kind::File ||
               out.setPermissions(QFileDevice::Permissions()); // mode 000
    }
    case Kind::Directory:
        // Here the last component becomes a folder as well, where the call above stops at its
        // parent. That is how a folder named Shoes.Txt is made.
        return root.mkpath(item.path);
    case Kind::Symlink:
        // The target need not exist for the link to be made, which is what allows dead links and a
        // link to itself to be laid.
        return QFile::link(QString::fromUtf8(item.content), path);
    case Kind::Fifo:
#ifdef Q_OS_UNIX
        // The owner may read the pipe, so a refusal to read it comes from its kind and not from
        // its permissions.
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
        return false;
#endif
    case Kind::Socket: {
#ifdef Q_OS_UNIX
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a small fixed array. A name that fills it exactly is turned down as well,
        // because the zero left behind the copied name by the initialisation of address ends the
        // string.
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // The node that bind made stays on disk after the descriptor is closed, and the node is
        // what the rows need: nothing has to listen on it.
        if (fd >= 0)
            ::close(fd);
        return bound;
#else
        return false;
#endif
    }
    }
    // Each Kind returns inside the switch, so this is reached only by a value outside them. A new
    // Kind without a case of its own would make its rows fail here as not laid.
    return false;
}

// A path that matches names on disk only without regard to case: Windows matches it itself and
// opens it as written; elsewhere it is resolved to the names on disk.
QString resolvedHere([[maybe_unused]] const QString &asWritten,
                     [[maybe_unused]] const QString &onDisk)
{
#ifdef Q_OS_WIN
    return asWritten;
#else
    return onDisk;
#endif
}

} // namespace

// Lets a QList<Node> travel through QTest's tables, which store values by meta-type. The macro
// specialises a template, so it has to stand at global scope, after Node is complete and before
// the first column that uses it.
Q_DECLARE_METATYPE(Node)

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a slot with its table by name: the slot ending in _data runs first and fills the
    // rows, then the slot without the ending runs once for each. Renaming one of a pair without
    // the other parts them.
    void parsesFieldsByTheFileRules_data();
    void parsesFieldsByTheFileRules();
    void entriesSliceTheBufferWithoutCopying();
    void textLeftAfterTheEndMarkIsFound_data();
    void textLeftAfterTheEndMarkIsFound();
    void windows1252MapsEveryByte();
    void fixedPathIsTheCataloguePath();
    void readFileReadsOrExplains_data();
    void readFileReadsOrExplains();
    void readFileReadsAFileThatReportsNoSize();
    void everyFailureHasItsKind_data();
    void everyFailureHasItsKind();
    void aLockedCatalogueIsHeldByAnotherProgram();
    void systemErrorsHaveTheirKind_data();
    void systemErrorsHaveTheirKind();
    void progressMovesAsThePartsCome();
    void textAfterTheEndMarkIsNamedInAWarning();
};

// Each row gives a file's raw bytes and the texts expected of it after conversion, splitting and
// decoding. An empty string in the expected list is an entry of its own, as opposed to an empty
// list, which means no entry at all.
void TestCatalogue::parsesFieldsByTheFileRules_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    // Line ends
    QTest::newRow("three lines with CR LF, the last too: no empty fourth entry")
        << "Nike\r\nAdidas\r\nPuma\r\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s, u"Puma"_s};
    QTest::newRow("LF alone ends a field")
        << "Nike\nAdidas\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("CR alone ends a field")
        << "Nike\rAdidas\r"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("mixed line ends")
        << "A\r\nB\nC\rD"_ba << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    // Only CR followed by LF is taken as one line end. Here LF ends A, and the CR after it ends a
    // second line with nothing on it.
    QTest::newRow("LF CR is two line ends and the blank line between adds nothing")
        << "A\n\rB"_ba << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("CR then CR LF: the blank line between adds nothing")
        << "A\r\r\nB"_ba << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("two fields on a line, the left one first")
        << "Nike,Adidas\r\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("last field without a line end is a field")
        << "Nike\r\nAdidas"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("one field, no line end") << "Nike"_ba << QStringList{u"Nike"_s};

    // Blanks and blank lines
    QTest::newRow("leading spaces are not part of a field")
        << "   Nike\r\n"_ba << QStringList{u"Nike"_s};
    QTest::newRow("leading tabs are not part of a field")
        << "\t \tNike"_ba << QStringList{u"Nike"_s};
    QTest::newRow("leading spaces after a comma are not part of a field")
        << "Nike,  Adidas"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("trailing spaces and tabs of an unquoted field are dropped")
        << "Nike \t ,Adidas\t\r\nPuma  "_ba << QStringList{u"Nike"_s, u"Adidas"_s, u"Puma"_s};
    QTest::newRow("inner spaces are kept")
        << "  New  Balance  \r\n"_ba << QStringList{u"New  Balance"_s};
    QTest::newRow("blank lines add nothing")
        << "\r\nNike\r\n\r\n\r\nAdidas\r\n\r\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("a line of spaces and tabs adds nothing")
        << "Nike\r\n  \t \r\nAdidas"_ba << QStringList{u"Nike"_s, u"Adidas"_s};
    QTest::newRow("spaces and blank lines after the last field add nothing")
        << "Nike\r\n   \r\n\r\n  "_ba << QStringList{u"Nike"_s};
    QTest::newRow("only blank lines hold no field") << "\r\n\n\r  \t\r\n"_ba << QStringList{};

    // Empty fields
    QTest::newRow("an empty field between two commas is an empty entry")
        << "A,,B"_ba << QStringList{u"A"_s, u""_s, u"B"_s};
    QTest::newRow("a blank field between two commas is an empty entry")
        << "A,  \t,B"_ba << QStringList{u"A"_s, u""_s, u"B"_s};
    QTest::newRow("a comma at the end of a line adds an empty entry")
        << "A,\r\nB"_ba << QStringList{u"A"_s, u""_s, u"B"_s};
    QTest::newRow("a comma at the end of the file adds an empty entry")
        << "A,"_ba << QStringList{u"A"_s, u""_s};
    QTest::newRow("a comma and blanks at the end of the file add an empty entry")
        << "A,  "_ba << QStringList{u"A"_s, u""_s};
    // A comma both ends one field and opens the next, so a line with n commas holds n + 1 fields,
    // even if all are empty. The line end alone would have been a blank line and added nothing.
    QTest::newRow("a line of one comma is two empty entries")
        << ",\r\n"_ba << QStringList{u""_s, u""_s};
    QTest::newRow("a comma first on a line ends an empty field")
        << "  ,A"_ba << QStringList{u""_s, u"A"_s};

    // Quotes
    QTest::newRow("a quoted field loses its quotes") << "\"Nike\"\r\n"_ba << QStringList{u"Nike"_s};
    QTest::newRow("a comma between quotes belongs to the entry")
        << "\"Nike, Inc.\",Puma"_ba << QStringList{u"Nike, Inc."_s, u"Puma"_s};
    QTest::newRow("spaces between quotes are kept")
        << "  \"  Nike \t\"  ,B"_ba << QStringList{u"  Nike \t"_s, u"B"_s};
    QTest::newRow("a quoted field after a comma")
        << "A, \"B,C\""_ba << QStringList{u"A"_s, u"B,C"_s};
    QTest::newRow("two quotes are an empty entry") << "\"\""_ba << QStringList{u""_s};
    QTest::newRow("a line of two quotes is an empty entry, not a blank line")
        << "A\r\n\"\"\r\nB"_ba << QStringList{u"A"_s, u""_s, u"B"_s};
    QTest::newRow("text after the closing quote is dropped")
        << "\"Nike\" Air,Puma"_ba << QStringList{u"Nike"_s, u"Puma"_s};
    // The field is over at the second quote. What follows it up to the comma, `ke"`, is skipped,
    // and the quote in it does not open a new quoted part: otherwise the comma would be swallowed
    // and Puma lost.
    QTest::newRow("a quote after the closing quote is dropped with its text")
        << "\"Ni\"ke\",Puma"_ba << QStringList{u"Ni"_s, u"Puma"_s};
    // The comma still belongs to the open quoted field, but the line end does not, so one
    // forgotten quote costs no more than its own line and Puma is read as usual.
    QTest::newRow("a missing closing quote stops at the line end")
        << "\"Nike, Inc.\r\nPuma\r\n"_ba << QStringList{u"Nike, Inc."_s, u"Puma"_s};
    QTest::newRow("a missing closing quote stops at LF")
        << "\"Nike\nPuma"_ba << QStringList{u"Nike"_s, u"Puma"_s};
    QTest::newRow("a missing closing quote stops at the file end, blanks kept")
        << "\"Nike  "_ba << QStringList{u"Nike  "_s};
    QTest::newRow("a quote inside an unquoted field is text")
        << "Nike \"Air\" Max"_ba << QStringList{u"Nike \"Air\" Max"_s};
    QTest::newRow("closing quote then the line end")
        << "\"A\"\r\n\"B\""_ba << QStringList{u"A"_s, u"B"_s};

    // End-of-text control character
    QTest::newRow("end-of-text after the last line adds nothing")
        << "Nike\r\nPuma\r\n\x1A"_ba << QStringList{u"Nike"_s, u"Puma"_s};
    // The literal is split after \x1A because a hex escape takes in all the hex digits that
    // follow: the A and d of Adidas would become part of the escape. The same splits appear in
    // other rows wherever such a letter comes next.
    QTest::newRow("nothing after end-of-text is read") << "Nike\x1A"
                                                          "Adidas\r\nPuma"_ba
                                                       << QStringList{u"Nike"_s};
    QTest::newRow("end-of-text ends a quoted field") << "\"Ni\x1Ake\""_ba << QStringList{u"Ni"_s};
    QTest::newRow("end-of-text first: no field") << "\x1ANike"_ba << QStringList{};
    // Were the encoding judged from the whole file, the FF would make it invalid UTF-8 and C3 A9
    // would read as two Windows-1252 characters. The text stops at the mark, so C3 A9 is still é.
    QTest::newRow("bytes after end-of-text do not choose the encoding")
        << "Caf\xC3\xA9\x1A\xFF"_ba << QStringList{u"Café"_s};

    // Text encoding
    QTest::newRow("an empty file holds no field") << ""_ba << QStringList{};
    QTest::newRow("valid UTF-8 is UTF-8") << "Caf\xC3\xA9,\xE2\x82\xAC uro,\xF0\x9F\x91\x9F"_ba
                                          << QStringList{u"Café"_s, u"€ uro"_s, u"\U0001F45F"_s};
    QTest::newRow("UTF-8 after a long ASCII run")
        << "abcdefghijklmnopqrstuvwxyz0123\xC3\xA9xyz"_ba
        << QStringList{u"abcdefghijklmnopqrstuvwxyz0123éxyz"_s};
    QTest::newRow("a UTF-8 byte-order mark is dropped")
        << "\xEF\xBB\xBFNike,Puma"_ba << QStringList{u"Nike"_s, u"Puma"_s};
    QTest::newRow("a byte-order mark before a quoted field")
        << "\xEF\xBB\xBF\"A,B\""_ba << QStringList{u"A,B"_s};
    // The mark is dropped only at the start of the file. The same three bytes at the start of a
    // later field stay as U+FEFF, and a field made of nothing else is not empty.
    QTest::newRow("a U+FEFF that starts a later field is text")
        << "A\r\n\xEF\xBB\xBF"
           "B,\xEF\xBB\xBF"_ba
        << QStringList{u"A"_s, u"\uFEFFB"_s, u"\uFEFF"_s};
    QTest::newRow("a byte-order mark alone holds no field") << "\xEF\xBB\xBF"_ba << QStringList{};
    QTest::newRow("curly quotes in UTF-8 are text, not quotes")
        << "\xE2\x80\x9CNike\xE2\x80\x9D, Inc"_ba << QStringList{u"“Nike”"_s, u"Inc"_s};
    QTest::newRow("a field of invalid UTF-8 is Windows-1252: 0x80 the euro sign, 0x93 0x94 quotes")
        << "Caf\xE9\r\n\x80 9\r\n\x93Nike\x94"_ba << QStringList{u"Café"_s, u"€ 9"_s, u"“Nike”"_s};
    // C3 A9 is valid UTF-8 and gives é. The lone E9 announces a longer sequence that the comma
    // cuts off, so that field alone falls back to Windows-1252, where E9 is é as well. The third
    // field is judged afresh.
    QTest::newRow("each field has its own encoding: one Windows-1252 field stays alone")
        << "Caf\xC3\xA9\r\n\xE9,\xC3\xA9"_ba << QStringList{u"Café"_s, u"é"_s, u"é"_s};
    QTest::newRow("Windows-1252 undefined bytes are the C1 controls of the same value")
        << "\x81\x8D\x8F\x90\x9D"_ba << QStringList{u"\u0081\u008D\u008F\u0090\u009D"_s};
    QTest::newRow("Windows-1252 around the table: 0x7F 0x9F 0xA0 0xFF")
        << "\x7F\x9F\xA0\xFF"_ba << QStringList{u"\u007F\u0178\u00A0\u00FF"_s};
    // C0 AF would be a two-byte spelling of "/", which UTF-8 forbids. The field falls back to
    // Windows-1252, where the bytes are À and ¯.
    QTest::newRow("an overlong UTF-8 form is not UTF-8") << "\xC0\xAF"_ba << QStringList{u"À¯"_s};
    // The bytes would spell U+D800, half of a surrogate pair, which UTF-8 may not hold. One by one
    // in Windows-1252 they are í, a no-break space and the euro sign.
    QTest::newRow("a UTF-8 surrogate is not UTF-8")
        << "\xED\xA0\x80"_ba << QStringList{u"í\u00A0€"_s};
    // The sequence would stand for U+110000, one past the last code point, so its four bytes are
    // read one by one.
    QTest::newRow("a code point above U+10FFFF is not UTF-8")
        << "\xF4\x90\x80\x80"_ba << QStringList{u"ô\u0090€€"_s};
    QTest::newRow("a UTF-8 sequence cut by the file end is not UTF-8")
        << "Caf\xC3"_ba << QStringList{u"CafÃ"_s};
    QTest::newRow("a UTF-8 sequence cut by a separator is not UTF-8")
        << "Caf\xC3,x"_ba << QStringList{u"CafÃ"_s, u"x"_s};
    // The mark goes before the encoding of the first field is chosen. Left in place, it would fall
    // back together with the E9 and show as three stray characters before Café.
    QTest::newRow("a byte-order mark is dropped in Windows-1252 too") << "\xEF\xBB\xBF"
                                                                         "Caf\xE9"_ba
                                                                      << QStringList{u"Café"_s};

    // UTF-16, known by its byte-order mark
    QTest::newRow("UTF-16 little-endian, as Windows editors save \"Unicode\"")
        << "\xFF\xFE"_ba + utf16le(u"ADIDAS\r\nCaf\u00E9, \"A,B\"\r\n\U0001F45F\r\n"_s)
        << QStringList{u"ADIDAS"_s, u"Café"_s, u"A,B"_s, u"\U0001F45F"_s};
    QTest::newRow("UTF-16 big-endian") << "\xFE\xFF"_ba + utf16be(u"Nike,\u20AC\nPuma"_s)
                                       << QStringList{u"Nike"_s, u"€"_s, u"Puma"_s};
    QTest::newRow("UTF-16: blank lines, blanks and an empty field as in UTF-8")
        << "\xFF\xFE"_ba + utf16le(u"\r\n  A ,\t,B\r\n\r\n"_s)
        << QStringList{u"A"_s, u""_s, u"B"_s};
    QTest::newRow("UTF-16: U+001A ends the reading")
        << "\xFF\xFE"_ba + utf16le(u"A\r\nB\u001AC"_s) << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("UTF-16: a U+FEFF in a field is text")
        << "\xFF\xFE"_ba + utf16le(u"A,\uFEFFB"_s) << QStringList{u"A"_s, u"\uFEFFB"_s};
    // 00 D8 is the unit U+D800, and the comma after it is no second half, so it becomes U+FFFD
    // while the comma still separates. The last byte, 42, is half a unit and becomes U+FFFD too,
    // although alone it would be the letter B in ASCII.
    QTest::newRow("UTF-16: an unpaired surrogate and an odd last byte are U+FFFD")
        << "\xFF\xFE"_ba + utf16le(u"A"_s) + "\x00\xD8"_ba + utf16le(u",B"_s) + "\x42"_ba
        << QStringList{u"A\uFFFD"_s, u"B\uFFFD"_s};
    // The _s and _ba literals carry their length, so a NUL inside them is kept and does not end
    // the string. In big-endian form this text is 00 41 00 00 00 42, where only the middle pair is
    // a NUL character and the other zeros are high bytes.
    QTest::newRow("UTF-16 NUL units are characters")
        << "\xFE\xFF"_ba + utf16be(u"A\u0000B"_s) << QStringList{u"A\0B"_s};
    QTest::newRow("a byte-order mark alone holds no field") << "\xFF\xFE"_ba << QStringList{};
    QTest::newRow("0xFF 0xFE later in the file is no mark")
        << "A\xFF\xFE"_ba << QStringList{u"A\u00FF\u00FE"_s};

    // Data, never interpreted
    QTest::newRow("NUL bytes are ordinary characters")
        << "A\0B,\0\r\nC"_ba << QStringList{u"A\0B"_s, u"\0"_s, u"C"_s};
    QTest::newRow("NUL bytes in Windows-1252") << "\0\xE9\0"_ba << QStringList{u"\0é\0"_s};
    QTest::newRow("markup and entities are kept literally")
        << "<b>x</b>,&amp;\r\n"_ba << QStringList{u"<b>x</b>"_s, u"&amp;"_s};
    QTest::newRow("the same name twice gives two entries, in file order")
        << "Puma\r\nNike\r\nPuma\r\n"_ba << QStringList{u"Puma"_s, u"Nike"_s, u"Puma"_s};
    QTest::newRow("a long unquoted field, a long quoted one and text after its quote")
        << "abcdefghijklmnopqrstuvwxyz0123456789,\"abcdefghijklmnopqrstuvwxyz\"x,y"_ba
        << QStringList{u"abcdefghijklmnopqrstuvwxyz0123456789"_s, u"abcdefghijklmnopqrstuvwxyz"_s,
                       u"y"_s};
}

// The slices are checked before the texts, since cutting outside the buffer is not allowed. The
// comparison with an added line end leaves out UTF-16 input: there the two bytes 0D 0A would make
// a single unit and not a CR and an LF.
void TestCatalogue::parsesFieldsByTheFileRules()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);

    QVERIFY(slicesAreInOrderInsideTheBuffer(readableBytes(input)));
    QCOMPARE(texts(input), expected);
    // The end of the file ends a line, so one more line end never changes the entries.
    if (!input.startsWith("\xFF\xFE") && !input.startsWith("\xFE\xFF"))
        QCOMPARE(texts(input + "\r\n"_ba), expected);
}

void TestCatalogue::entriesSliceTheBufferWithoutCopying()
{
    const QByteArray input = "  Nike , \"Puma\"\r\n"_ba;
    // The same data pointer on both sides shows that bytes which need no conversion come back
    // sharing the buffer of the input. The input must not be changed before this comparison, as
    // that could detach it.
    QCOMPARE(readableBytes(input).constData(), input.constData());
    // Offsets count from the start of the buffer and leave out blanks and quotes: Nike begins
    // after two spaces, at 2, and Puma after the quote at 9, at 10. Both are four bytes long.
    const QList<Entry> expected{{2, 4}, {10, 4}};
    QCOMPARE(entriesOf(input), expected);
}

void TestCatalogue::textLeftAfterTheEndMarkIsFound_data()
{
    QTest::addColumn<QByteArray>("file");
    // What is expected is the place of the mark, not of the text after it: in "A", 0x1A, CR LF,
    // "B" that is 1, although B stands at 4.
    QTest::addColumn<qsizetype>("at"); // -1: nothing is left unread
    QTest::newRow("no mark") << "Nike\r\nPuma"_ba << qsizetype(-1);
    QTest::newRow("a mark at the end") << "Nike\r\n\x1A"_ba << qsizetype(-1);
    QTest::newRow("a mark padded with marks, blanks and line ends")
        << "Nike\x1A\x1A \t\r\n\x1A"_ba << qsizetype(-1);
    QTest::newRow("a brand after the mark") << "Nike\r\n\x1APuma"_ba << qsizetype(6);
    QTest::newRow("a brand after a line end after the mark") << "A\x1A\r\nB"_ba << qsizetype(1);
    // The byte-order mark takes bytes 0 and 1 and the A bytes 2 and 3, so the end mark is at 4.
    // The position is that in the file, before any conversion.
    QTest::newRow("UTF-16: the mark is a unit, counted in bytes")
        << "\xFF\xFE"_ba + utf16le(u"A\u001AB"_s) << qsizetype(4);
    QTest::newRow("UTF-16: blanks after the mark")
        << "\xFE\xFF"_ba + utf16be(u"A\u001A \r\n"_s) << qsizetype(-1);
    // In little-endian order U+011A is 1A 01 and U+1A00 is 00 1A, so the byte appears once in each
    // half of a unit. Only a whole unit of value 001A is the mark; a search byte by byte would
    // stop at 2.
    QTest::newRow("UTF-16: a 0x1A byte inside a unit is no mark")
        << "\xFF\xFE"_ba + utf16le(u"\u011A\u1A00B"_s) << qsizetype(-1);
}

void TestCatalogue::textLeftAfterTheEndMarkIsFound()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, at);
    // Takes the file's own bytes and not those of readableBytes, because the position is later
    // shown to a person as a place in the file.
    QCOMPARE(unreadTextAt(file), at);
}

void TestCatalogue::windows1252MapsEveryByte()
{
    // All 256 values in one array cannot be valid UTF-8, since 80 follows 7F with no lead byte, so
    // decode takes the whole array as Windows-1252. The array holds commas, line ends and 0x1A as
    // well: splitting at them is the reader's work, and decode passes them through.
    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QString text = decode(all);
    QCOMPARE(text.size(), 256);
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t unit = text.at(byte).unicode();
        // Outside 80 to 9F the code point equals the byte. Inside, a byte either maps to a
        // character from U+0100 up, as 80 does to U+20AC, or, being undefined, keeps its own
        // value, as 81 does. U+FFFD would mean that a byte was lost.
        if (byte < 0x80 || byte >= 0xA0)
            QCOMPARE(unit, char16_t(byte)); // as Latin-1
        else
            QVERIFY2(unit != 0xFFFD && (unit >= 0x100 || unit == byte),
                     qPrintable(QString::number(byte, 16)));
    }
    // The loop accepts any character from U+0100 up for these bytes, so a few are pinned here to
    // the exact characters they must give.
    QCOMPARE(decode("\x80\x85\x8A\x99"_ba), u"€…Š™"_s);
}

void TestCatalogue::fixedPathIsTheCataloguePath()
{
#ifdef Q_OS_WIN
    QCOMPARE(fixedPath(), u"C:\\VBFiles\\VProg1\\Shoes.Txt"_s);
#else
    QCOMPARE(fixedPath(), u"/VBFiles/VProg1/Shoes.Txt"_s);
#endif
}

void TestCatalogue::readFileReadsOrExplains_data()
{
    // The table is filled before a temporary directory exists. Paths are therefore relative, and a
    // reason that has to name a full path says {root}, which the test replaces once it knows the
    // directory.
    QTest::addColumn<QList<Node>>("layout");
    QTest::addColumn<QString>("path");     // read; relative to the temporary directory
    QTest::addColumn<QString>("resolved"); // what resolvePath makes of it
    QTest::addColumn<QString>("reason");   // empty when the read succeeds
    QTest::addColumn<QList<QByteArray>>("entries");

    const QString shoes = u"VBFiles/VProg1/Shoes.Txt"_s;
    // Each system's own words for the same reasons, in the system's language (Windows words
    // them otherwise than Wine does).
#ifdef Q_OS_WIN
    const QString noSuchFile = qt_error_string(ERROR_FILE_NOT_FOUND);
    const QString noSuchFolder = qt_error_string(ERROR_PATH_NOT_FOUND);
    const QString notAFolder = noSuchFolder;
    const QString aFolder = u"It is a folder, not a file."_s; // Windows calls them folders
#else
    const QString noSuchFile = u"No such file or directory"_s;
    // POSIX reports a missing file and a missing folder with one code, ENOENT, so the words are
    // the same here, while Windows has a code for each.
    const QString noSuchFolder = noSuchFile;
    const QString notAFolder = u"Not a directory"_s;
    const QString aFolder = u"Is a directory"_s;
#endif

    QTest::newRow("a file is read")
        << QList<Node>{file(shoes, "Nike\r\nPuma\r\n"_ba)} << shoes << shoes << QString()
        << QList<QByteArray>{"Nike"_ba, "Puma"_ba};
    QTest::newRow("an empty file is no error")
        << QList<Node>{file(shoes)} << shoes << shoes << QString() << QList<QByteArray>{};
    QTest::newRow("a missing file") << QList<Node>{node(u"VBFiles/VProg1"_s, Kind::Directory)}
                                    << shoes << shoes << noSuchFile << QList<QByteArray>{};
    QTest::newRow("a missing folder")
        << QList<Node>{} << shoes << shoes << noSuchFolder << QList<QByteArray>{};
    QTest::newRow("a missing directory on the way")
        << QList<Node>{file(u"VBFiles/Shoes.Txt"_s, "Nike"_ba)} << shoes << shoes << noSuchFolder
        << QList<QByteArray>{};
    QTest::newRow("a file where a directory should be")
        << QList<Node>{file(u"VBFiles"_s, "Nike"_ba)} << shoes << shoes << notAFolder
        << QList<QByteArray>{};
    QTest::newRow("a directory") << QList<Node>{node(shoes, Kind::Directory)} << shoes << shoes
                                 << aFolder << QList<QByteArray>{};
    QTest::newRow("every component matched without regard to case")
        << QList<Node>{file(u"vbfiles/VPROG1/shoes.txt"_s, "Nike"_ba)} << shoes
        << resolvedHere(shoes, u"vbfiles/VPROG1/shoes.txt"_s) << QString()
        << QList<QByteArray>{"Nike"_ba};
    QTest::newRow("a directory matched without regard to case is named in the error")
        << QList<Node>{node(u"vbfiles/vprog1/shoes.txt"_s, Kind::Directory)} << shoes
        << resolvedHere(shoes, u"vbfiles/vprog1/shoes.txt"_s) << aFolder << QList<QByteArray>{};

    // The limit counts the fields, by the rules above: blank lines add no brand, and a line may
    // hold several.
    QByteArray atTheLimit;
    // Collected beside the file's bytes, so that the test checks each name and its order and not
    // just the count.
    QList<QByteArray> brandsAtTheLimit;
    for (qsizetype i = 0; i < MaxBrands; ++i) {
        brandsAtTheLimit.append("BRAND "_ba + QByteArray::number(i));
        // After each hundredth brand come two lines with nothing to read, one empty and one of a
        // space and a tab. That makes 10200 lines for 10000 brands, so a limit that counted lines
        // would wrongly refuse the file.
        atTheLimit += brandsAtTheLimit.last() + (i % 100 == 0 ? "\r\n\r\n \t\r\n"_ba : "\r\n"_ba);
    }
    QTest::newRow("as many brands as a catalogue holds, among blank lines, are read")
        << QList<Node>{file(shoes, atTheLimit)} << shoes << shoes << QString() << brandsAtTheLimit;
    QByteArray overTheLimit;
    // Brand 0 has a line of its own and the rest stand in pairs, 1 with 2 and so on up to 9999
    // with 10000. The 10001 brands fill just 5001 lines, so a limit that counted lines would let
    // them through. The last one ends with a line end, as a comma there would add an empty entry.
    for (qsizetype i = 0; i < MaxBrands + 1; ++i)
        overTheLimit += "BRAND "_ba + QByteArray::number(i) + (i % 2 == 1 ? ","_ba : "\r\n"_ba);
    QTest::newRow("one brand more, two a line, is refused, naming the count and the limit")
        << QList<Node>{file(shoes, overTheLimit)} << shoes << shoes
        << u"too many brands (10001; a catalogue holds at most 10000)"_s << QList<QByteArray>{};

    // The six bytes held back are the two spaces before the field, the two after it and the CR LF.
    // With them the file is exactly MaxBytes long, so this row and the next one stand on either
    // side of the limit.
    const QByteArray large = largeField(MaxBytes - 6);
    QTest::newRow("a field as large as a catalogue holds is read whole")
        << QList<Node>{file(shoes, "  "_ba + large + "  \r\n"_ba)} << shoes << shoes << QString()
        << QList<QByteArray>{large};
    QTest::newRow("one byte more than a catalogue holds is refused")
        << QList<Node>{file(shoes, largeField(MaxBytes + 1))} << shoes << shoes
        << u"too large to read (10240001 bytes; a catalogue holds at most 10240000)"_s
        << QList<QByteArray>{};
    // A UTF-16 file counts as converted to UTF-8: each unit of two bytes takes three there, or
    // one.
    QTest::newRow("a UTF-16 file within the limit that is over it in UTF-8 is refused, naming its "
                  "converted size")
        << QList<Node>{file(shoes,
                            "\xFF\xFE"_ba + utf16le(u"\u4E00"_s).repeated((MaxBytes - 2) / 2))}
        << shoes << shoes
        << u"too large to read (15359997 bytes once converted from UTF-16 to UTF-8; a catalogue "
           "holds at most 10240000)"_s
        << QList<QByteArray>{};
    QByteArray wide;
    QList<QByteArray> wideBrands;
    // Each brand is padded to 598 bytes and takes 600 with its line end, so 10000 of them are
    // 6000000 bytes in UTF-8. In UTF-16 with its mark the file is 12000002 bytes, over MaxBytes,
    // and must still be read because the limit applies to the converted size.
    for (qsizetype i = 0; i < MaxBrands; ++i) {
        wideBrands.append(("BRAND "_ba + QByteArray::number(i)).leftJustified(598, 'W'));
        wide += wideBrands.last() + "\r\n"_ba;
    }
    QTest::newRow("brands within the limit in UTF-8 are read from UTF-16 twice the size")
        << QList<Node>{file(shoes, "\xFF\xFE"_ba + utf16le(QString::fromLatin1(wide)))} << shoes
        << shoes << QString() << wideBrands;
    // The mark's two bytes and MaxUtf16FileBytes - 1 more make a file one byte longer than
    // MaxUtf16FileBytes. The message can give only a lower bound for the converted size, as a unit
    // takes at least one byte in UTF-8.
    QTest::newRow("a UTF-16 file larger than any catalogue converts to is refused unread")
        << QList<Node>{file(shoes, "\xFE\xFF"_ba + QByteArray(MaxUtf16FileBytes - 1, 'N'))} << shoes
        << shoes
        << u"too large to read (20480003 bytes in UTF-16, at least 10240000 once converted to "
           "UTF-8; a catalogue holds at most 10240000)"_s
        << QList<QByteArray>{};

#ifdef Q_OS_UNIX
    // File kinds and modes that only POSIX systems have.
    // Root reads a file whatever its permissions, so this row is skipped when run as root.
    QTest::newRow("no read permission")
        << QList<Node>{{shoes, Kind::Unreadable, "Nike"_ba}} << shoes << shoes
        << u"Permission denied"_s << QList<QByteArray>{};
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A reader that opened it plainly would be caught by the time limit in
    // readPromptly.
    QTest::newRow("a named pipe is refused without blocking")
        << QList<Node>{node(shoes, Kind::Fifo)} << shoes << shoes
        << u"not a regular file (a named pipe)"_s << QList<QByteArray>{};
    // The name is a single letter at the top of the temporary directory because lay turns down a
    // path that does not fit in sun_path.
    QTest::newRow("a socket is refused")
        << QList<Node>{node(u"s"_s, Kind::Socket)} << u"s"_s << u"s"_s
        << u"not a regular file (a socket)"_s << QList<QByteArray>{};
    // Nothing is laid: the path is absolute, and the test uses such a path as it is.
    QTest::newRow("a device is refused")
        << QList<Node>{} << u"/dev/null"_s << u"/dev/null"_s
        << u"not a regular file (a character device)"_s << QList<QByteArray>{};
    QTest::newRow("a symbolic link to a file is read")
        << QList<Node>{file(u"real.txt"_s, "Nike"_ba), {shoes, Kind::Symlink, "../../real.txt"_ba}}
        << shoes << shoes << QString() << QList<QByteArray>{"Nike"_ba};

    // Names that differ only in case are different files where the file system tells them
    // apart, as Linux's do.
    QTest::newRow("the exact name wins over one that differs in case")
        << QList<Node>{file(shoes, "Exact"_ba), file(u"VBFiles/VProg1/SHOES.TXT"_s, "Other"_ba)}
        << shoes << shoes << QString() << QList<QByteArray>{"Exact"_ba};
    // The message gives SHOES.TXT first although it is laid second, so the names must come in a
    // fixed order and not in that of a directory listing, which may vary from one file system to
    // another. The resolved path stays as asked for, since neither file is chosen.
    QTest::newRow("two files that differ only in case match neither, and are named")
        << QList<Node>{file(u"vbfiles/VPROG1/shoes.txt"_s, "a"_ba),
                       file(u"vbfiles/VPROG1/SHOES.TXT"_s, "b"_ba)}
        << shoes << shoes
        << u"several files match without regard to case: \"{root}/vbfiles/VPROG1/SHOES.TXT\", "
           "\"{root}/vbfiles/VPROG1/shoes.txt\""_s
        << QList<QByteArray>{};
    // The match goes component by component and stops at the first one that is in doubt. The two
    // folders are therefore named, and not the files inside them, which have equal names.
    QTest::newRow("two directories that differ only in case match neither, and are named")
        << QList<Node>{file(u"vbfiles/VProg1/Shoes.Txt"_s, "a"_ba),
                       file(u"VBFILES/VProg1/Shoes.Txt"_s, "b"_ba)}
        << shoes << shoes
        << u"several files match without regard to case: \"{root}/VBFILES\", \"{root}/vbfiles\""_s
        << QList<QByteArray>{};
#endif
}

void TestCatalogue::readFileReadsOrExplains()
{
    QFETCH(QList<Node>, layout);
    QFETCH(QString, path);
    QFETCH(QString, resolved);
    QFETCH(QString, reason);
    QFETCH(QList<QByteArray>, entries);

#ifdef Q_OS_UNIX
    // Permissions do not hold root back, so for a privileged run a row with an unreadable file is
    // handed to runRowAsNobody. This comes before anything is laid, and the rest of the body is
    // not run here.
    for (const Node &item : layout) {
        if (item.kind == Kind::Unreadable && shoeshop::test::isPrivileged())
            return shoeshop::test::runRowAsNobody();
    }
#endif

    // Each row gets an empty directory of its own, removed with its content when the function
    // returns, also when a check fails and returns early.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir root(temporary.path());
    for (const Node &item : layout)
        QVERIFY2(lay(root, item), qPrintable(item.path));
    const QString fullPath = QDir::isAbsolutePath(path) ? path : root.filePath(path);
    const QString fullResolved =
        QDir::isAbsolutePath(resolved) ? resolved : root.filePath(resolved);
    reason.replace(u"{root}"_s, root.path());

    QCOMPARE(resolvePath(fullPath), QDir::toNativeSeparators(fullResolved));
    // Read on another thread with a time limit. Whether it blocked is checked before the rest,
    // since a result that came only after the pipe was released says nothing about the reading.
    const TimedRead read = readPromptly(fullPath);
    QVERIFY2(!read.blocked, "readFile blocked");
    if (reason.isEmpty()) {
        QCOMPARE(read.result.error, QString());
        QVERIFY(read.result.ok());
    } else {
        // Both places are filled by a single call of arg, so a "%2" that happened to be in the
        // path would stay text. Two calls in a row would replace it.
        QCOMPARE(read.result.error, u"Cannot read the brand catalogue \"%1\": %2"_s.arg(
                                        QDir::toNativeSeparators(fullResolved), reason));
        QVERIFY(!read.result.ok());
    }
    QVERIFY(slicesAreInOrderInsideTheBuffer(read.result.bytes));
    // Also run for rows that fail, where the expected list is empty: a refused read must not hand
    // over fields from a part of the file.
    QCOMPARE(slices(read.result.bytes), entries);
}

// Files in /proc report a size of 0 yet have content: the size from fstat is only a hint.
void TestCatalogue::readFileReadsAFileThatReportsNoSize()
{
#ifndef Q_OS_LINUX
    QSKIP("only Linux has files that report no size");
#endif
    const QString path = u"/proc/version"_s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("no /proc/version here");
    // readAll goes on to the end of the file whatever size it reports, so it serves as the measure
    // for readBytes. The content of /proc/version does not change while the system runs, which
    // makes two separate reads comparable.
    const QByteArray expected = file.readAll();
    QVERIFY(!expected.isEmpty());

    const BytesRead read = readBytes(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.bytes, expected);
    QVERIFY(!entriesOf(read.bytes).isEmpty());
}

// Each failure comes with its kind, which the advice a person is given follows: a file that is
// missing is to be made, one held by another program must never be copied over.
void TestCatalogue::everyFailureHasItsKind_data()
{
    QTest::addColumn<QList<Node>>("layout");
    // Stored as an int, so QTest needs to know nothing of the enum, and a failed comparison prints
    // both numbers.
    QTest::addColumn<int>("kind");       // Failure
    QTest::addColumn<QString>("at");     // where on the way, relative to the temporary directory
    QTest::addColumn<QString>("target"); // where the link there leads, relative to it too
    const QString shoes = u"VBFiles/VProg1/Shoes.Txt"_s;
    // Places not given stay empty, and the test then requires readBytes to leave them empty too. A
    // row without them therefore says that this failure names no place.
    const auto row = [](const char *name, const QList<Node> &layout, Failure kind,
                        const QString &at = {}, const QString &target = {}) {
        QTest::newRow(name) << layout << int(kind) << at << target;
    };
    row("read", {file(shoes, "Nike"_ba)}, Failure::None);
    row("a missing file", {node(u"VBFiles/VProg1"_s, Kind::Directory)}, Failure::Missing, shoes);
    // The place is the first folder that is missing, VBFiles, although VProg1 below it is missing
    // as well. In the next row VBFiles exists and the place moves one folder down.
    row("no folder at all", {}, Failure::NoFolder, u"VBFiles"_s);
    row("a missing folder on the way", {node(u"VBFiles"_s, Kind::Directory)}, Failure::NoFolder,
        u"VBFiles/VProg1"_s);
    // Named as it is on disk, so that the folder made is the one read.
    row("a missing folder under one of another case", {node(u"vbfiles"_s, Kind::Directory)},
        Failure::NoFolder, resolvedHere(u"VBFiles/VProg1"_s, u"vbfiles/VProg1"_s));
    row("a file where a folder should be", {file(u"VBFiles/VProg1"_s, "Nike"_ba)},
        Failure::NotAFolder, u"VBFiles/VProg1"_s);
    row("a folder where the file should be", {node(shoes, Kind::Directory)}, Failure::NotAFile);
    // As many commas as the limit allows brands make one field more than that, 10001 empty ones.
    // The file is only 10000 bytes, so it is the count and not the size that is refused.
    row("more brands than a catalogue holds", {file(shoes, QByteArray(MaxBrands, ','))},
        Failure::TooLarge);
    row("more bytes than a catalogue holds", {file(shoes, QByteArray(MaxBytes + 1, 'N'))},
        Failure::TooLarge);
#ifdef Q_OS_UNIX
    row("no right to read it", {node(shoes, Kind::Unreadable)}, Failure::Denied);
    row("a named pipe", {node(shoes, Kind::Fifo)}, Failure::NotAFile);
    row("two names that differ in case",
        {file(u"VBFiles/VProg1/shoes.txt"_s, "A"_ba), file(u"VBFiles/VProg1/SHOES.TXT"_s, "B"_ba)},
        Failure::Ambiguous);
    // The place is the link and the target is where it leads, worked out from the link's folder:
    // two steps up from VBFiles/VProg1 is the temporary directory. A plain missing file has the
    // same place but is Missing and has no target.
    row("the file a link to nothing", {{shoes, Kind::Symlink, "../../gone.txt"_ba}},
        Failure::DeadLink, shoes, u"gone.txt"_s);
    // The link stands for a folder on the way, so the place is the link itself and not the
    // catalogue file behind it, which cannot be looked for.
    row("a folder on the way a link to nothing",
        {{u"VBFiles"_s, Kind::Symlink, "share/VBFiles"_ba}}, Failure::DeadLink, u"VBFiles"_s,
        u"share/VBFiles"_s);
    row("a link to itself on the way", {{u"VBFiles/VProg1"_s, Kind::Symlink, "VProg1"_ba}},
        Failure::LinkLoop, u"VBFiles/VProg1"_s);
    // A single name of 300 characters is over the 255 bytes that the usual file systems allow for
    // one, though the path as a whole is short.
    row("a link to a path longer than the system takes",
        {{shoes, Kind::Symlink, "/"_ba + QByteArray(300, 'x')}}, Failure::NameTooLong, shoes);
#endif
#ifdef Q_OS_WIN
    // Held open, sharing with none, by a program of the test's own below.
    row("held by another program", {file(shoes, "Nike"_ba)}, Failure::Held);
#endif
}

void TestCatalogue::everyFailureHasItsKind()
{
    QFETCH(QList<Node>, layout);
    QFETCH(int, kind);
    QFETCH(QString, at);
    QFETCH(QString, target);
#ifdef Q_OS_UNIX
    for (const Node &item : layout) {
        if (item.kind == Kind::Unreadable && shoeshop::test::isPrivileged())
            return shoeshop::test::runRowAsNobody();
    }
#endif
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir root(temporary.path());
    for (const Node &item : layout)
        QVERIFY2(lay(root, item), qPrintable(item.path));
    const QString path = root.filePath(u"VBFiles/VProg1/Shoes.Txt"_s);
#ifdef Q_OS_WIN
    HANDLE held = INVALID_HANDLE_VALUE;
    if (Failure(kind) == Failure::Held) {
        held =
            ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                          GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    }
    // A failed check returns at once, so the handle is closed by a guard. The guard is declared
    // after the temporary directory and is therefore destroyed first: Windows would not remove a
    // file that is still held open without sharing.
    const auto release = qScopeGuard([&] {
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
    });
#endif
    const BytesRead read = readBytes(path);
    QCOMPARE(int(read.failure), kind);
    QCOMPARE(read.ok(), Failure(kind) == Failure::None);
    // An empty place must stay empty. Passed on to filePath it would turn into the temporary
    // directory and no longer match a result that names nothing.
    const auto there = [&](const QString &relative) {
        return relative.isEmpty() ? QString() : QDir::toNativeSeparators(root.filePath(relative));
    };
    QCOMPARE(read.at, there(at));
    QCOMPARE(read.target, there(target));
}

// Another program shares the catalogue but locks its bytes (LockFileEx): it opens, and Windows
// fails the read. That is the other program's doing, not the disk's or the share's.
void TestCatalogue::aLockedCatalogueIsHeldByAnotherProgram()
{
#ifndef Q_OS_WIN
    QSKIP("locks that fail another's read are Windows'");
#else
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString path = QDir(temporary.path()).filePath(u"Shoes.Txt"_s);
    QVERIFY(lay(QDir(temporary.path()), file(u"Shoes.Txt"_s, "Nike\r\nPuma\r\n"_ba)));
    // Shares reading and writing, so a second open succeeds while the first handle is there. Only
    // the lock is then left to fail the read, unlike the Held row above, where the open itself is
    // refused.
    const auto open = [&] {
        return ::CreateFileW(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
            GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, 0, nullptr);
    };
    const HANDLE locker = open();
    QVERIFY(locker != INVALID_HANDLE_VALUE);
    const auto release = qScopeGuard([&] { ::CloseHandle(locker); });
    // Zeroed, so that the lock starts at offset 0. With both halves of the length at MAXDWORD it
    // covers the largest range there is, far past the end of this short file.
    OVERLAPPED whole = {};
    QVERIFY(::LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                         MAXDWORD, &whole));
    // Wine keeps the lock but lets every other handle read through it.
    const HANDLE other = open();
    char byte = 0;
    DWORD count = 0;
    // Tries one byte through a second handle, as another program would. If it comes through, the
    // lock holds nobody back and the checks below would have nothing to find.
    const bool enforced = !::ReadFile(other, &byte, 1, &count, nullptr);
    ::CloseHandle(other);
    if (!enforced)
        QSKIP("this Windows (Wine) does not enforce LockFileEx on other handles; Windows does");

    const BytesRead read = readBytes(path);
    QCOMPARE(int(read.failure), int(Failure::Held));
    QCOMPARE(read.error,
             u"Cannot read the brand catalogue \"%1\": %2"_s.arg(
                 QDir::toNativeSeparators(path), qt_error_string(ERROR_LOCK_VIOLATION)));
#endif
}

// The system's codes for a failed open, on Linux and on Windows: a row a kind.
void TestCatalogue::systemErrorsHaveTheirKind_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    const auto row = [](const char *name, int code, Failure kind) {
        QTest::newRow(name) << code << int(kind);
    };
    // A share or a disk that fails as the file is opened has given nothing: it is unreachable,
    // not broken part way.
#ifdef Q_OS_WIN
    row("ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND, Failure::Missing);
    // The code alone does not say which part of the path is missing, so it counts as Missing here.
    // Where readBytes is tested on a missing folder, it must answer NoFolder, which takes a look
    // at the path and not just the code.
    row("ERROR_PATH_NOT_FOUND", ERROR_PATH_NOT_FOUND, Failure::Missing);
    row("ERROR_DIRECTORY", ERROR_DIRECTORY, Failure::NotAFolder);
    row("ERROR_CANT_RESOLVE_FILENAME", ERROR_CANT_RESOLVE_FILENAME, Failure::LinkLoop);
    row("ERROR_FILENAME_EXCED_RANGE", ERROR_FILENAME_EXCED_RANGE, Failure::NameTooLong);
    row("ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED, Failure::Denied);
    row("ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, Failure::Held);
    row("ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, Failure::Held);
    row("ERROR_TOO_MANY_OPEN_FILES", ERROR_TOO_MANY_OPEN_FILES, Failure::TooManyFiles);
    row("ERROR_NETNAME_DELETED", ERROR_NETNAME_DELETED, Failure::Unreachable);
    row("ERROR_BAD_NETPATH", ERROR_BAD_NETPATH, Failure::Unreachable);
    row("ERROR_SEM_TIMEOUT", ERROR_SEM_TIMEOUT, Failure::Unreachable);
    row("ERROR_NOT_ENOUGH_MEMORY", ERROR_NOT_ENOUGH_MEMORY, Failure::OutOfMemory);
    // A code with no kind of its own ends as Other, so an unexpected failure is not given advice
    // meant for another one.
    row("ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION, Failure::Other);
#else
    // ENOENT also comes up for a missing folder and for a link to nothing. From the code alone the
    // answer is Missing; the finer kinds NoFolder and DeadLink are expected only of readBytes,
    // which knows the path.
    row("ENOENT", ENOENT, Failure::Missing);
    row("ENOTDIR", ENOTDIR, Failure::NotAFolder);
    row("ELOOP", ELOOP, Failure::LinkLoop);
    row("ENAMETOOLONG", ENAMETOOLONG, Failure::NameTooLong);
    row("EACCES", EACCES, Failure::Denied);
    row("EPERM", EPERM, Failure::Denied);
    row("EBUSY", EBUSY, Failure::Held);
    // EMFILE is the limit of this process and ENFILE that of the whole system. Both come out as
    // one kind.
    row("EMFILE", EMFILE, Failure::TooManyFiles);
    row("ENFILE", ENFILE, Failure::TooManyFiles);
    row("EIO", EIO, Failure::Unreachable);
    row("ENOTCONN, a share whose server went", ENOTCONN, Failure::Unreachable);
    row("ESTALE", ESTALE, Failure::Unreachable);
    row("ETIMEDOUT", ETIMEDOUT, Failure::Unreachable);
    row("ENOMEM", ENOMEM, Failure::OutOfMemory);
    row("EOVERFLOW", EOVERFLOW, Failure::Other);
#endif
}

void TestCatalogue::systemErrorsHaveTheirKind()
{
    QFETCH(int, code);
    QFETCH(int, kind);
    QCOMPARE(int(failureOfSystemError(code)), kind);
}

// A slow share shows a moving progress: a file is read in parts, each reported as it comes.
void TestCatalogue::progressMovesAsThePartsCome()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    // Steps of at most 64 KiB, as checked below, need at least five parts for these 307200 bytes,
    // so there is movement to see between the first and the last report.
    constexpr qint64 Size = 300 * 1024;
    QVERIFY(lay(QDir(temporary.path()), file(u"Shoes.Txt"_s, QByteArray(Size, 'N'))));

    QList<std::pair<qint64, qint64>> reported;
    const BytesRead read =
        readBytes(temporary.filePath(u"Shoes.Txt"_s), [&](qint64 done, qint64 size) {
            reported.append({done, size});
        });
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.bytes.size(), Size);
    QVERIFY2(reported.size() > 2, "the file was read in one go");
    // The first report comes before any byte has arrived and already gives the full size, so a
    // progress display can start at 0 with its range known. The last one reaches exactly that
    // size.
    QCOMPARE(reported.first(), std::make_pair(qint64(0), Size));
    QCOMPARE(reported.last(), std::make_pair(Size, Size));
    // Each report must be higher than the one before, which rules out a repeated value, the end
    // included. The total must not change on the way, or the share shown as done could jump back.
    for (qsizetype i = 1; i < reported.size(); ++i) {
        QCOMPARE(reported.at(i).second, Size);
        QVERIFY(reported.at(i).first > reported.at(i - 1).first);
        QVERIFY(reported.at(i).first - reported.at(i - 1).first <= 64 * 1024);
    }
}

void TestCatalogue::textAfterTheEndMarkIsNamedInAWarning()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString path = temporary.filePath(u"Shoes.Txt"_s);
    QVERIFY(lay(QDir(temporary.path()), file(u"Shoes.Txt"_s, "NIKE\r\n\x1APUMA\r\n"_ba)));
    const BytesRead read = readBytes(path);
    // Text after the mark is a warning and not a failure: the brands before it are still handed
    // over.
    QVERIFY(read.ok());
    // NIKE takes bytes 0 to 3 and the line end bytes 4 and 5, so the mark is at 6, counted from
    // zero as unreadTextAt counts.
    QCOMPARE(read.warning,
             u"The brand catalogue \"%1\" ends at the end-of-file mark (0x1A) at byte "
             "6: the text after it is not read"_s.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(slices(read.bytes), QList<QByteArray>{"NIKE"_ba});

    // Further marks and line ends after the first mark are padding and no lost text, so the
    // warning has to stay empty.
    QVERIFY(lay(QDir(temporary.path()), file(u"Padded.Txt"_s, "NIKE\r\n\x1A\x1A\r\n"_ba)));
    QCOMPARE(readBytes(temporary.filePath(u"Padded.Txt"_s)).warning, QString());
}

// Runs the slots with a QCoreApplication, so no display is needed. The include after it brings in
// what moc generates for the Q_OBJECT class defined in this source, and has to follow that class.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
