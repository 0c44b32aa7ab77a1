// Fresh memory is costly where every 4 KiB page faults on its own: on the virtual machines this
// program was measured on, the first touch of a page costs some 15 to 30 us (the hypervisor
// fills in its own page tables one page at a time), against a few hundred microseconds for a
// whole 2 MiB page, so that filling a 16 MB buffer of small pages took 60 to 100 ms. Large
// buffers that are about to be filled (the file's bytes, the entries) are therefore laid on huge
// pages where the system lets them, and faulted in with one call.
#pragma once

#include <cstddef>

namespace shoeshop::catalogue {

// For the buffer [data, data + size) about to be written from end to end: asks for huge pages
// for the whole 2 MiB pages inside it and faults it in, where the system can (Linux); else
// nothing.
void prepareForFilling(void *data, std::size_t size);

// Blocks of 1 MiB and more are mapped on their own, on a 2 MiB boundary and in whole 2 MiB
// pages; smaller ones come from the heap. Both are prepared for filling.
void *allocateForFilling(std::size_t size);
void deallocateForFilling(void *data, std::size_t size) noexcept;

// For a std::vector that grows to megabytes and is filled as it grows.
template <typename T> struct FillingAllocator
{
    using value_type = T;

    FillingAllocator() = default;
    template <typename U> FillingAllocator(const FillingAllocator<U> &) noexcept {}

    T *allocate(std::size_t n) { return static_cast<T *>(allocateForFilling(n * sizeof(T))); }
    void deallocate(T *data, std::size_t n) noexcept { deallocateForFilling(data, n * sizeof(T)); }

    template <typename U>
    friend bool operator==(const FillingAllocator &, const FillingAllocator<U> &)
    {
        return true;
    }
};

} // namespace shoeshop::catalogue
