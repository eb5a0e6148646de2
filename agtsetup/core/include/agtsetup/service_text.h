// Text handling of the service and registration commands, platform-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace agtsetup {

// Dependencies "A;B" as the list CreateServiceA expects: the names separated
// by NULs and the list ended by an empty name ("A\0B\0\0"). Empty or null
// input gives an empty vector (no list is passed).
std::vector<char> DependencyList(const char* dependencies);

// Directory and DLL file name joined by exactly one backslash; an empty
// directory gives the bare file name (normal DLL search).
std::string JoinDllPath(const char* directory, const char* file);

// The installer's silent switch: "-s " or "-S " anywhere in the command line.
bool HasSilentSwitch(const char* command_line);

// A device name as CmdOpenService opens it on Windows 95/98: "\\.\" and a
// non-empty name with no further "\", "/" or ":". There the open carries
// the delete-on-close flag that loads a dynamic VxD, and that flag would
// delete any file that another path names.
bool IsDeviceName(const char* path);

// Null or empty text passes as null to CreateServiceA.
inline const char* NullIfEmpty(const char* text) {
    return text && *text ? text : nullptr;
}

}  // namespace agtsetup
