#include <hvx/edge/registry.h>
#include <hvx/regtext.h>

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

unique_hkey CreateKey(HKEY root, const char* path, REGSAM access) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return unique_hkey(rc == ERROR_SUCCESS ? key : nullptr);
}

namespace {

// The names of the subkeys or of the values of a key.
std::vector<std::string> Names(HKEY root, const char* path, REGSAM access, bool values) {
    std::vector<std::string> names;
    unique_hkey key = OpenKey(root, path, access);
    if (!key) return names;
    for (DWORD i = 0;; ++i) {
        char name[260];
        DWORD len = sizeof name;
        LONG rc = values ? RegEnumValueA(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr)
                         : RegEnumKeyExA(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) break;
        names.push_back(std::string(name, len));
    }
    return names;
}

}  // namespace

std::vector<std::string> SubkeyNames(HKEY root, const char* path) { return Names(root, path, KEY_READ, false); }

std::vector<std::string> ValueNames(HKEY root, const char* path) { return Names(root, path, KEY_QUERY_VALUE, true); }

std::optional<RawValue> ReadValue(HKEY root, const char* path, const char* name) {
    unique_hkey key = OpenKey(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    RawValue v;
    v.bytes.assign(264, '\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(v.bytes.size());
        LONG rc = RegQueryValueExA(key.get(), name, nullptr, &v.type, reinterpret_cast<BYTE*>(v.bytes.data()), &size);
        if (rc == ERROR_MORE_DATA) {
            v.bytes.assign(size, '\0');
            continue;
        }
        if (rc != ERROR_SUCCESS) return std::nullopt;
        v.bytes.resize(size);
        return v;
    }
    return std::nullopt;
}

void DeleteRegistryTree(HKEY root, const char* subkey) {
    if (!subkey || !*subkey) return;
    {
        unique_hkey key = OpenKey(root, subkey, KEY_ALL_ACCESS);
        if (!key) return;
        std::string previous;
        for (;;) {
            char name[256];
            DWORD len = sizeof name;
            if (RegEnumKeyExA(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;  // no more subkeys (or one whose name does not fit)
            std::string child(name, len);
            // The first subkey is the same one again: it could not be deleted.
            if (child == previous) break;
            previous = child;
            DeleteRegistryTree(key.get(), child.c_str());
        }
    }
    RegDeleteKeyA(root, subkey);
}

void DeleteSingleKey(HKEY root, const char* subkey) {
    if (!subkey || !*subkey) return;
    {
        unique_hkey key = OpenKey(root, subkey, KEY_ENUMERATE_SUB_KEYS);
        if (!key) return;
        char name[256];
        DWORD len = sizeof name;
        // Any answer but "no more items" (a subkey, one whose name does not
        // fit, a failed enumeration) keeps the key.
        if (RegEnumKeyExA(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS)
            return;
    }
    RegDeleteKeyA(root, subkey);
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
    std::optional<RawValue> v = ReadValue(root, path, value);
    if (!v) return std::nullopt;
    std::optional<std::string> text = hvx::RegText(v->type, v->bytes);
    if (!text) return std::nullopt;
    if (typeOut) *typeOut = v->type;
    if (expand && v->type == REG_EXPAND_SZ) *text = ExpandText(*text);
    return text;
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
