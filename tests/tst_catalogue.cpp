#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace shoeshop::catalogue;
using namespace Qt::StringLiterals;

namespace shoeshop::catalogue {
char *toString(Encoding encoding)
{
    return qstrdup(encoding == Encoding::Utf8 ? "Utf8" : "Windows1252");
}
} // namespace shoeshop::catalogue

namespace {

// What a readFile row lays out in its temporary directory before reading.
enum class Kind { File, Directory, Fifo, Socket, Unreadable, Symlink };

struct Node
{
    QString path; // relative to the temporary directory
    Kind kind = Kind::File;
    QByteArray content; // a file's bytes; a symlink's target
};

Node file(const QString &path, const QByteArray &content = {})
{
    return {path, Kind::File, content};
}

Node node(const QString &path, Kind kind)
{
    return {path, kind, {}};
}

QList<QByteArray> slices(const Catalogue &catalogue)
{
    QList<QByteArray> list;
    for (const Entry entry : catalogue.entries)
        list.append(catalogue.bytes.sliced(entry.offset, entry.size));
    return list;
}

// A slice never reaches outside the buffer, and slices follow one another in file order.
bool slicesAreInOrderInsideTheBuffer(const Catalogue &catalogue)
{
    qsizetype previousEnd = 0;
    for (const Entry entry : catalogue.entries) {
        if (entry.offset < previousEnd || entry.size < 0 ||
            entry.size > catalogue.bytes.size() - entry.offset)
            return false;
        previousEnd = entry.offset + entry.size;
    }
    return true;
}

QByteArray largeField(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char('A' + i % 26);
    return bytes;
}

struct TimedRead
{
    ReadResult result;
    bool blocked = false;
};

// Reads on another thread so that a read that blocks (on a named pipe, say) fails the test
// instead of hanging it.
TimedRead readPromptly(const QString &path)
{
    auto reading = std::async(std::launch::async, [path] { return readFile(path); });
    TimedRead timed;
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        timed.blocked = true;
#ifdef Q_OS_UNIX
        // A writer that comes and goes lets a reader stuck in open() or read() on a pipe go.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
#endif
    }
    timed.result = reading.get();
    return timed;
}

bool lay(const QDir &root, const Node &item)
{
    const QString path = root.filePath(item.path);
    if (!root.mkpath(QFileInfo(item.path).path()))
        return false;
    switch (item.kind) {
    case Kind::File:
    case Kind::Unreadable: {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(item.content) != item.content.size())
            return false;
        out.close();
        return item.kind == Kind::File ||
               out.setPermissions(QFileDevice::Permissions()); // mode 000
    }
    case Kind::Directory:
        return root.mkpath(item.path);
    case Kind::Symlink:
        return QFile::link(QString::fromUtf8(item.content), path);
    case Kind::Fifo:
#ifdef Q_OS_UNIX
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
        return false;
#endif
    case Kind::Socket: {
#ifdef Q_OS_UNIX
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
#else
        return false;
#endif
    }
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(shoeshop::catalogue::Encoding)
Q_DECLARE_METATYPE(Node)

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesFieldsByTheFileRules_data();
    void parsesFieldsByTheFileRules();
    void entriesSliceTheBufferWithoutCopying();
    void blankLinesTakeNoRoom_data();
    void blankLinesTakeNoRoom();
    void windows1252MapsEveryByte();
    void fixedPathIsTheCataloguePath();
    void readFileReadsOrExplains_data();
    void readFileReadsOrExplains();
    void readFileReadsAFileThatReportsNoSize();
};

