// The catalogue reader against the floor of any reader: a memchr scan that only counts the
// separators of the same bytes in memory. Both run over the same 200 MB, already in memory.
// bench_reader_plain_scan is the same with the reader's byte-by-byte scan.
#include "bench/generated_catalogue.h"
#include "catalogue/catalogue.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace shoeshop;

namespace {

constexpr qsizetype FileSize = qsizetype(200) << 20;

const QByteArray &file(bench::CatalogueShape shape)
{
    static const QByteArray lines = bench::generatedCatalogue(-1, FileSize);
    static const QByteArray mixed =
        bench::generatedCatalogue(-1, FileSize, bench::CatalogueShape::Mixed);
    return shape == bench::CatalogueShape::Lines ? lines : mixed;
}

qsizetype countByte(const QByteArray &bytes, char c)
{
    qsizetype count = 0;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while ((p = static_cast<const char *>(std::memchr(p, c, std::size_t(end - p))))) {
        ++count;
        ++p;
    }
    return count;
}

// One memchr pass for each separator byte that the shape uses: line feeds alone end the fields
// of a file of one brand a line.
void MemchrCountSeparators(benchmark::State &state, bench::CatalogueShape shape)
{
    const QByteArray &bytes = file(shape);
    qsizetype count = 0;
    for (auto _ : state) {
        count = countByte(bytes, '\n');
        if (shape == bench::CatalogueShape::Mixed)
            count += countByte(bytes, ',');
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["separators"] = double(count);
}

// What start-up needs of the reader: every field in turn, as a slice of the buffer.
void ReadFields(benchmark::State &state, bench::CatalogueShape shape)
{
    const QByteArray &bytes = file(shape);
    qsizetype entries = 0;
    for (auto _ : state) {
        catalogue::FieldReader reader(bytes);
        qsizetype count = 0;
        qsizetype size = 0;
        while (!reader.atEnd()) {
            const catalogue::Entry entry = reader.next();
            size += entry.size;
            ++count;
        }
        benchmark::DoNotOptimize(size);
        entries = count;
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["entries"] = double(entries);
}

// Qt's UTF-8 check, which decides each field's encoding when its row is painted, over the whole
// file at once: no part of reading, for scale.
void IsValidUtf8(benchmark::State &state, bench::CatalogueShape shape)
{
    const QByteArray &bytes = file(shape);
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArrayView(bytes).isValidUtf8());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK_CAPTURE(MemchrCountSeparators, lines, bench::CatalogueShape::Lines)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadFields, lines, bench::CatalogueShape::Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IsValidUtf8, lines, bench::CatalogueShape::Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemchrCountSeparators, mixed, bench::CatalogueShape::Mixed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadFields, mixed, bench::CatalogueShape::Mixed)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
