// Catalogues made up for the benchmarks: brand-like names of about ten bytes an entry, the same
// bytes on every run so that runs compare.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <iterator>

namespace shoeshop::bench {

enum class CatalogueShape {
    Lines, // one brand a line, CR LF: the shop's own file
    Mixed, // several brands a line after commas and blanks, some quoted around a comma
};

// Stops after `entries` entries or at the first separator at or after `bytes` bytes, whichever
// comes first; a negative limit is no limit.
inline QByteArray generatedCatalogue(qsizetype entries, qsizetype bytes = -1,
                                     CatalogueShape shape = CatalogueShape::Lines)
{
    static constexpr const char *Brands[] = {"ADIDAS",  "ASICS",   "BROOKS", "FILA",    "HOKA",
                                             "MIZUNO",  "NIKE",    "ON",     "PUMA",    "REEBOK",
                                             "SALOMON", "SAUCONY", "VANS",   "K-SWISS", "LOTTO"};
    QByteArray out;
    out.reserve(bytes >= 0 ? bytes + 64 : entries * 12);
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u; // a fixed LCG: the same file every run
        return state >> 8;
    };
    for (qsizetype i = 0; (entries < 0 || i < entries) && (bytes < 0 || out.size() < bytes); ++i) {
        const char *brand = Brands[next() % std::size(Brands)];
        const QByteArray number = QByteArray::number(next() % 1000);
        if (shape == CatalogueShape::Lines) {
            out.append(brand).append(' ').append(number).append("\r\n");
            continue;
        }
        const std::uint32_t roll = next() % 16;
        if (roll == 0)
            out.append("  ");
        if (roll == 1)
            out.append('"').append(brand).append(", ").append(number).append('"');
        else
            out.append(brand).append(' ').append(number);
        out.append(roll < 12 ? "," : "\r\n");
    }
    return out;
}

} // namespace shoeshop::bench
