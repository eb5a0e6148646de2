// Text and paths in the system's code page, single- or double-byte.
//
// In a double-byte code page (932, 936, 949, 950) a lead byte and the byte
// after it are one character; the trail byte may be any value from 0x40 up,
// '\\' (0x5C), ']' (0x5D), 'A' (0x41) and 'a' (0x61) among them, and is
// never that single-byte character. `lead` answers which bytes lead a
// character in the code page the system uses (the Win32 side passes a
// function over IsDBCSLeadByte); nullptr means a single-byte code page. A
// lead byte as the last byte of a text, or before a byte below 0x40 (no
// trail byte of any double-byte code page: NUL, blanks, '.', '/', ':'), is
// a character of its own, as the system reads such text: "x<lead>/.."
// still names the folder above x.
//
// Case is folded as the profile and file functions of these systems fold
// it for our purposes: single-byte ASCII letters only; a double-byte
// character compares byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hvx::mb {

using LeadByte = bool (*)(unsigned char);

// The lead bytes of Shift-JIS (code page 932): 0x81-0x9F and 0xE0-0xFC.
bool ShiftJisLead(unsigned char c);

// Index just past the character that starts at i (s.size() when i is at
// or past the end).
size_t Next(std::string_view s, size_t i, LeadByte lead);
// Index where the last character starts; s.size() when s is empty.
size_t LastStart(std::string_view s, LeadByte lead);
// The last character is '\\' or '/' (never a trail byte 0x5C).
bool EndsWithSeparator(std::string_view s, LeadByte lead);
// s without its trailing separator characters.
std::string_view StripTrailingSeparators(std::string_view s, LeadByte lead);
// First / last position of the single-byte character c (never a trail
// byte); npos if none.
size_t Find(std::string_view s, char c, LeadByte lead, size_t from = 0);
size_t FindLast(std::string_view s, char c, LeadByte lead);
// Position of the first separator character ('\\' or '/') at or after
// `from`, or npos; and of the last one.
size_t FindSeparator(std::string_view s, LeadByte lead, size_t from = 0);
size_t FindLastSeparator(std::string_view s, LeadByte lead);
// The components between separators (empty ones dropped), and the parent
// path (up to, without, the last separator character after trailing ones
// are stripped; empty when there is none).
std::vector<std::string_view> Components(std::string_view s, LeadByte lead);
std::string_view Parent(std::string_view s, LeadByte lead);
// Case-blind compare that folds single-byte ASCII letters only;
// double-byte characters compare byte for byte (trail bytes 0x41 and 0x61
// differ). Ordering as hvx/text.h's CompareNoCase for single-byte text.
bool EqualNoCase(std::string_view a, std::string_view b, LeadByte lead);
int CompareNoCase(std::string_view a, std::string_view b, LeadByte lead);
// `prefix` is the text's start, ending on a character boundary of `text`.
bool StartsWithNoCase(std::string_view text, std::string_view prefix, LeadByte lead);
// s with its single-byte ASCII letters in lower case (two texts are
// EqualNoCase exactly when these are equal).
std::string ToLower(std::string_view s, LeadByte lead);
// Trims blanks (space, tab) at both ends; a trail byte is never a blank.
std::string_view TrimBlanks(std::string_view s, LeadByte lead);

}  // namespace hvx::mb
