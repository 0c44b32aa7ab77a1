#include "catalogue/fresh_memory.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace shoeshop::catalogue {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t OwnMapping = std::size_t(1) << 20;
constexpr std::size_t SmallestPrepared = std::size_t(16) << 10;

std::uintptr_t roundUp(std::uintptr_t value, std::size_t to)
{
    return (value + to - 1) & ~std::uintptr_t(to - 1);
}

} // namespace

void prepareForFilling([[maybe_unused]] void *data, [[maybe_unused]] std::size_t size)
{
#if defined(Q_OS_LINUX)
    const auto start = reinterpret_cast<std::uintptr_t>(data);
#if defined(MADV_HUGEPAGE)
    const std::uintptr_t first = roundUp(start, HugePage);
    const std::uintptr_t last = (start + size) & ~std::uintptr_t(HugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
    // One call instead of a fault a page; kernels before 5.14 answer EINVAL and fault as usual.
    constexpr std::size_t Page = 4096;
    const std::uintptr_t from = roundUp(start, Page);
    const std::uintptr_t to = (start + size) & ~std::uintptr_t(Page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
#endif
}

void *allocateForFilling(std::size_t size)
{
#if defined(Q_OS_LINUX)
    if (size >= OwnMapping) {
        // Map one huge page more than needed and give back what lies outside the boundaries.
        const std::size_t length = roundUp(size, HugePage);
        void *mapped = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = roundUp(start, HugePage);
        if (aligned > start)
            ::munmap(mapped, aligned - start);
        if (const std::size_t tail = start + length + HugePage - (aligned + length))
            ::munmap(reinterpret_cast<void *>(aligned + length), tail);
        prepareForFilling(reinterpret_cast<void *>(aligned), length);
        return reinterpret_cast<void *>(aligned);
    }
#endif
    void *data = std::malloc(size == 0 ? 1 : size);
    if (!data)
        throw std::bad_alloc();
    if (size >= SmallestPrepared) // its whole pages may be fresh
        prepareForFilling(data, size);
    return data;
}

void deallocateForFilling(void *data, [[maybe_unused]] std::size_t size) noexcept
{
#if defined(Q_OS_LINUX)
    if (size >= OwnMapping) {
        ::munmap(data, roundUp(size, HugePage));
        return;
    }
#endif
    std::free(data);
}

} // namespace shoeshop::catalogue
