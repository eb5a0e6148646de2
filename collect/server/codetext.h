// Code-to-text maps of the agents' enumerated fields, which number their
// states from 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace collect {

// Status of a data item that reads but holds no record (ERROR_NO_MORE_ITEMS).
constexpr int kStatusNoRecords = 259;

// texts[0] is the text of code `first` (2 unless given); every other code
// answers `other`.
template <size_t N>
constexpr std::string_view CodeText(const std::string_view (&texts)[N], uint32_t code,
                                    std::string_view other, uint32_t first = 2) {
    return code >= first && code - first < N ? texts[code - first] : other;
}

}  // namespace collect
