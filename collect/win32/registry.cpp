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

// The bounds are the table's (TableWithinBounds): beyond them the edge
// answers ERROR_NOT_ENOUGH_MEMORY, a value that grew since the size query
// ERROR_MORE_DATA, both this table's failure.
int RegistryAgentTables::ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) {
    // One open of the whole path ("" names SYSTEM itself).
    std::string full = "SYSTEM";
    if (!path.empty()) {
        full += '\\';
        full += path;
    }
    return static_cast<int>(hvx::edge::ReadValueData(HKEY_LOCAL_MACHINE, full.c_str(), TableWithinBounds, values));
}

}  // namespace collect::win32
