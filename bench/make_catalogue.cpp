// Writes a generated catalogue of BRANDS brands, one a line with CR LF as the shop's own file, so
// that start-up can be timed at the brand limit: bench_make_catalogue BRANDS OUT
// The names are brand-like, about eleven bytes a line, and the same on every run so runs compare.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

int main(int argc, char *argv[])
{
    if (argc != 3 || std::atol(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s BRANDS OUT\n", argv[0]);
        return 2;
    }
    static constexpr const char *Brands[] = {"ADIDAS",  "ASICS",   "BROOKS", "FILA",    "HOKA",
                                             "MIZUNO",  "NIKE",    "ON",     "PUMA",    "REEBOK",
                                             "SALOMON", "SAUCONY", "VANS",   "K-SWISS", "LOTTO"};
    std::FILE *out = std::fopen(argv[2], "wb");
    if (!out)
        return 1;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u; // a fixed LCG: the same file every run
        return state >> 8;
    };
    bool written = true;
    for (long i = 0, brands = std::atol(argv[1]); i < brands && written; ++i) {
        const char *brand = Brands[next() % std::size(Brands)];
        written = std::fprintf(out, "%s %u\r\n", brand, unsigned(next() % 1000)) > 0;
    }
    return std::fclose(out) == 0 && written ? 0 : 1;
}
