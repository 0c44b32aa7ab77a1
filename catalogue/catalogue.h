// The brand catalogue as a pure function over the file's bytes.
//
// Parsing finds the fields as byte slices of the buffer and copies nothing; a field's text is
// decoded only when it is asked for (a list row is painted), one slice at a time. All the
// separators are ASCII bytes, which never occur inside a UTF-8 multibyte sequence and mean the
// same in Windows-1252, so the bytes can be split before the encoding matters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace shoeshop::catalogue {

enum class Encoding { Utf8, Windows1252 };

// A byte slice of Catalogue::bytes.
struct Entry
{
    qsizetype offset;
    qsizetype size;

    friend bool operator==(Entry, Entry) = default;
};

struct Catalogue
{
    QByteArray bytes; // the file's bytes as read; entries slice it (shared, not copied)
    Encoding encoding = Encoding::Utf8;
    std::vector<Entry> entries; // in file order

    QString text(Entry entry) const;
    // Every entry decoded, in file order: for tests and small callers; a list view should
    // rather call text() per painted row.
    QStringList texts() const;
};

// Reads the fields one at a time, each a slice of the bytes, by the rules of parse(): the file's
// own loop of testing for the end and reading the next field, with nothing stored on the way.
// The bytes must outlive the reader.
class FieldReader
{
public:
    explicit FieldReader(QByteArrayView bytes);

    // Known from the start: the whole text is checked before the first field is read.
    Encoding encoding() const { return encoding_; }
    // No field is left; what is left holds nothing but blanks and line ends.
    bool atEnd() const { return p_ == end_ && !afterComma_; }
    // The next field; only when !atEnd(). Offsets count from the start of the bytes.
    Entry next();
    // No more fields than this are left.
    qsizetype mostFieldsLeft() const;

private:
    void skipBlankLines();

    const char *base_;
    const char *p_;
    const char *end_;
    bool afterComma_ = false;
    Encoding encoding_ = Encoding::Utf8;
};

// Fields end at a comma or a line end (CR LF, LF or CR). Leading spaces and tabs are skipped;
// trailing ones of an unquoted field are dropped. A field that starts with a double quote runs
// to the next double quote or the end of its line, whichever comes first, and anything after
// its closing quote up to the next separator is dropped. A line of only spaces and tabs adds
// nothing; every other line adds one field more than it has separating commas, so "A," gives
// "A" and "". The end of the file ends a line, and so does a 0x1A byte, after which nothing is
// read. A UTF-8 byte-order mark at the start is skipped. The text is UTF-8 when the bytes read
// are valid UTF-8, otherwise Windows-1252.
// No more fields than this can be read from the bytes: one more than their commas and the line
// ends that do not follow another line end. One fast pass, for callers that keep every field and
// would rather allocate once.
qsizetype mostFields(QByteArrayView bytes);

// Every field read by a FieldReader, kept in a vector.
Catalogue parse(QByteArray bytes);

// Windows-1252 maps 0x80-0x9F by its own table (the five undefined bytes to the C1 controls of
// the same value, as Windows does) and every other byte as Latin-1. UTF-8 that is not valid
// decodes with replacement characters.
QString decode(QByteArrayView bytes, Encoding encoding);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);

} // namespace shoeshop::catalogue
