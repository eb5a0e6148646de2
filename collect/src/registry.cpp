// The agent table reader over the registry.
#include <hvx/guard.h>

#include "win32.h"

namespace collect::win32 {

int RegistryAgentTables::ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) {
    // One open of the whole path ("" names SYSTEM itself).
    std::string full = "SYSTEM";
    if (!path.empty()) {
        full += '\\';
        full += path;
    }
    UniqueHkey key;
    LONG err = RegOpenKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, KEY_READ, key.put());
    if (err != ERROR_SUCCESS) return static_cast<int>(err);

    DWORD count = 0, longestName = 0, longestData = 0;
    err = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                           &longestName, &longestData, nullptr, nullptr);
    if (err != ERROR_SUCCESS) return static_cast<int>(err);

    std::vector<std::vector<uint8_t>> read;
    std::vector<char> name;
    std::vector<uint8_t> data;
    // Sizes come from the registry: a table too large for memory is this
    // table's failure, not the run's.
    if (!hvx::GuardedDo([&] {
            read.reserve(count);
            name.resize(static_cast<size_t>(longestName) + 1);
            data.resize(longestData ? longestData : 1);
        }))
        return kStatusNoMemory;
    for (DWORD i = 0; i < count; ++i) {
        DWORD nameLen = static_cast<DWORD>(name.size());
        DWORD dataLen = longestData;
        DWORD type = 0;
        err = RegEnumValueA(key.get(), i, name.data(), &nameLen, nullptr, &type, data.data(), &dataLen);
        if (err != ERROR_SUCCESS) return static_cast<int>(err);
        if (dataLen > longestData) return ERROR_MORE_DATA;
        if (!hvx::GuardedDo([&] { read.emplace_back(data.begin(), data.begin() + dataLen); }))
            return kStatusNoMemory;
    }
    values = std::move(read);
    return kStatusOk;
}

bool KeyOpens(std::string_view path) {
    UniqueHkey key;
    std::string sub(path);
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace collect::win32
