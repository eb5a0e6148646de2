// Paths as Windows 95/98 and NT 4.0 give them: the short (8.3) form, the
// lead bytes of the system code page.
#pragma once

#include <optional>
#include <string>

namespace hvx::edge {

// The short form of an existing path (GetShortPathNameA); none when the
// system gives none, and when it does not fit MAX_PATH with its NUL (a
// longer result is a failure, never cut short).
std::optional<std::string> ShortPath(const char* path);
// The short form of an existing path; the path itself when there is none.
std::string ShortPathOr(const std::string& path);

// Whether c leads a double-byte character in the system's ANSI code page
// (IsDBCSLeadByte): the lead-byte test of hvx/mbtext.h for paths.
bool SystemLeadByte(unsigned char c);

}  // namespace hvx::edge
