#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

/// A large buffer in a private anonymous mapping of its own, started on a 2 MiB boundary and
/// offered to the kernel for huge pages. Its pages are fresh zero pages, taken from the
/// system only when first touched; with huge pages a touch takes 2 MiB at once, so filling a
/// buffer of tens of megabytes costs a few dozen page faults instead of thousands (on some
/// virtual machines a fault of a small page costs ten microseconds). Only whole huge pages
/// inside the buffer are offered, so a partly used buffer holds no more memory than it
/// touches. Moves, does not copy.
class MappedBuffer {
public:
    /// The size from which a buffer holds at least one whole huge page.
    static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

    MappedBuffer() = default;
    /// A buffer of `bytes` (more than 0); empty when the system refuses the mapping.
    explicit MappedBuffer(std::size_t bytes);
    ~MappedBuffer();
    MappedBuffer(MappedBuffer&& other) noexcept;
    MappedBuffer& operator=(MappedBuffer&& other) noexcept;
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    bool IsEmpty() const { return m_held.data == nullptr; }
    std::uint8_t* Data() const { return m_held.data; }
    std::size_t Size() const { return m_size; }

    /// Gives up the buffer without unmapping it: the caller unmaps [mapping, mapping + length)
    /// with UnmapReleased once done with Data().
    struct Released {
        std::uint8_t* data = nullptr;
        void* mapping = nullptr;
        std::size_t length = 0;
    };
    Released Release();
    static void UnmapReleased(void* mapping, std::size_t length);

private:
    void Free();
    std::size_t m_size = 0;
    Released m_held;  // the mapping and the buffer in it, until released
};

}  // namespace sys
