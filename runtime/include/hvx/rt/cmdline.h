// The command line split into argc/argv, as the Microsoft C runtime does it.
#pragma once

#include <cstddef>

namespace hvx::rt {

// Splits `line` into arguments by the rules of the Microsoft C runtime:
// - the program name runs to the first blank; when it starts with a double
//   quote, to the next double quote (no backslash rules);
// - the other arguments are separated by spaces and tabs outside quotes;
//   2n backslashes before a double quote give n backslashes and the quote
//   opens or closes a quoted part; 2n+1 backslashes before it give n
//   backslashes and a literal quote; inside a quoted part "" is a literal
//   quote; other backslashes are literal.
// - in a double-byte code page (isLead answers which bytes lead a
//   character: 932, 936, 949, 950) a lead byte and the byte after it are
//   one character, copied as they are: a trail byte 0x5C is no backslash.
//   A lead byte at the end of the line is a character of its own.
// With argv and text null, only counts: *argc, and *chars for the text of
// all arguments with their terminating zeros. Otherwise fills argv[0..argc)
// (and argv[argc] = nullptr) with pointers into text.
using LeadBytePredicate = bool (*)(unsigned char);
void SplitCommandLine(const char* line, char** argv, char* text, int* argc, size_t* chars,
                      LeadBytePredicate isLead = nullptr);

}  // namespace hvx::rt
