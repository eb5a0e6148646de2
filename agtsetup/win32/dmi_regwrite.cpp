#include "dmi_regwrite.h"

#include <vector>

#include <hvx/edge/handles.h>

namespace agt {

bool ApplyRegPlan(const RegPlan& plan) {
    bool all = true;
    hvx::edge::unique_hkey key;
    const std::string* open = nullptr;  // path of `key`
    // The value buffer is as large as the largest value before the first
    // write: from there on nothing allocates, so a failed allocation never
    // leaves the plan half-applied.
    size_t largest = 0;
    for (const RegOp& op : plan) largest = op.data.size() > largest ? op.data.size() : largest;
    std::vector<char> buf;
    buf.reserve(largest + 1);
    for (const RegOp& op : plan) {
        if (!open || *open != op.key) {
            key.reset();
            open = nullptr;
            HKEY h = nullptr;
            if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, op.key.c_str(), 0, const_cast<char*>(""),
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                                nullptr) != ERROR_SUCCESS) {
                all = false;
                continue;
            }
            key.reset(h);
            open = &op.key;
        }
        if (!op.setValue) continue;
        // The byte after the counted data is a NUL, as it is after a C string,
        // so the registry sees the same buffer whatever the count.
        buf.assign(op.data.begin(), op.data.end());
        buf.push_back('\0');
        if (RegSetValueExA(key.get(), op.name.c_str(), 0, op.type,
                           reinterpret_cast<const BYTE*>(buf.data()),
                           static_cast<DWORD>(op.data.size())) != ERROR_SUCCESS)
            all = false;
    }
    return all;
}

std::string ReadEnv(const char* name) {
    std::vector<char> buf(512);
    for (int tries = 0; tries < 8; ++tries) {
        SetLastError(ERROR_SUCCESS);
        DWORD n = GetEnvironmentVariableA(name, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);  // n is the size needed, NUL included
    }
    return {};
}

std::string ShortPathOr(const std::string& path) {
    std::vector<char> buf(MAX_PATH);
    for (int tries = 0; tries < 4; ++tries) {
        DWORD n = GetShortPathNameA(path.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return path;
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);
    }
    return path;
}

}  // namespace agt
