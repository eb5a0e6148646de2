// The query interface with an attribute path, a request record and a
// table taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/support.h"
#include "monci/query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace monci;
    if (size < 2) return 0;
    const uint32_t mode = data[0] & 3;
    // Byte 1 picks the path's length: bytes 2 to cut, the rest follows.
    const size_t cut = 1 + (data[1] % (size - 1));
    const std::string path(reinterpret_cast<const char*>(data + 2), cut > 1 ? cut - 1 : 0);
    std::vector<uint8_t> rest(data + cut + 1, data + size);

    test::FakeMachine m;
    m.record = test::make_record(test::Edid().established(0xFF, 0xFF, 0x80).checksum());
    AttributeSource src(m);

    std::vector<uint8_t> request(20, 0);
    if (!rest.empty()) std::memcpy(request.data(), rest.data(), rest.size() < 20 ? rest.size() : 20);
    std::vector<uint8_t> out(rest.empty() ? 0 : rest[0], 0);
    uint32_t len = static_cast<uint32_t>(out.size());
    query_scalar(src, path.c_str(), request.data(), mode, out.empty() ? nullptr : out.data(), &len);

    // A table whose count fits the bytes that follow it.
    std::vector<uint8_t> table(rest.begin(), rest.end());
    table.resize(4 + 16 * 8, 0);
    uint32_t count = hvx::ByteView(table.data(), 4).le32(0) % 9;
    hvx::put_le32(table.data(), count);
    len = static_cast<uint32_t>(out.size());
    query_table(src, path.c_str(), table.data(), mode, out.empty() ? nullptr : out.data(), &len);
    return 0;
}
