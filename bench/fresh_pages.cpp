// What the first touch of fresh memory costs on this machine: a 4 KiB page at a time, the same
// pages faulted in by one call first, and 2 MiB huge pages. It explains the per-entry figures
// of the small catalogues in docs/performance.md, which touch a few fresh pages per thousand
// entries. Linux only.
#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t Size = 64 * HugePage; // 128 MiB
constexpr std::size_t SmallPage = 4096;

double milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

char *aligned(char *mapped)
{
    return reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(mapped) + HugePage - 1) &
                                    ~std::uintptr_t(HugePage - 1));
}

void touch(char *data)
{
    for (std::size_t i = 0; i < Size; i += SmallPage)
        data[i] = 1;
}

enum class Way { SmallPages, Populated, HugePages };

double run(Way way)
{
    auto *mapped = static_cast<char *>(::mmap(nullptr, Size + HugePage, PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    char *data = aligned(mapped);
    const auto start = std::chrono::steady_clock::now();
    if (way == Way::HugePages)
        ::madvise(data, Size, MADV_HUGEPAGE);
    else
        ::madvise(data, Size, MADV_NOHUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    if (way == Way::Populated)
        ::madvise(data, Size, MADV_POPULATE_WRITE);
#endif
    touch(data);
    const double ms = milliseconds(start);
    ::munmap(mapped, Size + HugePage);
    return ms;
}

} // namespace

int main()
{
    const double pages = double(Size / SmallPage);
    for (int round = 0; round < 3; ++round) {
        const double small = run(Way::SmallPages);
        const double populated = run(Way::Populated);
        const double huge = run(Way::HugePages);
        std::printf("128 MiB first touched: 4 KiB pages %.0f ms (%.2f us a page, %.2f ns a byte); "
                    "faulted in by one call first %.0f ms (%.2f us a page); 2 MiB pages %.0f ms "
                    "(%.2f us a 4 KiB page)\n",
                    small, small * 1000 / pages, small * 1e6 / double(Size), populated,
                    populated * 1000 / pages, huge, huge * 1000 / pages);
    }
}
