#include "dmi_regwrite.h"

#include <vector>

#include "handles.h"

namespace agt {

bool ApplyRegPlan(const RegPlan& plan) {
    bool all = true;
    unique_hkey key;
    const std::string* open = nullptr;  // path of `key`
    std::vector<char> buf;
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

std::string ReadRegText(HKEY root, const char* subkey, const char* name) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return {};
    unique_hkey key(h);
    std::vector<char> buf(MAX_PATH + 1);
    for (int tries = 0; tries < 8; ++tries) {
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(buf.size() - 1);
        LONG rc = RegQueryValueExA(key.get(), name, nullptr, &type,
                                   reinterpret_cast<BYTE*>(buf.data()), &size);
        if (rc == ERROR_MORE_DATA) {
            buf.resize(size + 1 > buf.size() * 2 ? size + 1 : buf.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
        if (size > buf.size() - 1) size = static_cast<DWORD>(buf.size() - 1);
        std::string text(buf.data(), size);
        size_t nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
        return text;
    }
    return {};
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

std::string WindowsDir() {
    char buf[MAX_PATH] = {};
    UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::string dir(buf, n);
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

}  // namespace agt
