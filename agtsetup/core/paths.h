// Path and text rules of the clean-up steps, free of any platform call.
//
// The clean-up steps take folder names from registry values (service image
// paths, the DMI root, IBM SVA's DMIPATH, the start menu). A damaged or
// foreign value must never turn a tree delete loose on a drive root or a
// system folder, so every folder delete passes the guard below first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agt {

// Case-insensitive (ASCII) comparisons, as Windows compares file names.
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of the first case-insensitive occurrence of `needle` at or after
// `from`, or npos. An empty needle is never found.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
std::string ToLower(std::string_view text);

// Text before the last "\" (the folder of a file path); empty when there is
// no "\".
std::string CutAtLastBackslash(std::string_view path);
// Text after the last "\" (the whole text when there is none).
std::string LastComponent(std::string_view path);

// The folder of a service's "ImagePath": surrounding quotes and arguments
// after a closing quote are dropped, then the text is cut at its last "\".
std::string ImageFolder(std::string_view imagePath);

// The DMI root from the App Paths "Path" of the service layer program. The
// value is normally root + "\bin"; some installers store the program file
// itself (root + "\bin\win32sl.exe"). Anything else gives no root.
std::string DmiRootFromAppPath(std::string_view value);

// Normal form used for comparisons: "/" turned into "\", trailing "\"
// removed (except after "X:"), nothing else changed.
std::string NormalizeFolder(std::string_view path);

// True when `path` is an absolute local ("X:\...") or UNC ("\\server\share")
// path without "." or ".." components and without a "\\?\" or "\\.\"
// device prefix.
bool IsAbsoluteFolderPath(std::string_view path);
// True for "X:", "X:\" and "\\server\share" (with or without "\").
bool IsDriveRoot(std::string_view path);
// True when `a` equals `b` or is a folder above it (component-wise,
// case-insensitive).
bool IsSameOrAncestor(std::string_view a, std::string_view b);

// The guard of every folder tree delete: refuses (true) an empty or relative
// path, a drive root, and any folder that is one of `protectedFolders` (the
// Windows, system and Program Files directories, in long and short forms)
// or lies above one of them.
bool IsRefusedFolder(std::string_view path, const std::vector<std::string>& protectedFolders);

// A program group name read from the registry is used as one folder name:
// empty, or containing "\", "/", ":" or "..", it is not one.
bool IsPlainGroupName(std::string_view name);

// Removes every entry equal to `value` (or to `value` + "\") from a ";"
// separated list that begins at `listStart` in `text` and runs to the end
// of the text, ignoring a trailing line end and white space. An entry goes
// with the ";" before it, or the ";" after it when it stands first; an
// occurrence inside a longer entry is left alone. Returns true when
// anything was removed.
bool RemoveListEntries(std::string& text, size_t listStart, std::string_view value);

// The file named after "-f" in an uninstall command line: the text from
// three characters after the switch, cut before the first '"' after its
// first character. Empty when there is no "-f" or nothing follows it.
std::optional<std::string> ScriptFileAfterSwitch(std::string_view commandLine);

// Process name rule of the process walk: the last n characters of the
// executable path equal the name (n = its length), case-insensitively; a
// path shorter than the name is compared with the name's first characters.
// An empty name or path matches nothing.
bool ProcessNameMatches(std::string_view exePath, std::string_view name);

// IBM SVA's DMI folders to delete: DMIPATH itself and each parent above it
// while the parent still lies strictly inside NETVIEW_PATH. Empty when
// NETVIEW_PATH is empty or DMIPATH does not lie inside it.
std::vector<std::string> SvaFolderWalk(std::string_view dmiPath, std::string_view netviewPath);

} // namespace agt
