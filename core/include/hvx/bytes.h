// Bounded little-endian reads over a byte image.
//
// Records that come from outside (agent tables, HVXHCI record images, EDID
// blocks, BIOS memory) are read only through a ByteView: every accessor
// assembles its value from single bytes and answers 0 or an empty text for
// whatever lies outside the view, so no decoder can read past its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hvx {

class ByteView {
public:
    constexpr ByteView() = default;
    constexpr ByteView(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

    constexpr const uint8_t* data() const { return data_; }
    constexpr size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }

    // True when [offset, offset + length) lies inside the view.
    constexpr bool has(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    constexpr uint8_t u8(size_t offset) const {
        return offset < size_ ? data_[offset] : 0;
    }
    constexpr uint16_t le16(size_t offset) const {
        return static_cast<uint16_t>(at(offset, 0) | (at(offset, 1) << 8));
    }
    constexpr uint32_t le32(size_t offset) const {
        return static_cast<uint32_t>(at(offset, 0)) |
               (static_cast<uint32_t>(at(offset, 1)) << 8) |
               (static_cast<uint32_t>(at(offset, 2)) << 16) |
               (static_cast<uint32_t>(at(offset, 3)) << 24);
    }
    constexpr int32_t i32(size_t offset) const {
        return static_cast<int32_t>(le32(offset));
    }
    constexpr int16_t i16(size_t offset) const {
        return static_cast<int16_t>(le16(offset));
    }

    // A NUL-terminated text field of at most max bytes at offset. A field
    // without a NUL ends at max or at the end of the view, whichever is first.
    std::string text(size_t offset, size_t max = SIZE_MAX) const {
        return std::string(text_view(offset, max));
    }
    constexpr std::string_view text_view(size_t offset, size_t max = SIZE_MAX) const {
        if (offset >= size_) return {};
        size_t limit = size_ - offset;
        if (max < limit) limit = max;
        const uint8_t* p = data_ + offset;
        size_t n = 0;
        while (n < limit && p[n] != 0) ++n;
        return std::string_view(reinterpret_cast<const char*>(p), n);
    }

    // Bytes [offset, offset + length) clipped to the view.
    constexpr ByteView sub(size_t offset, size_t length = SIZE_MAX) const {
        if (offset >= size_) return {};
        size_t limit = size_ - offset;
        return ByteView(data_ + offset, length < limit ? length : limit);
    }

    // Case-sensitive comparison of the bytes at offset with a literal.
    constexpr bool matches(size_t offset, std::string_view what) const {
        if (!has(offset, what.size())) return false;
        for (size_t i = 0; i < what.size(); ++i)
            if (data_[offset + i] != static_cast<uint8_t>(what[i])) return false;
        return true;
    }

private:
    // Byte k of a field at offset, without letting offset + k wrap around.
    constexpr uint8_t at(size_t offset, size_t k) const {
        return offset < size_ && k < size_ - offset ? data_[offset + k] : 0;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Little-endian stores into a caller's buffer, for building record images.
inline void put_le16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(uint8_t* p, uint32_t v) {
    put_le16(p, static_cast<uint16_t>(v));
    put_le16(p + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace hvx
