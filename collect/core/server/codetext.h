// What the collectors share about the data they read: code-to-text maps of
// enumerated fields (the agents number their states from 2), the hot-plug
// texts, and whether a data item holds a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collect/access.h"

namespace collect {

// texts[0] is the text of code `first` (2 unless given); every other code
// answers `other`.
template <size_t N>
constexpr std::string_view CodeText(const std::string_view (&texts)[N], uint32_t code,
                                    std::string_view other, uint32_t first = 2) {
    return code >= first && code - first < N ? texts[code - first] : other;
}

// Hot-pluggable codes 2 (yes) and 3 (no); every other code answers `other`.
inline constexpr std::string_view kHotPlugTexts[] = {"Yes", "No"};
constexpr std::string_view HotPlugText(uint32_t code, std::string_view other) {
    return CodeText(kHotPlugTexts, code, other);
}

// The status of a read whose first record is wanted: kStatusNoRecords for a
// data item that read but holds none.
inline int RecordStatus(int status, const RecordTable& t) {
    return status == kStatusOk && t.count == 0 ? kStatusNoRecords : status;
}
inline bool HasRecord(int status, const RecordTable& t) {
    return RecordStatus(status, t) == kStatusOk;
}

}  // namespace collect
