// Fresh memory is costly where every 4 KiB page faults on its own: on the virtual machine this
// program was measured on, the first touch of a page costs some 12 to 16 us (the hypervisor fills
// in its page tables a page at a time), against 0.27 us per 4 KiB on a 2 MiB huge page, so that
// filling an 11 MB catalogue (a million brands) would take 36 ms of page faults where huge pages
// take one (docs/performance.md, bench/fresh_pages.cpp). The large buffers of a catalogue, the
// file's bytes and the list's entries, therefore ask for huge pages where the system lets them.
#pragma once

#include <cstddef>

namespace shoeshop::catalogue {

// For the buffer [data, data + size) that will be written as it is filled: asks for huge pages
// for the whole 2 MiB pages inside it (Linux); else nothing.
void preferHugePages(void *data, std::size_t size);

// For the buffer [data, data + size) about to be written from end to end: preferHugePages(),
// then faults it all in with one call where the kernel can.
void prepareForFilling(void *data, std::size_t size);

} // namespace shoeshop::catalogue
