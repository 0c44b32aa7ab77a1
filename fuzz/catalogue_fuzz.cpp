// Fuzzes the catalogue reader against a second reading of the same rules, written one byte at a
// time and apart from the reader so that its shortcuts (scanning for a field's end, skipping the
// byte-order mark, Qt's UTF-8 check) have something plain to be checked against: the UTF-16
// conversion, the fields at their offsets, each field's encoding and text, and the offset of text
// left after the end-of-file mark.
#include "catalogue/catalogue.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
QList<Entry> referenceEntries(QByteArrayView bytes)
{
    qsizetype end = bytes.indexOf('\x1A');
    if (end < 0)
        end = bytes.size();
    qsizetype i = end >= 3 && bytes.first(3) == QByteArrayView("\xEF\xBB\xBF") ? 3 : 0;

    enum class State { LineStart, FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::LineStart;
    QList<Entry> entries;
    auto field = [&entries](qsizetype offset, qsizetype size) {
        entries.append({quint32(offset), quint32(size)});
    };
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
                field(i, 0);
                state = State::FieldStart;
            } else if (lineEnd) {
                if (state == State::FieldStart)
                    field(i, 0);
                state = State::LineStart;
            } else {
                first = i;
                last = i + 1;
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == ',' || lineEnd) {
                field(first, last - first);
                state = c == ',' ? State::FieldStart : State::LineStart;
            } else if (!blank) {
                last = i + 1;
            }
            break;
        case State::Quoted:
            if (c == '"' || lineEnd) {
                field(first, i - first);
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

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | c >> 6)).append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | c >> 12)).append(char(0x80 | (c >> 6 & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | c >> 18)).append(char(0x80 | (c >> 12 & 0x3F)));
        out.append(char(0x80 | (c >> 6 & 0x3F))).append(char(0x80 | (c & 0x3F)));
    }
}

// UTF-16 by its byte-order mark, one unit at a time; anything else as it is.
QByteArray referenceReadable(QByteArrayView file)
{
    const bool little = file.startsWith("\xFF\xFE");
    if (!little && !file.startsWith("\xFE\xFF"))
        return file.toByteArray();
    auto unit = [&](qsizetype i) {
        const auto a = static_cast<unsigned char>(file[i]);
        const auto b = static_cast<unsigned char>(file[i + 1]);
        return char32_t(little ? a | b << 8 : a << 8 | b);
    };
    QByteArray out;
    qsizetype i = 2;
    for (; i + 2 <= file.size(); i += 2) {
        const char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 4 <= file.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
        } else {
            appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
        }
    }
    if (i < file.size())
        appendUtf8(out, 0xFFFD); // half a unit
    return out;
}

qsizetype referenceUnreadTextAt(QByteArrayView file)
{
    const bool little = file.startsWith("\xFF\xFE");
    const bool utf16 = little || file.startsWith("\xFE\xFF");
    const qsizetype step = utf16 ? 2 : 1;
    qsizetype mark = -1;
    for (qsizetype i = utf16 ? 2 : 0; i + step <= file.size(); i += step) {
        unsigned c = static_cast<unsigned char>(file[i]);
        if (utf16) {
            const unsigned other = static_cast<unsigned char>(file[i + 1]);
            c = little ? c | other << 8 : c << 8 | other;
        }
        const bool nothing = c == 0x1A || c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (mark < 0 && c == 0x1A)
            mark = i;
        else if (mark >= 0 && !nothing)
            return mark;
    }
    return -1;
}

constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Raw data, not a copy: a read past the input's last byte is then caught by AddressSanitizer.
    const auto file =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    check(unreadTextAt(file) == referenceUnreadTextAt(file), "unread text found elsewhere");
    const QByteArray bytes = readableBytes(file);
    check(bytes == referenceReadable(file), "the UTF-16 conversion differs from the reference");
    if (!file.startsWith("\xFF\xFE") && !file.startsWith("\xFE\xFF"))
        check(bytes.constData() == file.constData(), "the bytes were copied");

    QList<Entry> entries;
    FieldReader reader(bytes);
    while (!reader.atEnd())
        entries.append(reader.next());
    check(entries == referenceEntries(bytes), "entries differ from the reference");

    for (const Entry entry : std::as_const(entries)) {
        const QByteArrayView slice = QByteArrayView(bytes).sliced(entry.offset, entry.size);
        check(!slice.contains('\r') && !slice.contains('\n') && !slice.contains('\x1A'),
              "a slice holds a line end or end-of-text");
        const bool utf8 = referenceValidUtf8(slice);
        check(slice.isValidUtf8() == utf8, "UTF-8 validity differs from the reference");
        const QString text = decode(slice);
        if (utf8) {
            check(text.toUtf8() == slice, "UTF-8 text does not give its bytes back");
            continue;
        }
        check(text.size() == slice.size(), "Windows-1252 text is not one character a byte");
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const auto byte = static_cast<unsigned char>(slice[i]);
            const char16_t expected =
                byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte);
            check(text.at(i).unicode() == expected, "a Windows-1252 byte maps elsewhere");
        }
    }
    return 0;
}
