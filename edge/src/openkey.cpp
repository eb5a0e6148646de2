// The key opener, in a file of its own: a binary that only opens keys
// imports no other registry function.
#include <hvx/edge/registry.h>

namespace hvx::edge {

unique_hkey OpenKey(HKEY root, const char* path, REGSAM access, LONG* error) {
    // Nothing allocates between the open and the owner.
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(root, path ? path : "", 0, access, &key);
    if (error) *error = rc;
    return unique_hkey(rc == ERROR_SUCCESS ? key : nullptr);
}

bool KeyExists(HKEY root, const char* path) {
    return static_cast<bool>(OpenKey(root, path, KEY_READ));
}

}  // namespace hvx::edge
