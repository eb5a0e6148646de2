// ASCII text without regard to case, as Windows compares file, key and
// switch names: only 'A'..'Z' and 'a'..'z' are folded; every other byte
// (digits, punctuation, bytes above 0x7F of any code page) stands for
// itself. No locale is consulted.
//
// The ordering: both texts folded to lower case, then compared byte by
// byte as unsigned values, a shorter text before a longer one it begins
// ("_" sorts before the letters, as the C runtime's case-blind compare
// sorts it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hvx {

constexpr char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of a hexadecimal digit in either case, or -1.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualNoCase(std::string_view a, std::string_view b);
// <0, 0 or >0 in the ordering above.
int CompareNoCase(std::string_view a, std::string_view b);
// The same on the first `n` characters of each text at most.
int CompareNoCase(std::string_view a, std::string_view b, size_t n);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of the first occurrence of `needle` at or after `from`, or npos.
// An empty needle is never found.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
// `text` with its ASCII letters in lower case.
std::string ToLower(std::string_view text);

}  // namespace hvx
