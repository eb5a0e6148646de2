#include "agtsetup/service_text.h"

#include <cstring>

namespace agtsetup {

std::vector<char> DependencyList(const char* dependencies) {
    if (!dependencies || !*dependencies) return {};
    size_t n = std::strlen(dependencies);
    // Two bytes longer than the text, zero-filled: the last name's NUL and
    // the empty name that ends the list.
    std::vector<char> list(n + 2, '\0');
    for (size_t i = 0; i < n; ++i)
        list[i] = dependencies[i] == ';' ? '\0' : dependencies[i];
    return list;
}

std::string JoinDllPath(const char* directory, const char* file) {
    std::string path = directory ? directory : "";
    if (!path.empty() && path.back() != '\\') path += '\\';
    if (file) path += file;
    return path;
}

bool HasSilentSwitch(const char* command_line) {
    if (!command_line) return false;
    return std::strstr(command_line, "-s ") || std::strstr(command_line, "-S ");
}

bool IsDeviceName(const char* path) {
    if (!path || std::strncmp(path, "\\\\.\\", 4) != 0 || !path[4]) return false;
    for (const char* c = path + 4; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') return false;
    return true;
}

}  // namespace agtsetup