void TestCatalogue::parsesFieldsByTheFileRules_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Encoding>("encoding");
    const auto utf8 = Encoding::Utf8;
    const auto cp1252 = Encoding::Windows1252;

    // Line ends
    QTest::newRow("three lines with CR LF, the last too: no empty fourth entry")
        << "Nike\r\nAdidas\r\nPuma\r\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s, u"Puma"_s}
        << utf8;
    QTest::newRow("LF alone ends a field")
        << "Nike\nAdidas\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("CR alone ends a field")
        << "Nike\rAdidas\r"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("mixed line ends")
        << "A\r\nB\nC\rD"_ba << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s} << utf8;
    QTest::newRow("LF CR is two line ends and the blank line between adds nothing")
        << "A\n\rB"_ba << QStringList{u"A"_s, u"B"_s} << utf8;
    QTest::newRow("CR then CR LF: the blank line between adds nothing")
        << "A\r\r\nB"_ba << QStringList{u"A"_s, u"B"_s} << utf8;
    QTest::newRow("two fields on a line, the left one first")
        << "Nike,Adidas\r\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("last field without a line end is a field")
        << "Nike\r\nAdidas"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("one field, no line end") << "Nike"_ba << QStringList{u"Nike"_s} << utf8;

    // Blanks and blank lines
    QTest::newRow("leading spaces are not part of a field")
        << "   Nike\r\n"_ba << QStringList{u"Nike"_s} << utf8;
    QTest::newRow("leading tabs are not part of a field")
        << "\t \tNike"_ba << QStringList{u"Nike"_s} << utf8;
    QTest::newRow("leading spaces after a comma are not part of a field")
        << "Nike,  Adidas"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("trailing spaces and tabs of an unquoted field are dropped")
        << "Nike \t ,Adidas\t\r\nPuma  "_ba << QStringList{u"Nike"_s, u"Adidas"_s, u"Puma"_s}
        << utf8;
    QTest::newRow("inner spaces are kept")
        << "  New  Balance  \r\n"_ba << QStringList{u"New  Balance"_s} << utf8;
    QTest::newRow("blank lines add nothing")
        << "\r\nNike\r\n\r\n\r\nAdidas\r\n\r\n"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("a line of spaces and tabs adds nothing")
        << "Nike\r\n  \t \r\nAdidas"_ba << QStringList{u"Nike"_s, u"Adidas"_s} << utf8;
    QTest::newRow("spaces and blank lines after the last field add nothing")
        << "Nike\r\n   \r\n\r\n  "_ba << QStringList{u"Nike"_s} << utf8;
    QTest::newRow("only blank lines hold no field")
        << "\r\n\n\r  \t\r\n"_ba << QStringList{} << utf8;

    // Empty fields
    QTest::newRow("an empty field between two commas is an empty entry")
        << "A,,B"_ba << QStringList{u"A"_s, u""_s, u"B"_s} << utf8;
    QTest::newRow("a blank field between two commas is an empty entry")
        << "A,  \t,B"_ba << QStringList{u"A"_s, u""_s, u"B"_s} << utf8;
    QTest::newRow("a comma at the end of a line adds an empty entry")
        << "A,\r\nB"_ba << QStringList{u"A"_s, u""_s, u"B"_s} << utf8;
    QTest::newRow("a comma at the end of the file adds an empty entry")
        << "A,"_ba << QStringList{u"A"_s, u""_s} << utf8;
    QTest::newRow("a comma and blanks at the end of the file add an empty entry")
        << "A,  "_ba << QStringList{u"A"_s, u""_s} << utf8;
    QTest::newRow("a line of one comma is two empty entries")
        << ",\r\n"_ba << QStringList{u""_s, u""_s} << utf8;
    QTest::newRow("a comma first on a line ends an empty field")
        << "  ,A"_ba << QStringList{u""_s, u"A"_s} << utf8;

    // Quotes
    QTest::newRow("a quoted field loses its quotes")
        << "\"Nike\"\r\n"_ba << QStringList{u"Nike"_s} << utf8;
    QTest::newRow("a comma between quotes belongs to the entry")
        << "\"Nike, Inc.\",Puma"_ba << QStringList{u"Nike, Inc."_s, u"Puma"_s} << utf8;
    QTest::newRow("spaces between quotes are kept")
        << "  \"  Nike \t\"  ,B"_ba << QStringList{u"  Nike \t"_s, u"B"_s} << utf8;
    QTest::newRow("a quoted field after a comma")
        << "A, \"B,C\""_ba << QStringList{u"A"_s, u"B,C"_s} << utf8;
    QTest::newRow("two quotes are an empty entry") << "\"\""_ba << QStringList{u""_s} << utf8;
    QTest::newRow("a line of two quotes is an empty entry, not a blank line")
        << "A\r\n\"\"\r\nB"_ba << QStringList{u"A"_s, u""_s, u"B"_s} << utf8;
    QTest::newRow("text after the closing quote is dropped")
        << "\"Nike\" Air,Puma"_ba << QStringList{u"Nike"_s, u"Puma"_s} << utf8;
    QTest::newRow("a quote after the closing quote is dropped with its text")
        << "\"Ni\"ke\",Puma"_ba << QStringList{u"Ni"_s, u"Puma"_s} << utf8;
    QTest::newRow("a missing closing quote stops at the line end")
        << "\"Nike, Inc.\r\nPuma\r\n"_ba << QStringList{u"Nike, Inc."_s, u"Puma"_s} << utf8;
    QTest::newRow("a missing closing quote stops at LF")
        << "\"Nike\nPuma"_ba << QStringList{u"Nike"_s, u"Puma"_s} << utf8;
    QTest::newRow("a missing closing quote stops at the file end, blanks kept")
        << "\"Nike  "_ba << QStringList{u"Nike  "_s} << utf8;
    QTest::newRow("a quote inside an unquoted field is text")
        << "Nike \"Air\" Max"_ba << QStringList{u"Nike \"Air\" Max"_s} << utf8;
    QTest::newRow("closing quote then the line end")
        << "\"A\"\r\n\"B\""_ba << QStringList{u"A"_s, u"B"_s} << utf8;

    // End-of-text control character
    QTest::newRow("end-of-text after the last line adds nothing")
        << "Nike\r\nPuma\r\n\x1A"_ba << QStringList{u"Nike"_s, u"Puma"_s} << utf8;
    QTest::newRow("nothing after end-of-text is read") << "Nike\x1A"
                                                          "Adidas\r\nPuma"_ba
                                                       << QStringList{u"Nike"_s} << utf8;
    QTest::newRow("end-of-text ends a quoted field")
        << "\"Ni\x1Ake\""_ba << QStringList{u"Ni"_s} << utf8;
    QTest::newRow("end-of-text first: no field") << "\x1ANike"_ba << QStringList{} << utf8;
    QTest::newRow("bytes after end-of-text do not choose the encoding")
        << "Caf\xC3\xA9\x1A\xFF"_ba << QStringList{u"Café"_s} << utf8;

    // Text encoding
    QTest::newRow("an empty file holds no field") << ""_ba << QStringList{} << utf8;
    QTest::newRow("valid UTF-8 is UTF-8")
        << "Caf\xC3\xA9,\xE2\x82\xAC uro,\xF0\x9F\x91\x9F"_ba
        << QStringList{u"Café"_s, u"€ uro"_s, u"\U0001F45F"_s} << utf8;
    QTest::newRow("UTF-8 after a long ASCII run")
        << "abcdefghijklmnopqrstuvwxyz0123\xC3\xA9xyz"_ba
        << QStringList{u"abcdefghijklmnopqrstuvwxyz0123éxyz"_s} << utf8;
    QTest::newRow("a UTF-8 byte-order mark is dropped")
        << "\xEF\xBB\xBFNike,Puma"_ba << QStringList{u"Nike"_s, u"Puma"_s} << utf8;
    QTest::newRow("a byte-order mark before a quoted field")
        << "\xEF\xBB\xBF\"A,B\""_ba << QStringList{u"A,B"_s} << utf8;
    QTest::newRow("a U+FEFF that starts a later field is text")
        << "A\r\n\xEF\xBB\xBF"
           "B,\xEF\xBB\xBF"_ba
        << QStringList{u"A"_s, u"\uFEFFB"_s, u"\uFEFF"_s} << utf8;
    QTest::newRow("a byte-order mark alone holds no field")
        << "\xEF\xBB\xBF"_ba << QStringList{} << utf8;
    QTest::newRow("curly quotes in UTF-8 are text, not quotes")
        << "\xE2\x80\x9CNike\xE2\x80\x9D, Inc"_ba << QStringList{u"“Nike”"_s, u"Inc"_s} << utf8;
    QTest::newRow("invalid UTF-8 is Windows-1252: 0x80 is the euro sign, 0x93 0x94 curly quotes")
        << "Caf\xE9\r\n\x80 9\r\n\x93Nike\x94"_ba << QStringList{u"Café"_s, u"€ 9"_s, u"“Nike”"_s}
        << cp1252;
    QTest::newRow("one invalid byte makes the whole file Windows-1252")
        << "Caf\xC3\xA9\r\n\xE9"_ba << QStringList{u"CafÃ©"_s, u"é"_s} << cp1252;
    QTest::newRow("Windows-1252 undefined bytes are the C1 controls of the same value")
        << "\x81\x8D\x8F\x90\x9D"_ba << QStringList{u"\u0081\u008D\u008F\u0090\u009D"_s} << cp1252;
    QTest::newRow("Windows-1252 around the table: 0x7F 0x9F 0xA0 0xFF")
        << "\x7F\x9F\xA0\xFF"_ba << QStringList{u"\u007F\u0178\u00A0\u00FF"_s} << cp1252;
    QTest::newRow("an overlong UTF-8 form is not UTF-8")
        << "\xC0\xAF"_ba << QStringList{u"À¯"_s} << cp1252;
    QTest::newRow("a UTF-8 surrogate is not UTF-8")
        << "\xED\xA0\x80"_ba << QStringList{u"í\u00A0€"_s} << cp1252;
    QTest::newRow("a code point above U+10FFFF is not UTF-8")
        << "\xF4\x90\x80\x80"_ba << QStringList{u"ô\u0090€€"_s} << cp1252;
    QTest::newRow("a UTF-8 sequence cut by the file end is not UTF-8")
        << "Caf\xC3"_ba << QStringList{u"CafÃ"_s} << cp1252;
    QTest::newRow("a UTF-8 sequence cut by a separator is not UTF-8")
        << "Caf\xC3,x"_ba << QStringList{u"CafÃ"_s, u"x"_s} << cp1252;
    QTest::newRow("a byte-order mark is dropped in Windows-1252 too")
        << "\xEF\xBB\xBF"
           "Caf\xE9"_ba
        << QStringList{u"Café"_s} << cp1252;

    // Data, never interpreted
    QTest::newRow("NUL bytes are ordinary characters")
        << "A\0B,\0\r\nC"_ba << QStringList{u"A\0B"_s, u"\0"_s, u"C"_s} << utf8;
    QTest::newRow("NUL bytes in Windows-1252")
        << "\0\xE9\0"_ba << QStringList{u"\0é\0"_s} << cp1252;
    QTest::newRow("markup and entities are kept literally")
        << "<b>x</b>,&amp;\r\n"_ba << QStringList{u"<b>x</b>"_s, u"&amp;"_s} << utf8;
    QTest::newRow("the same name twice gives two entries, in file order")
        << "Puma\r\nNike\r\nPuma\r\n"_ba << QStringList{u"Puma"_s, u"Nike"_s, u"Puma"_s} << utf8;
    QTest::newRow("a field longer than the eight-byte scan")
        << "abcdefghijklmnopqrstuvwxyz0123456789,\"abcdefghijklmnopqrstuvwxyz\"x,y"_ba
        << QStringList{u"abcdefghijklmnopqrstuvwxyz0123456789"_s, u"abcdefghijklmnopqrstuvwxyz"_s,
                       u"y"_s}
        << utf8;
}

