#include <hvx/edge/registry.h>

#include <vector>

namespace hvx::edge {

namespace {

std::string WithoutTrailingBackslash(const char* buf, UINT n) {
    if (n == 0 || n >= MAX_PATH) return std::string();
    std::string dir(buf, n);
    if (dir.back() == '\\') dir.pop_back();
    return dir;
}

}  // namespace

unique_hkey OpenKey(HKEY root, const char* path, REGSAM access, LONG* error) {
    unique_hkey key;
    LONG rc = RegOpenKeyExA(root, path ? path : "", 0, access, key.put());
    if (rc != ERROR_SUCCESS) key.release();  // nothing was opened
    if (error) *error = rc;
    return key;
}

std::string ExpandText(const std::string& text) {
    DWORD need = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (need == 0) return text;
    std::vector<char> out(need + 1, 0);
    DWORD got = ExpandEnvironmentStringsA(text.c_str(), out.data(), need + 1);
    return (got > 0 && got <= need + 1) ? std::string(out.data()) : text;
}

std::optional<std::string> ReadString(HKEY root, const char* path, const char* value, bool expand,
                                      DWORD* typeOut) {
    unique_hkey key = OpenKey(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    std::vector<char> buf(264);
    DWORD type = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(buf.size() - 2);
        LONG rc = RegQueryValueExA(key.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
        if (rc == ERROR_MORE_DATA) {
            buf.assign(size + 2, 0);
            continue;
        }
        if (rc != ERROR_SUCCESS) return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return std::nullopt;
        buf[size] = 0;  // a value stored without its NUL still ends here
        std::string text(buf.data());
        if (typeOut) *typeOut = type;
        if (expand && type == REG_EXPAND_SZ) text = ExpandText(text);
        return text;
    }
    return std::nullopt;
}

std::string WindowsDir() {
    char buf[MAX_PATH] = {};
    return WithoutTrailingBackslash(buf, GetWindowsDirectoryA(buf, MAX_PATH));
}

std::string SystemDir() {
    char buf[MAX_PATH] = {};
    return WithoutTrailingBackslash(buf, GetSystemDirectoryA(buf, MAX_PATH));
}

}  // namespace hvx::edge
