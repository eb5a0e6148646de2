// The second query interface: DM_QueryScalar and DM_QueryTable. Answers in
// Win32 status codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "monci/attributes.h"

namespace monci {

enum QueryStatus : uint32_t {
    kQueryOk = 0,
    kQueryBadParameter = 87,    // ERROR_INVALID_PARAMETER
    kQueryMoreData = 234,       // ERROR_MORE_DATA
    kQueryBadMode = 1013,       // unsupported mode
};

enum QueryMode : uint32_t { kQueryFetch = 0, kQueryMode1 = 1, kQueryDescribe = 2 };

// An attribute named by a path "DesktopManagement\Data\<c>\<g>\<a>".
struct AttributePath {
    uint32_t component;
    uint32_t group;
    uint32_t attribute;
};
std::optional<AttributePath> ParsePath(std::string_view path);

// c << 24 | g << 16 | a << 8 | key.
inline uint32_t PackedId(const AttributePath& p, uint32_t key) {
    return (p.component << 24) | (p.group << 16) | (p.attribute << 8) | (key & 0xFF);
}

// Type code of the describe modes: 4 for integer attributes, 1 otherwise.
uint32_t DescribeType(uint32_t group, uint32_t attr);

inline constexpr uint32_t kScalarDescriptionSize = 34;
inline constexpr uint32_t kScalarNameOffset = 28;

// path: NUL-terminated text or null. request: the caller's request record
// (packed ID at +4; +12 output offset and +16 size written back). table: a
// 32-bit count followed by 16-byte entries. Every value is looked up and
// copied in one step of src (see SharedSource).
uint32_t QueryScalar(Attributes& src, const char* path, uint8_t* request, uint32_t mode,
                      uint8_t* out, uint32_t* length);
uint32_t QueryTable(Attributes& src, const char* path, uint8_t* table, uint32_t mode,
                     uint8_t* out, uint32_t* length);

}  // namespace monci
