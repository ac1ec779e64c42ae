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
    auto* data = reinterpret_cast<std::uint8_t*>((base + kHugePageBytes - 1) & ~(kHugePageBytes - 1));
#ifdef MADV_HUGEPAGE
    if (const std::size_t whole = bytes & ~(kHugePageBytes - 1); whole > 0)
        ::madvise(data, whole, MADV_HUGEPAGE);  // a hint: refused is fine
#endif
    m_data = data;
    m_size = bytes;
    m_mapping = mapping;
    m_length = length;
}

MappedBuffer::~MappedBuffer() {
    Free();
}

MappedBuffer::MappedBuffer(MappedBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_length(std::exchange(other.m_length, 0)) {}

MappedBuffer& MappedBuffer::operator=(MappedBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

MappedBuffer::Released MappedBuffer::Release() {
    Released released{m_data, m_mapping, m_length};
    m_data = nullptr;
    m_size = 0;
    m_mapping = nullptr;
    m_length = 0;
    return released;
}

void MappedBuffer::UnmapReleased(void* mapping, std::size_t length) {
    if (mapping && length) ::munmap(mapping, length);
}

void MappedBuffer::Free() {
    UnmapReleased(m_mapping, m_length);
    m_data = nullptr;
    m_size = 0;
    m_mapping = nullptr;
    m_length = 0;
}

}  // namespace sys
