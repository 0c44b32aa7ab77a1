#include "catalogue/catalogue.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace shoeshop::catalogue {

namespace {

constexpr char EndOfText = '\x1A';
constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;
constexpr bool LittleEndian = std::endian::native == std::endian::little;

std::uint64_t load8(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Marks the bytes of `word` that are zero. A false mark can only follow (be more significant
// than) a true one, so the least significant mark is always right.
std::uint64_t zeroBytes(std::uint64_t word)
{
    return (word - Ones) & ~word & Highs;
}

// The first of the bytes a, b, c in [p, end), or end. Eight bytes at a time, like memchr for
// three needles, since a field is usually found by scanning for a separator.
const char *findFirstOf(const char *p, const char *end, char a, char b, char c)
{
    if constexpr (LittleEndian) {
        const std::uint64_t wa = Ones * static_cast<unsigned char>(a);
        const std::uint64_t wb = Ones * static_cast<unsigned char>(b);
        const std::uint64_t wc = Ones * static_cast<unsigned char>(c);
        while (end - p >= 8) {
            const std::uint64_t word = load8(p);
            const std::uint64_t marks =
                zeroBytes(word ^ wa) | zeroBytes(word ^ wb) | zeroBytes(word ^ wc);
            if (marks != 0)
                return p + (std::countr_zero(marks) >> 3);
            p += 8;
        }
    }
    for (; p < end; ++p) {
        if (*p == a || *p == b || *p == c)
            return p;
    }
    return end;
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

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    auto inRange = [](char ch, unsigned lo, unsigned hi) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte >= lo && byte <= hi;
    };
    while (p < end) {
        if (end - p >= 8) {
            const std::uint64_t highs = load8(p) & Highs;
            if (highs == 0) {
                p += 8;
                continue;
            }
            if constexpr (LittleEndian) {
                p += std::countr_zero(highs) >> 3;
            } else {
                while (static_cast<unsigned char>(*p) < 0x80)
                    ++p;
            }
        } else if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        // *p starts a multibyte sequence.
        const auto lead = static_cast<unsigned char>(*p);
        const qsizetype left = end - p;
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (left < 2 || !inRange(p[1], 0x80, 0xBF))
                return false;
            p += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80; // no overlong form
            const unsigned hi = lead == 0xED ? 0x9F : 0xBF; // no surrogate
            if (left < 3 || !inRange(p[1], lo, hi) || !inRange(p[2], 0x80, 0xBF))
                return false;
            p += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned lo = lead == 0xF0 ? 0x90 : 0x80; // no overlong form
            const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
            if (left < 4 || !inRange(p[1], lo, hi) || !inRange(p[2], 0x80, 0xBF) ||
                !inRange(p[3], 0x80, 0xBF))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return decodeWindows1252(bytes);
    return QString::fromUtf8(bytes);
}

QString Catalogue::text(Entry entry) const
{
    Q_ASSERT(entry.offset >= 0 && entry.size >= 0 && entry.offset <= bytes.size() &&
             entry.size <= bytes.size() - entry.offset);
    return decode(QByteArrayView(bytes).sliced(entry.offset, entry.size), encoding);
}

QStringList Catalogue::texts() const
{
    QStringList list;
    list.reserve(qsizetype(entries.size()));
    for (const Entry entry : entries)
        list.append(text(entry));
    return list;
}

Catalogue parse(QByteArray bytes)
{
    Catalogue catalogue;
    catalogue.bytes = std::move(bytes);

    const char *const base = catalogue.bytes.constData();
    const char *p = base;
    const char *end = base + catalogue.bytes.size();
    if (const void *eot = std::memchr(base, EndOfText, size_t(end - base)))
        end = static_cast<const char *>(eot);
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    catalogue.encoding =
        isValidUtf8(QByteArrayView(p, end - p)) ? Encoding::Utf8 : Encoding::Windows1252;

    auto &entries = catalogue.entries;
    auto add = [&](const char *first, const char *last) {
        entries.push_back(Entry{first - base, last - first});
    };

    // At the start of a line a field may be missing (a blank line); after a comma it may not.
    bool afterComma = false;
    for (;;) {
        p = skipBlanks(p, end);
        if (!afterComma) {
            if (p == end)
                break;
            if (isLineEnd(*p)) {
                p = skipLineEnd(p, end);
                continue;
            }
        }
        if (p < end && *p == '"') {
            const char *const first = p + 1;
            p = findFirstOf(first, end, '"', '\r', '\n');
            add(first, p);
            if (p < end && *p == '"')
                p = findFirstOf(p + 1, end, ',', '\r', '\n');
        } else {
            const char *const first = p;
            p = findFirstOf(first, end, ',', '\r', '\n');
            const char *last = p;
            while (last > first && isBlank(last[-1]))
                --last;
            add(first, last);
        }
        if (p == end)
            break;
        afterComma = *p == ',';
        p = afterComma ? p + 1 : skipLineEnd(p, end);
    }
    return catalogue;
}

} // namespace shoeshop::catalogue
