// Code-to-text maps of enumerated fields, with the answer for an unlisted
// code in one place. The agents number their states from 2; other sources
// say where theirs begin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace collect {

inline constexpr char kUnknownText[] = "Unknown";
inline constexpr std::string_view kUnknown = kUnknownText;

// texts[0] is the text of code `first`; `count` texts follow it.
struct CodeTable {
    const std::string_view* texts;
    uint8_t count;
    uint8_t first;
};

template <size_t N>
constexpr CodeTable Codes(const std::string_view (&texts)[N], uint8_t first = 2) {
    static_assert(N < 256, "a code table holds at most 255 texts");
    return CodeTable{texts, static_cast<uint8_t>(N), first};
}

// True when the table lists `code`.
constexpr bool Listed(const CodeTable& table, uint32_t code) {
    return code >= table.first && code - table.first < table.count;
}

// The text of a listed code, else `other`.
constexpr std::string_view CodeText(const CodeTable& table, uint32_t code,
                                    std::string_view other = kUnknown) {
    return Listed(table, code) ? table.texts[code - table.first] : other;
}
template <size_t N>
constexpr std::string_view CodeText(const std::string_view (&texts)[N], uint32_t code,
                                    std::string_view other = kUnknown, uint8_t first = 2) {
    return CodeText(Codes(texts, first), code, other);
}

// Hot-pluggable codes 2 (yes) and 3 (no).
inline constexpr std::string_view kHotPlugTexts[] = {"Yes", "No"};
inline constexpr CodeTable kHotPlugCodes = Codes(kHotPlugTexts);

}  // namespace collect
