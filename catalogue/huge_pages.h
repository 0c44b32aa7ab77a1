// Fresh memory is costly where every 4 KiB page faults on its own: on the virtual machines this
// program was measured on, some 15 us a page against about 1 us for a 2 MiB page, so that the
// first touch of a 14 MB buffer took 60 ms. Large buffers (the file's bytes, the entries) are
// therefore asked to use huge pages.
#pragma once

#include <cstddef>

namespace shoeshop::catalogue {

// A hint for the whole 2 MiB pages inside [data, data + size); only on Linux, else nothing.
void adviseHugePages(const void *data, std::size_t size);

} // namespace shoeshop::catalogue
