/*
 * Reserves address space with mmap, places an aligned buffer inside it and tracks both together,
 * because unmapping needs the original mapping and length rather than the aligned pointer. Release
 * hands over that record and leaves the object empty; moves, assignment and destruction all go
 * through it, so one owner unmaps.
 */
#include "platform/sys/mapped_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace sys {

MappedBuffer::MappedBuffer(std::size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - kHugePageBytes) return;
    // One huge page more than asked, so that the buffer can start on a huge page's boundary.
    const std::size_t length = bytes + kHugePageBytes;
    void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return;
    const auto base = reinterpret_cast<std::uintptr_t>(mapping);
    // Rounds up to the next 2 MiB boundary: a mapping at 0x201000 gives data at 0x400000. The
    // extra huge page in the length covers the shift.
    auto* data = reinterpret_cast<std::uint8_t*>((base + kHugePageBytes - 1) & ~(kHugePageBytes - 1));
#ifdef MADV_HUGEPAGE
    // Rounds down to whole huge pages: 5 MiB offers 4 MiB, under 2 MiB nothing.
    if (const std::size_t whole = bytes & ~(kHugePageBytes - 1); whole > 0)
        ::madvise(data, whole, MADV_HUGEPAGE);  // a hint: refused is fine
#endif
    m_size = bytes;
    m_held = {data, mapping, length};
}

MappedBuffer::~MappedBuffer() {
    Free();
}

// The size must be read first, since Release zeroes it; m_size is declared before m_held, which
// fixes that order.
MappedBuffer::MappedBuffer(MappedBuffer&& other) noexcept : m_size(other.m_size), m_held(other.Release()) {}

MappedBuffer& MappedBuffer::operator=(MappedBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        m_size = other.m_size;
        m_held = other.Release();
    }
    return *this;
}

MappedBuffer::Released MappedBuffer::Release() {
    m_size = 0;
    return std::exchange(m_held, {});
}

void MappedBuffer::UnmapReleased(void* mapping, std::size_t length) {
    if (mapping && length) ::munmap(mapping, length);
}

void MappedBuffer::Free() {
    const Released released = Release();
    UnmapReleased(released.mapping, released.length);
}

}  // namespace sys
