#include "catalogue/catalogue.h"
#include "catalogue/fresh_memory.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shoeshop::catalogue {

namespace {

constexpr char EndOfText = '\x1A';

// The scans look at a block of bytes at once: 16 with SSE2 (every x86-64 has it), otherwise 8
// in a 64-bit word. A mark is a byte whose top bit is set; equal() marks the bytes that match.
#if defined(__SSE2__)
using Block = __m128i;
constexpr qsizetype BlockSize = 16;

Block load(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
Block splat(char c)
{
    return _mm_set1_epi8(c);
}
Block zero()
{
    return _mm_setzero_si128();
}
Block equal(Block a, Block b)
{
    return _mm_cmpeq_epi8(a, b);
}
Block either(Block a, Block b)
{
    return _mm_or_si128(a, b);
}
Block butNot(Block a, Block b)
{
    return _mm_andnot_si128(b, a);
}
// The index of the first marked byte, or BlockSize.
qsizetype firstMarked(Block marks)
{
    const auto bits = unsigned(_mm_movemask_epi8(marks));
    return bits == 0 ? BlockSize : std::countr_zero(bits);
}
// Adds one to each byte lane of `lanes` where `marks` (from equal()) is marked.
Block addMarks(Block lanes, Block marks)
{
    return _mm_sub_epi8(lanes, marks); // a mark from equal() is 0xFF, that is -1
}
qsizetype sumLanes(Block lanes)
{
    const Block sums = _mm_sad_epu8(lanes, zero());
    return qsizetype(_mm_cvtsi128_si32(sums)) + _mm_extract_epi16(sums, 4);
}
#else
using Block = std::uint64_t;
constexpr qsizetype BlockSize = 8;
constexpr Block Ones = 0x0101010101010101ull;
constexpr Block Highs = 0x8080808080808080ull;

Block load(const char *p)
{
    Block block;
    std::memcpy(&block, p, sizeof block);
    return block;
}
Block splat(char c)
{
    return Ones * static_cast<unsigned char>(c);
}
Block zero()
{
    return 0;
}
// Exact, with no false marks (the classic (x - 1) & ~x trick has some), so that marks count.
Block equal(Block a, Block b)
{
    const Block x = a ^ b;
    return ~(((x & ~Highs) + ~Highs) | x | ~Highs);
}
Block either(Block a, Block b)
{
    return a | b;
}
Block butNot(Block a, Block b)
{
    return a & ~b;
}
qsizetype firstMarked(Block marks)
{
    marks &= Highs;
    if (marks == 0)
        return BlockSize;
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(marks) >> 3;
    else
        return std::countl_zero(marks) >> 3;
}
Block addMarks(Block lanes, Block marks)
{
    return lanes + ((marks & Highs) >> 7);
}
qsizetype sumLanes(Block lanes)
{
    constexpr Block EvenBytes = 0x00FF00FF00FF00FFull;
    lanes = (lanes & EvenBytes) + ((lanes >> 8) & EvenBytes);
    return qsizetype((lanes * 0x0001000100010001ull) >> 48);
}
#endif

// The first of the bytes a, b, c in [p, end), or end: memchr for three needles, since a field
// is found by scanning for the byte that ends it.
const char *findFirstOf(const char *p, const char *end, char a, char b, char c)
{
    const Block needleA = splat(a), needleB = splat(b), needleC = splat(c);
    for (; end - p >= BlockSize; p += BlockSize) {
        const Block block = load(p);
        const qsizetype first = firstMarked(
            either(either(equal(block, needleA), equal(block, needleB)), equal(block, needleC)));
        if (first < BlockSize)
            return p + first;
    }
    for (; p < end; ++p) {
        if (*p == a || *p == b || *p == c)
            return p;
    }
    return end;
}

// The separators in [begin, end) that can end a field: every comma, and every line end that
// follows something other than a line end, so that a CR LF pair counts once and blank lines not
// at all. No more fields than this plus one can be read. Byte lanes count up to 255 blocks
// before they are summed.
qsizetype countFieldEnds(const char *begin, const char *end)
{
    auto isLineEndAt = [](const char *p) { return *p == '\r' || *p == '\n'; };
    auto endsField = [&](const char *p) {
        return *p == ',' || (isLineEndAt(p) && !(p > begin && isLineEndAt(p - 1)));
    };
    qsizetype count = 0;
    const char *p = begin;
    if (p < end) // then every block can look one byte back
        count += endsField(p++);
    const Block comma = splat(','), cr = splat('\r'), lf = splat('\n');
    while (end - p >= BlockSize) {
        const qsizetype blocks = std::min<qsizetype>((end - p) / BlockSize, 255);
        Block lanes = zero();
        for (qsizetype i = 0; i < blocks; ++i, p += BlockSize) {
            const Block block = load(p);
            const Block before = load(p - 1);
            const Block lineEnds = either(equal(block, cr), equal(block, lf));
            const Block afterLineEnds = either(equal(before, cr), equal(before, lf));
            lanes = addMarks(lanes, either(equal(block, comma), butNot(lineEnds, afterLineEnds)));
        }
        count += sumLanes(lanes);
    }
    for (; p < end; ++p)
        count += endsField(p);
    return count;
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
        if (end - p >= BlockSize) {
            const qsizetype first = firstMarked(load(p)); // the first byte that is not ASCII
            if (first == BlockSize) {
                p += BlockSize;
                continue;
            }
            p += first;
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
    // QString::fromUtf8() drops a U+FEFF that starts its input, but only the one at the start
    // of the file is a byte-order mark: in a later field it is text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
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

FieldReader::FieldReader(QByteArrayView bytes)
    : base_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size())
{
    if (const void *eot = std::memchr(p_, EndOfText, size_t(end_ - p_)))
        end_ = static_cast<const char *>(eot);
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
        p_ += 3;
    encoding_ = isValidUtf8(QByteArrayView(p_, end_ - p_)) ? Encoding::Utf8 : Encoding::Windows1252;
    skipBlankLines();
}

qsizetype FieldReader::mostFieldsLeft() const
{
    return countFieldEnds(p_, end_) + 1;
}

qsizetype mostFields(QByteArrayView bytes)
{
    return countFieldEnds(bytes.data(), bytes.data() + bytes.size()) + 1;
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
    Entry entry;
    if (p < end_ && *p == '"') [[unlikely]] {
        const char *const first = p + 1;
        p = findFirstOf(first, end_, '"', '\r', '\n');
        entry = Entry{first - base_, p - first};
        if (p < end_ && *p == '"')
            p = findFirstOf(p + 1, end_, ',', '\r', '\n');
    } else {
        const char *const first = p;
        p = findFirstOf(first, end_, ',', '\r', '\n');
        const char *last = p;
        while (last > first && isBlank(last[-1]))
            --last;
        entry = Entry{first - base_, last - first};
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

Catalogue parse(QByteArray bytes)
{
    Catalogue catalogue;
    catalogue.bytes = std::move(bytes);
    FieldReader reader(catalogue.bytes);
    catalogue.encoding = reader.encoding();

    // One allocation of the right size: growing by doubling would touch twice the memory.
    auto &entries = catalogue.entries;
    entries.reserve(std::size_t(reader.mostFieldsLeft()));
    prepareForFilling(entries.data(), entries.capacity() * sizeof(Entry));
    while (!reader.atEnd())
        entries.push_back(reader.next());
    if (entries.capacity() / 2 > entries.size() + 1024) // mostly blank lines
        entries.shrink_to_fit();
    return catalogue;
}

} // namespace shoeshop::catalogue