void TestCatalogue::parsesFieldsByTheFileRules()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QFETCH(Encoding, encoding);

    const Catalogue catalogue = parse(input);
    QVERIFY(slicesAreInOrderInsideTheBuffer(catalogue));
    QCOMPARE(catalogue.texts(), expected);
    QCOMPARE(catalogue.encoding, encoding);

    // Start-up's loop: the end is tested before every read, and each read takes one field.
    FieldReader reader(input);
    QCOMPARE(reader.encoding(), encoding);
    std::vector<Entry> read;
    while (!reader.atEnd() && read.size() <= catalogue.entries.size())
        read.push_back(reader.next());
    QVERIFY(read == catalogue.entries);
    QVERIFY(qsizetype(catalogue.entries.size()) <= mostFields(input));

    // The end of the file ends a line, so one more line end never changes the entries.
    QCOMPARE(parse(input + "\r\n"_ba).texts(), expected);
}

void TestCatalogue::entriesSliceTheBufferWithoutCopying()
{
    const QByteArray input = "  Nike , \"Puma\"\r\n"_ba;
    const Catalogue catalogue = parse(input);
    QCOMPARE(catalogue.bytes.constData(), input.constData());
    const std::vector<Entry> expected{{2, 4}, {10, 4}};
    QVERIFY(catalogue.entries == expected);
    QCOMPARE(catalogue.text(catalogue.entries.at(1)), u"Puma"_s);
}

