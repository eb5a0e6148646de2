// The query interface with an attribute path, a request record and a
// table taken from the input. Every buffer the caller hands over lies
// between canary bytes that must stay as they were, and an answer never
// claims more bytes than the output holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/support.h"
#include "monci/query.h"

namespace {

constexpr size_t kCanary = 32;
constexpr uint8_t kCanaryByte = 0xA5;

// n bytes between canaries.
struct Guarded {
    std::vector<uint8_t> bytes;
    explicit Guarded(size_t n) : bytes(n + 2 * kCanary, 0) {
        std::memset(bytes.data(), kCanaryByte, kCanary);
        std::memset(bytes.data() + kCanary + n, kCanaryByte, kCanary);
    }
    uint8_t* data() { return bytes.data() + kCanary; }
    size_t size() const { return bytes.size() - 2 * kCanary; }
    void Check() const {
        for (size_t i = 0; i < kCanary; ++i)
            if (bytes[i] != kCanaryByte || bytes[kCanary + size() + i] != kCanaryByte) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace monci;
    if (size < 2) return 0;
    const uint32_t mode = data[0] & 3;
    // Byte 1 picks the path's length: bytes 2 to cut, the rest follows.
    const size_t cut = 1 + (data[1] % (size - 1));
    const std::string path(reinterpret_cast<const char*>(data + 2), cut > 1 ? cut - 1 : 0);
    std::vector<uint8_t> rest(data + cut + 1, data + size);

    test::FakeMachine m;
    m.record = test::MakeRecord(test::Edid().Established(0xFF, 0xFF, 0x80).Checksum());
    AttributeSource src(m);

    Guarded request(20);
    if (!rest.empty()) std::memcpy(request.data(), rest.data(), rest.size() < 20 ? rest.size() : 20);
    Guarded out(rest.empty() ? 0 : rest[0]);
    uint8_t* o = out.size() ? out.data() : nullptr;
    uint32_t len = static_cast<uint32_t>(out.size());
    if (QueryScalar(src, path.c_str(), request.data(), mode, o, &len) == kQueryOk && o && len > out.size())
        std::abort();
    request.Check();
    out.Check();

    // A table whose count fits the bytes that follow it.
    Guarded table(4 + 16 * 8);
    if (!rest.empty())
        std::memcpy(table.data(), rest.data(), rest.size() < table.size() ? rest.size() : table.size());
    const uint32_t count = hvx::ByteView(table.data(), 4).le32(0) % 9;
    hvx::put_le32(table.data(), count);
    len = static_cast<uint32_t>(out.size());
    if (QueryTable(src, path.c_str(), table.data(), mode, o, &len) == kQueryOk && o && len > out.size())
        std::abort();
    table.Check();
    out.Check();
    return 0;
}
