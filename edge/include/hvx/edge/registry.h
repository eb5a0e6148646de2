// Registry, folder and environment helpers the deliverables share: one
// way to open and create keys, the walks over subkeys and values, raw and
// text value reads, tree deletes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handles.h"

namespace hvx::edge {

// Opens root\path (an empty or null path opens the root itself again); the
// owner is empty on failure, with the registry error in `error`.
unique_hkey OpenKey(HKEY root, const char* path, REGSAM access, LONG* error = nullptr);
// Creates root\path with the keys above it, or opens it when it is there
// (no class, non-volatile); the owner is empty on failure.
unique_hkey CreateKey(HKEY root, const char* path, REGSAM access);
// True when root\path opens for reading (src/openkey.cpp).
bool KeyExists(HKEY root, const char* path);

// Names of the subkeys / values of root\path, in enumeration order; empty
// when the key cannot be opened. A name longer than 259 characters ends
// the list.
std::vector<std::string> SubkeyNames(HKEY root, const char* path);
std::vector<std::string> ValueNames(HKEY root, const char* path);

// A value as stored: its type and its bytes, of any length.
struct RawValue {
    DWORD type = 0;
    std::string bytes;
};
// None when the key or the value is missing.
std::optional<RawValue> ReadValue(HKEY root, const char* path, const char* name);
// A value of at most `capacity` bytes read into `buf`, without allocating:
// its length; none when the key or the value is missing or the value is
// longer (src/readinto.cpp).
// `type` receives the stored type.
std::optional<DWORD> ReadValueInto(HKEY root, const char* path, const char* name, void* buf, DWORD capacity,
                                   DWORD* type = nullptr);

// The same for a value of at most `limit` bytes: none for a longer one
// (src/valuedata.cpp, through ReadValueInto).
std::optional<RawValue> ReadValueAtMost(HKEY root, const char* path, const char* name, DWORD limit);

// Whether a key's values may be read: their count, the longest name and
// the longest data, as the registry gives them before any is read.
using ValueBounds = bool (*)(uint32_t count, uint32_t longest_name, uint32_t longest_data);
// The data of every value of root\path, in enumeration order, of any type
// (src/valuedata.cpp). Returns the registry's status (ERROR_FILE_NOT_FOUND
// for a missing key); ERROR_NOT_ENOUGH_MEMORY when `fits` refuses the key,
// ERROR_MORE_DATA when a value grew past the longest data since the
// count was taken. On failure `values` stays as it was.
LONG ReadValueData(HKEY root, const char* path, ValueBounds fits, std::vector<std::vector<uint8_t>>& values);

// Deletes root\subkey with all its subkeys; nothing when it is absent. An
// empty subkey path is refused (it would name the root itself).
void DeleteRegistryTree(HKEY root, const char* subkey);
// Deletes the one key root\subkey only when it has no subkeys, as Windows NT
// does; Windows 95/98 would take its subkeys with it. Nothing when it is
// absent; an empty subkey path is refused.
void DeleteSingleKey(HKEY root, const char* subkey);

// A text value of any length: REG_SZ, REG_EXPAND_SZ, or the first string of
// REG_MULTI_SZ, cut at its first NUL (a value stored without its NUL ends at
// its last byte). None when the key or value is missing or is not text.
// `type` receives the stored type; REG_EXPAND_SZ is expanded when `expand`
// is set.
std::optional<std::string> ReadString(HKEY root, const char* path, const char* value,
                                      bool expand = false, DWORD* type = nullptr);

// Environment variables of `text` expanded (the text itself on failure).
std::string ExpandText(const std::string& text);
// An environment variable read whole, however long (src/env.cpp); none
// when it is not set (Windows 95 does not always set
// ERROR_ENVVAR_NOT_FOUND, and a variable cannot hold an empty value).
std::optional<std::string> ReadEnv(const char* name);

// The Windows directory without a trailing backslash ("C:\" gives "C:", so
// that every caller can append "\" and a name); empty when it cannot be read.
std::string WindowsDir();
// The system directory, likewise.
std::string SystemDir();

}  // namespace hvx::edge
