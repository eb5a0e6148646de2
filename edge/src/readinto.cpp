// A value read into the caller's buffer, in a file of its own: for callers
// that must not allocate (a read on a path whose failure would go
// unanswered), and a binary that reads only such values links nothing else
// of the registry helpers.
#include <hvx/edge/registry.h>

namespace hvx::edge {

std::optional<DWORD> ReadValueInto(HKEY root, const char* path, const char* name, void* buf, DWORD capacity,
                                   DWORD* type) {
    unique_hkey key = OpenKey(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    DWORD size = capacity;
    if (RegQueryValueExA(key.get(), name, nullptr, type, static_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
        return std::nullopt;  // missing, or longer than the buffer (ERROR_MORE_DATA)
    return size;
}

}  // namespace hvx::edge
