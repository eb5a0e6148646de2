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

#include <hvx/mbtext.h>

namespace agtsetup {

// Text before the last "\" (the folder of a file path); empty when there is
// no "\".
std::string CutAtLastBackslash(std::string_view path, hvx::mb::LeadByte lead = nullptr);
// Text after the last "\" (the whole text when there is none).
std::string LastComponent(std::string_view path, hvx::mb::LeadByte lead = nullptr);

// The folder of a service's "ImagePath": surrounding quotes and arguments
// after a closing quote are dropped, then the text is cut at its last "\".
std::string ImageFolder(std::string_view imagePath, hvx::mb::LeadByte lead = nullptr);

// The DMI root from the App Paths "Path" of the service layer program. The
// value is normally root + "\bin"; some installers store the program file
// itself (root + "\bin\win32sl.exe"). Anything else gives no root.
std::string DmiRootFromAppPath(std::string_view value, hvx::mb::LeadByte lead = nullptr);

// Normal form used for comparisons: "/" turned into "\", trailing "\"
// removed (except after "X:"), nothing else changed.
std::string NormalizeFolder(std::string_view path, hvx::mb::LeadByte lead = nullptr);

// Canonical form of an absolute path, as Windows resolves a name: "/" read
// as "\", a "\\?\" prefix ("\\?\UNC\" for a UNC path) dropped, repeated
// "\" read as one, the trailing dots and blanks of each component dropped
// ("Common Files." and "Common Files " name "Common Files"), "." components
// dropped and ".." components taking back the one before (never the root),
// no trailing "\", ASCII letters in lower case. Empty for a path that is not
// absolute ("X:\..." or "\\server\share..."), and for a "\\.\" device path.
std::string CanonicalPath(std::string_view path, hvx::mb::LeadByte lead = nullptr);

// True when `path` lies below `folder` (strictly), both compared in
// canonical form; false when either is not absolute.
bool LiesInside(std::string_view path, std::string_view folder, hvx::mb::LeadByte lead = nullptr);

// True when `path` is an absolute local ("X:\...") or UNC ("\\server\share")
// path without "." or ".." components and without a "\\?\" or "\\.\"
// device prefix.
bool IsAbsoluteFolderPath(std::string_view path, hvx::mb::LeadByte lead = nullptr);
// True for "X:", "X:\" and "\\server\share" (with or without "\").
bool IsDriveRoot(std::string_view path);
// True when `a` equals `b` or is a folder above it, compared in canonical
// form; false when either is not absolute.
bool IsSameOrAncestor(std::string_view a, std::string_view b, hvx::mb::LeadByte lead = nullptr);

// The one guard of every folder delete. Refuses (true) an empty or relative
// path, one written with "." or ".." components, a device prefix ("\\?\",
// "\\.\") or wildcards, a drive root, and any path whose canonical form is
// one of `protectedFolders` (the Windows, system, Program Files and Common
// Files folders, in long and short forms) or lies above one of them.
// `resolved` is the same path as the system resolves it (the edge's full
// path in short form), compared the same way when it is not empty.
bool IsRefusedFolder(std::string_view path, const std::vector<std::string>& protectedFolders,
                     std::string_view resolved = {}, hvx::mb::LeadByte lead = nullptr);

// One name inside a folder, as an item of the program folder is: not empty,
// no "\", "/" or ":", no wildcard or other character Windows refuses in a
// name ("*?\"<>|", control characters), and not ending in a dot or a blank
// (so neither "." nor "..": Windows would drop the ending and reach
// another name).
bool IsPlainName(std::string_view name, hvx::mb::LeadByte lead = nullptr);
// A program group name read from the registry is used as one folder name:
// a plain name without "..".
bool IsPlainGroupName(std::string_view name, hvx::mb::LeadByte lead = nullptr);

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
std::vector<std::string> SvaFolderWalk(std::string_view dmiPath, std::string_view netviewPath,
                                       hvx::mb::LeadByte lead = nullptr);

} // namespace agtsetup
