// The environment reader, in a file of its own: a binary that reads the
// environment links nothing of the registry helpers.
#include <hvx/edge/registry.h>

#include <vector>

namespace hvx::edge {

std::optional<std::string> ReadEnv(const char* name) {
    std::vector<char> buf(512);
    for (int tries = 0; tries < 8; ++tries) {
        DWORD n = GetEnvironmentVariableA(name, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::nullopt;
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);  // n is the size needed, NUL included
    }
    return std::nullopt;
}

}  // namespace hvx::edge
