// Registry, folder and environment helpers the deliverables share.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "handles.h"

namespace hvx::edge {

// Opens root\path (an empty or null path opens the root itself again); the
// owner is empty on failure, with the registry error in `error`.
unique_hkey OpenKey(HKEY root, const char* path, REGSAM access, LONG* error = nullptr);

// A text value of any length: REG_SZ, REG_EXPAND_SZ, or the first string of
// REG_MULTI_SZ, cut at its first NUL (a value stored without its NUL ends at
// its last byte). None when the key or value is missing or is not text.
// `type` receives the stored type; REG_EXPAND_SZ is expanded when `expand`
// is set.
std::optional<std::string> ReadString(HKEY root, const char* path, const char* value,
                                      bool expand = false, DWORD* type = nullptr);

// Environment variables of `text` expanded (the text itself on failure).
std::string ExpandText(const std::string& text);

// The Windows directory without a trailing backslash ("C:\" gives "C:", so
// that every caller can append "\" and a name); empty when it cannot be read.
std::string WindowsDir();
// The system directory, likewise.
std::string SystemDir();

}  // namespace hvx::edge
