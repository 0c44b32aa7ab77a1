// Fuzzes the catalogue parser against a second reading of the same rules, written one byte at a
// time and apart from the parser so that the parser's shortcuts (block scans, counting ahead,
// skipping the byte-order mark) have something plain to be checked against. Also checks that
// every entry is a slice inside the buffer and decodes.
#include "catalogue/catalogue.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace shoeshop::catalogue;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "catalogue_fuzz: %s\n", what);
        std::abort();
    }
}

// The end of the file reads as one more line end: a blank line adds nothing, and CR LF needs
// no pairing, since the LF after a CR is a blank line.
std::vector<Entry> referenceEntries(QByteArrayView bytes)
{
    qsizetype end = bytes.indexOf('\x1A');
    if (end < 0)
        end = bytes.size();
    qsizetype i = end >= 3 && bytes.first(3) == QByteArrayView("\xEF\xBB\xBF") ? 3 : 0;

    enum class State { LineStart, FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::LineStart;
    std::vector<Entry> entries;
    qsizetype first = 0;
    qsizetype last = 0; // after the last byte of an unquoted field that is not blank
    for (; i <= end; ++i) {
        const char c = i < end ? bytes[i] : '\n';
        const bool lineEnd = c == '\r' || c == '\n';
        const bool blank = c == ' ' || c == '\t';
        switch (state) {
        case State::LineStart:
        case State::FieldStart:
            if (blank)
                break;
            if (c == '"') {
                first = i + 1;
                state = State::Quoted;
            } else if (c == ',') {
                entries.push_back({i, 0});
                state = State::FieldStart;
            } else if (lineEnd) {
                if (state == State::FieldStart)
                    entries.push_back({i, 0});
                state = State::LineStart;
            } else {
                first = i;
                last = i + 1;
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == ',' || lineEnd) {
                entries.push_back({first, last - first});
                state = c == ',' ? State::FieldStart : State::LineStart;
            } else if (!blank) {
                last = i + 1;
            }
            break;
        case State::Quoted:
            if (c == '"' || lineEnd) {
                entries.push_back({first, i - first});
                state = c == '"' ? State::AfterQuote : State::LineStart;
            }
            break;
        case State::AfterQuote:
            if (c == ',')
                state = State::FieldStart;
            else if (lineEnd)
                state = State::LineStart;
            break;
        }
    }
    return entries;
}

// Strict UTF-8 by decoding each code point and checking its value.
bool referenceValidUtf8(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length;
        char32_t value;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < Least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Raw data, not a copy: a read past the input's last byte is then caught by AddressSanitizer.
    const auto bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Catalogue catalogue = parse(bytes);

    check(catalogue.bytes.constData() == bytes.constData(), "the buffer was copied");
    check(catalogue.entries == referenceEntries(bytes), "entries differ from the reference");
    check(qsizetype(catalogue.entries.size()) <= mostFields(bytes), "more entries than room for");

    QByteArrayView read = bytes;
    if (const qsizetype eot = read.indexOf('\x1A'); eot >= 0)
        read = read.first(eot);
    if (read.startsWith("\xEF\xBB\xBF"))
        read = read.sliced(3);
    const bool utf8 = referenceValidUtf8(read);
    check(isValidUtf8(read) == utf8, "UTF-8 validity differs from the reference");
    check(catalogue.encoding == (utf8 ? Encoding::Utf8 : Encoding::Windows1252), "wrong encoding");

    qsizetype previousEnd = 0;
    for (const Entry entry : catalogue.entries) {
        check(entry.offset >= previousEnd && entry.size >= 0 &&
                  entry.size <= catalogue.bytes.size() - entry.offset,
              "a slice outside the buffer or out of order");
        previousEnd = entry.offset + entry.size;
        const QByteArrayView slice =
            QByteArrayView(catalogue.bytes).sliced(entry.offset, entry.size);
        check(!slice.contains('\r') && !slice.contains('\n') && !slice.contains('\x1A'),
              "a slice holds a line end or end-of-text");
        const QString text = catalogue.text(entry);
        if (catalogue.encoding == Encoding::Utf8)
            check(text.toUtf8() == slice, "UTF-8 text does not give its bytes back");
        else
            check(text.size() == entry.size, "Windows-1252 text is not one character a byte");
    }
    return 0;
}
