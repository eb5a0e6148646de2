// The agent table reader over the registry.
#include "win32.h"

namespace collect::win32 {

namespace {
// Bounds of one table as the registry describes it. Beyond them the table
// counts as too large for memory (that table's failure, not the run's);
// within them an allocation that fails is the run's failure like any other.
constexpr DWORD kMaxRecords = 65536;
constexpr DWORD kMaxRecordBytes = 1u << 20;
constexpr size_t kMaxTableBytes = size_t{16} << 20;
}  // namespace

int RegistryAgentTables::ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) {
    UniqueHkey base;
    LONG err = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_READ, base.put());
    if (err != ERROR_SUCCESS) return static_cast<int>(err);
    UniqueHkey key;
    std::string sub(path);
    err = RegOpenKeyExA(base.get(), sub.c_str(), 0, KEY_READ, key.put());
    base.reset();
    if (err != ERROR_SUCCESS) return static_cast<int>(err);

    DWORD count = 0, longestName = 0, longestData = 0;
    err = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                           &longestName, &longestData, nullptr, nullptr);
    if (err != ERROR_SUCCESS) return static_cast<int>(err);

    std::vector<std::vector<uint8_t>> read;
    std::vector<char> name;
    std::vector<uint8_t> data;
    // Sizes come from the registry: a table beyond the bounds is this
    // table's failure, not the run's.
    if (count > kMaxRecords || longestData > kMaxRecordBytes || longestName > kMaxRecordBytes)
        return kStatusNoMemory;
    read.reserve(count);
    name.resize(static_cast<size_t>(longestName) + 1);
    data.resize(longestData ? longestData : 1);
    size_t total = 0;
    for (DWORD i = 0; i < count; ++i) {
        DWORD nameLen = static_cast<DWORD>(name.size());
        DWORD dataLen = longestData;
        DWORD type = 0;
        err = RegEnumValueA(key.get(), i, name.data(), &nameLen, nullptr, &type, data.data(), &dataLen);
        if (err != ERROR_SUCCESS) return static_cast<int>(err);
        if (dataLen > longestData) return ERROR_MORE_DATA;
        total += dataLen;
        if (total > kMaxTableBytes) return kStatusNoMemory;
        read.emplace_back(data.begin(), data.begin() + dataLen);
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
