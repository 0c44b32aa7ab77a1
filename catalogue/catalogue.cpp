#include "catalogue/catalogue.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace shoeshop::catalogue {

namespace {

constexpr char EndOfText = '\x1A';

// The first of the bytes a, b, c in [p, end), or end: a field is found by scanning for the byte
// that ends it.
const char *findFirstOf(const char *p, const char *end, char a, char b, char c)
{
    return std::find_if(p, end, [=](char x) { return x == a || x == b || x == c; });
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

const char *skipBlanks(const char *p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// p is at CR or LF; CR LF is one line end.
const char *skipLineEnd(const char *p, const char *end)
{
    if (*p == '\r' && end - p >= 2 && p[1] == '\n')
        return p + 2;
    return p + 1;
}

// Windows-1252 0x80-0x9F. 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined there and map to the C1
// controls of the same value, as Windows' own conversion does.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        *out++ = (byte & 0xE0) == 0x80 ? Windows1252High[byte - 0x80] : char16_t(byte);
    }
    return text;
}

enum class Utf16 { No, LittleEndian, BigEndian };

Utf16 utf16Of(QByteArrayView file)
{
    if (file.startsWith("\xFF\xFE"))
        return Utf16::LittleEndian;
    if (file.startsWith("\xFE\xFF"))
        return Utf16::BigEndian;
    return Utf16::No;
}

char16_t unitAt(const char *p, Utf16 order)
{
    const auto first = static_cast<unsigned char>(p[0]);
    const auto second = static_cast<unsigned char>(p[1]);
    return order == Utf16::LittleEndian ? char16_t(first | second << 8)
                                        : char16_t(first << 8 | second);
}

// Calls `take` with each character of the UTF-16 text after the mark, unpaired surrogates and
// half a unit at the end as U+FFFD.
template <typename Take> void forEachCharacter(QByteArrayView file, Utf16 order, Take take)
{
    const char *p = file.data() + 2;
    const char *const end = file.data() + file.size();
    for (; end - p >= 2; p += 2) {
        char32_t c = unitAt(p, order);
        if (c >= 0xD800 && c <= 0xDFFF) {
            const char16_t low = end - p >= 4 ? unitAt(p + 2, order) : 0;
            if (c <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                p += 2;
            } else {
                c = 0xFFFD; // unpaired
            }
        }
        take(c);
    }
    if (p != end) // half a unit
        take(char32_t(0xFFFD));
}

qsizetype utf8Size(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

bool isUtf16(QByteArrayView fileBytes)
{
    return utf16Of(fileBytes) != Utf16::No;
}

qsizetype readableSize(QByteArrayView fileBytes)
{
    const Utf16 order = utf16Of(fileBytes);
    if (order == Utf16::No)
        return fileBytes.size();
    qsizetype size = 0;
    forEachCharacter(fileBytes, order, [&size](char32_t c) { size += utf8Size(c); });
    return size;
}

QByteArray readableBytes(QByteArray fileBytes)
{
    const Utf16 order = utf16Of(fileBytes);
    if (order == Utf16::No)
        return fileBytes;
    // Counted first, so that the converted bytes take exactly their room.
    QByteArray out(readableSize(fileBytes), Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    forEachCharacter(fileBytes, order, [&o](char32_t c) {
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | c >> 6);
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<unsigned char>(0xE0 | c >> 12);
            *o++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<unsigned char>(0xF0 | c >> 18);
            *o++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    });
    Q_ASSERT(reinterpret_cast<char *>(o) == out.constData() + out.size());
    return out;
}

qsizetype unreadTextAt(QByteArrayView file)
{
    // Old editors padded the last block with the mark, and a line end may follow it.
    auto isNothing = [](char16_t c) {
        return c == u'\x1A' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    const Utf16 order = utf16Of(file);
    if (order == Utf16::No) {
        const qsizetype mark = file.indexOf(EndOfText);
        if (mark < 0)
            return -1;
        for (const char c : file.sliced(mark)) {
            if (!isNothing(char16_t(static_cast<unsigned char>(c))))
                return mark;
        }
        return -1;
    }
    qsizetype mark = -1;
    for (qsizetype i = 2; i + 2 <= file.size(); i += 2) {
        const char16_t c = unitAt(file.data() + i, order);
        if (mark < 0 && c == u'\x1A')
            mark = i;
        else if (mark >= 0 && !isNothing(c))
            return mark;
    }
    return -1;
}

QString decode(QByteArrayView bytes)
{
    if (!bytes.isValidUtf8())
        return decodeWindows1252(bytes);
    // QString::fromUtf8() drops a U+FEFF that starts its input, but only the one at the start
    // of the file is a byte-order mark: in a field it is text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

FieldReader::FieldReader(QByteArrayView bytes)
    : base_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size())
{
    Q_ASSERT(bytes.size() <= MaxBytes);
    // An empty view may have no bytes at all to search.
    if (p_ != end_) {
        if (const void *eot = std::memchr(p_, EndOfText, size_t(end_ - p_)))
            end_ = static_cast<const char *>(eot);
    }
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
        p_ += 3;
    skipBlankLines();
}

// At the start of a line a field may be missing (a blank line); after a comma it may not.
void FieldReader::skipBlankLines()
{
    for (;;) {
        const char *const p = skipBlanks(p_, end_);
        if (p == end_) {
            p_ = end_;
            return;
        }
        if (!isLineEnd(*p))
            return; // blanks before a field are skipped with the field
        p_ = skipLineEnd(p, end_);
    }
}

Entry FieldReader::next()
{
    Q_ASSERT(!atEnd());
    const char *p = skipBlanks(p_, end_);
    auto slice = [this](const char *first, const char *last) {
        return Entry{quint32(first - base_), quint32(last - first)};
    };
    Entry entry;
    if (p < end_ && *p == '"') [[unlikely]] {
        const char *const first = p + 1;
        p = findFirstOf(first, end_, '"', '\r', '\n');
        entry = slice(first, p);
        if (p < end_ && *p == '"')
            p = findFirstOf(p + 1, end_, ',', '\r', '\n');
    } else {
        const char *const first = p;
        p = findFirstOf(first, end_, ',', '\r', '\n');
        const char *last = p;
        while (last > first && isBlank(last[-1]))
            --last;
        entry = slice(first, last);
    }
    if (p == end_) {
        p_ = end_;
        afterComma_ = false;
        return entry;
    }
    afterComma_ = *p == ',';
    if (afterComma_) {
        p_ = p + 1;
        return entry;
    }
    p_ = skipLineEnd(p, end_);
    // Most lines start with their field: only blanks and line ends need the loop.
    if (p_ == end_ || isBlank(*p_) || isLineEnd(*p_))
        skipBlankLines();
    return entry;
}

} // namespace shoeshop::catalogue
