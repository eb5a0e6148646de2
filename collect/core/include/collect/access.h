// The two sources of inventory data: the agents' registry tables (server
// mode) and the HVXHCI library (desktop mode).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collect/run.h"
#include "hvx/bytes.h"

namespace collect {

// The statuses of collect's reads, all Win32 codes: the table reader's,
// the one of a data item that reads but holds no record, and the answer of
// a field request that does not fit its HVXHCI record image.
enum : int {
    kStatusOk = 0,
    kStatusNotFound = 2,          // ERROR_FILE_NOT_FOUND
    kStatusNoMemory = 8,          // ERROR_NOT_ENOUGH_MEMORY
    kStatusBadField = 87,         // ERROR_INVALID_PARAMETER
    kStatusMoreData = 234,        // ERROR_MORE_DATA
    kStatusNoRecords = 259,       // ERROR_NO_MORE_ITEMS
};

// The records of one agent data table: record i is the bytes
// [i * size, (i + 1) * size) of the buffer. A value shorter than the
// longest is zero-filled to the record size, so every record lies at its
// own place and the buffer holds count * size defined bytes.
struct RecordTable {
    std::vector<uint8_t> bytes;
    uint32_t size = 0;
    uint32_t count = 0;

    hvx::ByteView Record(uint32_t i) const {
        if (i >= count) return {};
        return hvx::ByteView(bytes.data() + static_cast<size_t>(i) * size, size);
    }
};

// One read of a data item: the reader's status and, when it is 0, the
// records.
struct TableRead {
    int status = kStatusNotFound;
    RecordTable table;
};

// Packs value images (in the order the registry enumerates them) into a
// RecordTable.
RecordTable PackRecords(const std::vector<std::vector<uint8_t>>& values);

// Bounds of one table as the registry describes it (value count, longest
// value name, longest value data). Beyond them the table counts as too
// large for memory: that table's failure (kStatusNoMemory), not the run's;
// within them an allocation that fails is the run's failure like any other.
// The records of a table take count * longest data bytes.
constexpr uint32_t kMaxRecords = 65536;
constexpr uint32_t kMaxRecordBytes = 1u << 20;
constexpr uint64_t kMaxTableBytes = uint64_t{16} << 20;
constexpr bool TableWithinBounds(uint32_t count, uint32_t longestName, uint32_t longestData) {
    return count <= kMaxRecords && longestData <= kMaxRecordBytes && longestName <= kMaxRecordBytes &&
           uint64_t{count} * longestData <= kMaxTableBytes;
}

// Reads the values of one key below HKEY_LOCAL_MACHINE\SYSTEM. Returns a
// Win32 status (2 for a missing key); on success fills values in
// enumeration order.
class AgentTables {
public:
    virtual ~AgentTables() = default;
    virtual int ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) = 0;
};

// Reads data item `index` through the path table (hvx/agentpaths.h) that
// run.legacy_paths selects. Returns 0 and fills out, or a Win32 status and
// leaves out as it was.
int QueryAgentTable(Run& run, int index, RecordTable& out);

// The HVXHCI library as collect calls it.
class Hci {
public:
    virtual ~Hci() = default;
    // HHCIRequest(0, request, offset, length, key, buffer): 0 on success.
    virtual int Request(int request, int offset, int length, const void* key, void* buffer) = 0;
    // HHCIGetVersion: 0 on success; the word holds major << 16 | minor.
    // A library without the entry point answers nonzero.
    virtual int GetVersion(uint32_t* version) = 0;
};

// A local image of one HVXHCI record, filled field by field: each request
// copies one field to its own offset in the image.
template <size_t N>
struct HciImage {
    uint8_t bytes[N] = {};

    void Clear() { for (auto& b : bytes) b = 0; }
    // Requests `length` bytes at `offset` of the record into the image.
    // A field that would not fit the image is not requested (answer
    // kStatusBadField).
    int Field(Hci& hci, int request, size_t offset, size_t length, const void* key) {
        if (offset > N || length > N - offset) return kStatusBadField;
        return hci.Request(request, static_cast<int>(offset), static_cast<int>(length), key,
                           bytes + offset);
    }
    hvx::ByteView view() const { return hvx::ByteView(bytes, N); }
};

}  // namespace collect