// Room for the entries is taken before reading, from a count of what can end a field: a file of
// blank lines must not take room for an entry a line.
void TestCatalogue::blankLinesTakeNoRoom_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qsizetype>("most");
    QTest::newRow("one field a line") << "Nike\r\nPuma\r\n"_ba << qsizetype(3);
    QTest::newRow("commas") << "A,,B"_ba << qsizetype(3);
    QTest::newRow("blank lines, across the block scans")
        << "\r\n"_ba.repeated(100) + "A,B\n\n\r\r\n"_ba.repeated(3) << qsizetype(8);
    QTest::newRow("a megabyte of blank lines") << "\r\n"_ba.repeated(1 << 19) << qsizetype(2);
}

void TestCatalogue::blankLinesTakeNoRoom()
{
    QFETCH(QByteArray, input);
    QFETCH(qsizetype, most);
    QCOMPARE(mostFields(input), most);
    QVERIFY(qsizetype(parse(input).entries.capacity()) <= most);
}

void TestCatalogue::windows1252MapsEveryByte()
{
    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QString text = decode(all, Encoding::Windows1252);
    QCOMPARE(text.size(), 256);
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t unit = text.at(byte).unicode();
        if (byte < 0x80 || byte >= 0xA0)
            QCOMPARE(unit, char16_t(byte)); // as Latin-1
        else
            QVERIFY2(unit != 0xFFFD && (unit >= 0x100 || unit == byte),
                     qPrintable(QString::number(byte, 16)));
    }
    QCOMPARE(decode("\x80\x85\x8A\x99"_ba, Encoding::Windows1252), u"€…Š™"_s);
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
    QTest::addColumn<QList<Node>>("layout");
    QTest::addColumn<QString>("path");     // read; relative to the temporary directory
    QTest::addColumn<QString>("resolved"); // what resolvePath makes of it
    QTest::addColumn<QString>("reason");   // empty when the read succeeds
    QTest::addColumn<QList<QByteArray>>("entries");

    const QString shoes = u"VBFiles/VProg1/Shoes.Txt"_s;
    const QString noSuchFile = u"No such file or directory"_s;

    QTest::newRow("a file is read")
        << QList<Node>{file(shoes, "Nike\r\nPuma\r\n"_ba)} << shoes << shoes << QString()
        << QList<QByteArray>{"Nike"_ba, "Puma"_ba};
    QTest::newRow("an empty file is no error")
        << QList<Node>{file(shoes)} << shoes << shoes << QString() << QList<QByteArray>{};
    QTest::newRow("a missing file")
        << QList<Node>{} << shoes << shoes << noSuchFile << QList<QByteArray>{};
    QTest::newRow("a missing directory on the way")
        << QList<Node>{file(u"VBFiles/Shoes.Txt"_s, "Nike"_ba)} << shoes << shoes << noSuchFile
        << QList<QByteArray>{};
    QTest::newRow("a file where a directory should be")
        << QList<Node>{file(u"VBFiles"_s, "Nike"_ba)} << shoes << shoes << u"Not a directory"_s
        << QList<QByteArray>{};
    QTest::newRow("a directory") << QList<Node>{node(shoes, Kind::Directory)} << shoes << shoes
                                 << u"Is a directory"_s << QList<QByteArray>{};
    // Root reads a file whatever its permissions, so this row is skipped when run as root.
    QTest::newRow("no read permission")
        << QList<Node>{{shoes, Kind::Unreadable, "Nike"_ba}} << shoes << shoes
        << u"Permission denied"_s << QList<QByteArray>{};
    QTest::newRow("a named pipe is refused without blocking")
        << QList<Node>{node(shoes, Kind::Fifo)} << shoes << shoes
        << u"not a regular file (a named pipe)"_s << QList<QByteArray>{};
    QTest::newRow("a socket is refused")
        << QList<Node>{node(u"s"_s, Kind::Socket)} << u"s"_s << u"s"_s
        << u"not a regular file (a socket)"_s << QList<QByteArray>{};
    QTest::newRow("a device is refused")
        << QList<Node>{} << u"/dev/null"_s << u"/dev/null"_s
        << u"not a regular file (a character device)"_s << QList<QByteArray>{};
    QTest::newRow("a symbolic link to a file is read")
        << QList<Node>{file(u"real.txt"_s, "Nike"_ba), {shoes, Kind::Symlink, "../../real.txt"_ba}}
        << shoes << shoes << QString() << QList<QByteArray>{"Nike"_ba};

    // Names that match without regard to case
    QTest::newRow("every component matched without regard to case")
        << QList<Node>{file(u"vbfiles/VPROG1/shoes.txt"_s, "Nike"_ba)} << shoes
        << u"vbfiles/VPROG1/shoes.txt"_s << QString() << QList<QByteArray>{"Nike"_ba};
    QTest::newRow("the exact name wins over one that differs in case")
        << QList<Node>{file(shoes, "Exact"_ba), file(u"VBFiles/VProg1/SHOES.TXT"_s, "Other"_ba)}
        << shoes << shoes << QString() << QList<QByteArray>{"Exact"_ba};
    QTest::newRow("two files that differ only in case match neither")
        << QList<Node>{file(u"vbfiles/VPROG1/shoes.txt"_s, "a"_ba),
                       file(u"vbfiles/VPROG1/SHOES.TXT"_s, "b"_ba)}
        << shoes << shoes << noSuchFile << QList<QByteArray>{};
    QTest::newRow("two directories that differ only in case match neither")
        << QList<Node>{file(u"vbfiles/VProg1/Shoes.Txt"_s, "a"_ba),
                       file(u"VBFILES/VProg1/Shoes.Txt"_s, "b"_ba)}
        << shoes << shoes << noSuchFile << QList<QByteArray>{};
    QTest::newRow("a directory matched without regard to case is named in the error")
        << QList<Node>{node(u"vbfiles/vprog1/shoes.txt"_s, Kind::Directory)} << shoes
        << u"vbfiles/vprog1/shoes.txt"_s << u"Is a directory"_s << QList<QByteArray>{};

    const QByteArray large = largeField(qsizetype(100) << 20);
    QTest::newRow("a 100 MiB field is read whole")
        << QList<Node>{file(shoes, "  "_ba + large + "  \r\n"_ba)} << shoes << shoes << QString()
        << QList<QByteArray>{large};
}

