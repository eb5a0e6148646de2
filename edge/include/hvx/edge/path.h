// The short (8.3) form of a path, as Windows 95/98 and NT 4.0 give it, and
// the lead bytes of the system's code page for the path and text helpers of
// hvx/mbtext.h.
#pragma once

#include <optional>
#include <string>

#include <hvx/mbtext.h>

namespace hvx::edge {

// The short form of an existing path (GetShortPathNameA); none when the
// system gives none, and when it does not fit MAX_PATH with its NUL (a
// longer result is a failure, never cut short).
std::optional<std::string> ShortPath(const char* path);
// The short form of an existing path; the path itself when there is none.
std::string ShortPathOr(const std::string& path);

// The lead-byte predicate of the system's ANSI code page (IsDBCSLeadByte);
// nullptr in a single-byte code page.
hvx::mb::LeadByte CodePageLeadByte();

}  // namespace hvx::edge
