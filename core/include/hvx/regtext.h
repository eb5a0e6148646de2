// The text of a registry value, as every reader of the product takes it:
// the edge's reads (hvx/edge/registry.h ReadString) and the platform-free
// plans that read values through a view of the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hvx {

// REG_SZ, REG_EXPAND_SZ or the first string of REG_MULTI_SZ (types 1, 2
// and 7), cut at its first NUL; a value stored without its NUL ends at its
// last byte. None for any other type. Expanding a REG_EXPAND_SZ text is the
// caller's.
inline std::optional<std::string> RegText(uint32_t type, std::string_view bytes) {
    if (type != 1 && type != 2 && type != 7) return std::nullopt;
    const size_t end = bytes.find('\0');
    return std::string(bytes.data(), end == std::string_view::npos ? bytes.size() : end);
}

}  // namespace hvx
