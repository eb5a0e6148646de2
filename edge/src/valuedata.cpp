// The bounded value reads, in a file of their own: a binary that reads
// values only this way pulls in no other registry helper.
#include <hvx/edge/registry.h>

namespace hvx::edge {

LONG ReadValueData(HKEY root, const char* path, ValueBounds fits, std::vector<std::vector<uint8_t>>& values) {
    LONG err = ERROR_SUCCESS;
    unique_hkey key = OpenKey(root, path, KEY_READ, &err);
    if (err != ERROR_SUCCESS) return err;

    DWORD count = 0, longest_name = 0, longest_data = 0;
    err = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                           &longest_name, &longest_data, nullptr, nullptr);
    if (err != ERROR_SUCCESS) return err;

    std::vector<std::vector<uint8_t>> read;
    std::vector<char> name;
    std::vector<uint8_t> data;
    // The sizes come from the registry: a key beyond the bounds is refused
    // before any value is read.
    if (!fits(count, longest_name, longest_data)) return ERROR_NOT_ENOUGH_MEMORY;
    read.reserve(count);
    name.resize(static_cast<size_t>(longest_name) + 1);
    data.resize(longest_data ? longest_data : 1);
    for (DWORD i = 0; i < count; ++i) {
        DWORD name_len = static_cast<DWORD>(name.size());
        DWORD data_len = longest_data;
        DWORD type = 0;
        err = RegEnumValueA(key.get(), i, name.data(), &name_len, nullptr, &type, data.data(), &data_len);
        if (err != ERROR_SUCCESS) return err;
        // A value that grew since the size query would break the bound.
        if (data_len > longest_data) return ERROR_MORE_DATA;
        read.emplace_back(data.begin(), data.begin() + data_len);
    }
    values = std::move(read);
    return ERROR_SUCCESS;
}

std::optional<RawValue> ReadValueAtMost(HKEY root, const char* path, const char* name, DWORD limit) {
    RawValue v;
    v.bytes.assign(limit, '\0');
    auto size = ReadValueInto(root, path, name, v.bytes.data(), limit, &v.type);
    if (!size) return std::nullopt;
    v.bytes.resize(*size < limit ? *size : limit);
    return v;
}

}  // namespace hvx::edge
