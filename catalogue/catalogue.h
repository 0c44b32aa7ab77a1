// The brand catalogue's rules as pure functions over the file's bytes.
//
// The reader finds the fields as byte slices of the buffer and copies nothing; a field's text is
// decoded only when it is asked for (a list row is painted), one slice at a time. All the
// separators are ASCII bytes, which never occur inside a UTF-8 multibyte sequence and mean the
// same in Windows-1252, so the bytes can be split before the encoding matters, and each field
// decides its own encoding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace shoeshop::catalogue {

// The most brands a catalogue may hold. A screen reader counts a list's rows as it enters the
// list, about one a millisecond, and says nothing meanwhile: 10,000 rows are ten seconds of that.
constexpr qsizetype MaxBrands = 10'000;

// The most bytes a catalogue may hold, a UTF-16 file counted once converted to UTF-8: 1 KiB a
// brand, room for a name of 255 characters of four UTF-8 bytes each with its quotes, blanks and
// line end, which no real brand comes near. A file at the limit is read, counted and split in
// about 10 ms.
constexpr qsizetype MaxBytes = MaxBrands * 1024;

// The most bytes a UTF-16 file may have: its mark, and two bytes for each of the MaxBytes it may
// take in UTF-8, where every character is one.
constexpr qsizetype MaxUtf16FileBytes = 2 * MaxBytes + 2;

// A field: a byte slice of the bytes the FieldReader read.
struct Entry
{
    quint32 offset;
    quint32 size;

    friend bool operator==(Entry, Entry) = default;
};

// Reads the fields one at a time, each a slice of the bytes: the file's own loop of testing for
// the end and reading the next field, with nothing stored on the way. The bytes (at most
// MaxBytes) must outlive the reader.
//
// Fields end at a comma or a line end (CR LF, LF or CR). Leading spaces and tabs are skipped;
// trailing ones of an unquoted field are dropped. A field that starts with a double quote runs
// to the next double quote or the end of its line, whichever comes first, and anything after
// its closing quote up to the next separator is dropped. A line of only spaces and tabs adds
// nothing; every other line adds one field more than it has separating commas, so "A," gives
// "A" and "". The end of the bytes ends a line, and so does a 0x1A byte, after which nothing is
// read. A UTF-8 byte-order mark at the start is skipped.
class FieldReader
{
public:
    explicit FieldReader(QByteArrayView bytes);

    // No field is left; what is left holds nothing but blanks and line ends.
    bool atEnd() const { return p_ == end_ && !afterComma_; }
    // The next field; only when !atEnd(). Offsets count from the start of the bytes.
    Entry next();

private:
    void skipBlankLines();

    const char *base_;
    const char *p_;
    const char *end_;
    bool afterComma_ = false;
};

// The bytes a FieldReader reads, from a file's bytes: a file that starts with a UTF-16 byte-order
// mark (little- or big-endian) is converted to UTF-8 without its mark, unpaired surrogates
// becoming U+FFFD; any other file is returned as it is.
QByteArray readableBytes(QByteArray fileBytes);

// Whether the file's bytes start with a UTF-16 byte-order mark, little- or big-endian.
bool isUtf16(QByteArrayView fileBytes);

// How many bytes readableBytes() makes of the file's bytes, counted without converting them.
qsizetype readableSize(QByteArrayView fileBytes);

// Where text is left unread: the file offset of the 0x1A byte that ends the reading when
// anything but blanks, line ends and more 0x1A bytes follows it, or -1. Counted in the file's
// own units, so a UTF-16 file's mark is the unit U+001A.
qsizetype unreadTextAt(QByteArrayView fileBytes);

// A field's text: UTF-8 when its bytes are valid UTF-8, otherwise Windows-1252, which maps
// 0x80-0x9F by its own table (the five undefined bytes to the C1 controls of the same value, as
// Windows does) and every other byte as Latin-1. A U+FEFF that starts a field is text.
QString decode(QByteArrayView field);

} // namespace shoeshop::catalogue
