/*
 * Advises the kernel about the whole pages inside a buffer, rounding its start up and its end down
 * so that neighbouring memory is left out.
 */
#include "catalogue/fresh_memory.h"

#include <QtGlobal>

#include <cstdint>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace shoeshop::catalogue {

namespace {

[[maybe_unused]] constexpr std::size_t HugePage = std::size_t(2) << 20;
[[maybe_unused]] constexpr std::size_t Page = 4096;

} // namespace

void preferHugePages([[maybe_unused]] void *data, [[maybe_unused]] std::size_t size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounds up: a start of 0x201000 gives 0x400000, while an aligned start stays put.
    const std::uintptr_t first = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    const std::uintptr_t last = (start + size) & ~std::uintptr_t(HugePage - 1);
    // A buffer holding no whole aligned huge page is skipped; the unsigned difference could
    // otherwise wrap.
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}

void prepareForFilling(void *data, std::size_t size)
{
    // Must come before populating, which could otherwise fault the range in as small pages.
    preferHugePages(data, size);
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // One call instead of a fault a page; kernels before 5.14 answer EINVAL and fault as usual.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + Page - 1) & ~std::uintptr_t(Page - 1);
    const std::uintptr_t to = (start + size) & ~std::uintptr_t(Page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

} // namespace shoeshop::catalogue