void TestCatalogue::readFileReadsOrExplains()
{
    QFETCH(QList<Node>, layout);
    QFETCH(QString, path);
    QFETCH(QString, resolved);
    QFETCH(QString, reason);
    QFETCH(QList<QByteArray>, entries);

#ifdef Q_OS_UNIX
    for (const Node &item : layout) {
        if (item.kind == Kind::Unreadable && ::geteuid() == 0)
            QSKIP("root reads a file without read permission anyway");
    }
#else
    if (!layout.isEmpty() && layout.first().kind != Kind::File)
        QSKIP("needs POSIX file kinds");
#endif

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir root(temporary.path());
    for (const Node &item : layout)
        QVERIFY2(lay(root, item), qPrintable(item.path));
    const QString fullPath = QDir::isAbsolutePath(path) ? path : root.filePath(path);
    const QString fullResolved =
        QDir::isAbsolutePath(resolved) ? resolved : root.filePath(resolved);

    QCOMPARE(resolvePath(fullPath), QDir::toNativeSeparators(fullResolved));
    const TimedRead read = readPromptly(fullPath);
    QVERIFY2(!read.blocked, "readFile blocked");
    if (reason.isEmpty()) {
        QCOMPARE(read.result.error, QString());
        QVERIFY(read.result.ok());
    } else {
        QCOMPARE(read.result.error, u"Cannot read the brand catalogue \"%1\": %2"_s.arg(
                                        QDir::toNativeSeparators(fullResolved), reason));
        QVERIFY(!read.result.ok());
    }
    QVERIFY(slicesAreInOrderInsideTheBuffer(read.result.catalogue));
    QCOMPARE(slices(read.result.catalogue), entries);
}

// Files in /proc report a size of 0 yet have content: the size from fstat is only a hint.
void TestCatalogue::readFileReadsAFileThatReportsNoSize()
{
    const QString path = u"/proc/version"_s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("no /proc/version here");
    const QByteArray expected = file.readAll();
    QVERIFY(!expected.isEmpty());

    const ReadResult read = readFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.catalogue.bytes, expected);
    QVERIFY(!read.catalogue.entries.empty());
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
