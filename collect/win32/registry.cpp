// The agent table reader over the registry.
#include "win32.h"

#include "hvx/edge/registry.h"

namespace collect::win32 {

// The platform-free statuses are the Win32 codes they stand for.
static_assert(kStatusOk == ERROR_SUCCESS);
static_assert(kStatusNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kStatusNoMemory == ERROR_NOT_ENOUGH_MEMORY);
static_assert(kStatusBadField == ERROR_INVALID_PARAMETER);
static_assert(kStatusMoreData == ERROR_MORE_DATA);
static_assert(kStatusNoRecords == ERROR_NO_MORE_ITEMS);

int RegistryAgentTables::ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) {
    // One open of the whole path ("" names SYSTEM itself).
    std::string full = "SYSTEM";
    if (!path.empty()) {
        full += '\\';
        full += path;
    }
    LONG err = ERROR_SUCCESS;
    unique_hkey key = hvx::edge::OpenKey(HKEY_LOCAL_MACHINE, full.c_str(), KEY_READ, &err);
    if (err != ERROR_SUCCESS) return static_cast<int>(err);

    DWORD count = 0, longestName = 0, longestData = 0;
    err = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                           &longestName, &longestData, nullptr, nullptr);
    if (err != ERROR_SUCCESS) return static_cast<int>(err);

    std::vector<std::vector<uint8_t>> read;
    std::vector<char> name;
    std::vector<uint8_t> data;
    // Sizes come from the registry: a table beyond the bounds is this
    // table's failure, not the run's, and is refused before any value is
    // read.
    if (!TableWithinBounds(count, longestName, longestData)) return kStatusNoMemory;
    read.reserve(count);
    name.resize(static_cast<size_t>(longestName) + 1);
    data.resize(longestData ? longestData : 1);
    for (DWORD i = 0; i < count; ++i) {
        DWORD nameLen = static_cast<DWORD>(name.size());
        DWORD dataLen = longestData;
        DWORD type = 0;
        err = RegEnumValueA(key.get(), i, name.data(), &nameLen, nullptr, &type, data.data(), &dataLen);
        if (err != ERROR_SUCCESS) return static_cast<int>(err);
        // A value that grew since the size query would break the bound.
        if (dataLen > longestData) return kStatusMoreData;
        read.emplace_back(data.begin(), data.begin() + dataLen);
    }
    values = std::move(read);
    return kStatusOk;
}

bool KeyOpens(std::string_view path) {
    std::string sub(path);
    return static_cast<bool>(hvx::edge::OpenKey(HKEY_LOCAL_MACHINE, sub.c_str(), KEY_READ));
}

}  // namespace collect::win32
