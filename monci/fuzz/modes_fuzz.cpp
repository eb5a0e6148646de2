// Monitor record (HVXHCI request 20) of any length and content: the mode
// table build and every attribute of the component, mode and event groups.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../tests/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace monci;
    test::FakeMachine m;
    const size_t n = size < kRecordSize ? size : kRecordSize;
    std::memcpy(m.record.data(), data, n);
    // Bytes past the record become display modes.
    for (size_t i = kRecordSize; i + 6 <= size && m.display.size() < 300; i += 6)
        m.display.push_back({uint32_t{data[i]} << 4 | data[i + 1], uint32_t{data[i + 2]} << 4 | data[i + 3],
                             uint32_t{data[i + 4]}});
    m.result = size > 0 && (data[0] & 0x80) ? 1 : 0;
    // Bit 6 of byte 0: the DmiEvent settings can be read (from bytes 1-8).
    if (size >= 9 && (data[0] & 0x40))
        m.events = EventSettings{hvx::ByteView(data, size).le32(1), hvx::ByteView(data, size).le32(5)};

    // The build straight from a view cut to the input's own length.
    test::FakeMachine driver = m;
    const ModeTable t = BuildModeTable(hvx::ByteView(data, n), driver);
    uint32_t last = 0;
    for (uint32_t i = 0; i < SupportedCount(t); ++i) {
        if (!t[i].supported) __builtin_trap();  // supported entries come first
        if (t[i].lowest > t[i].refresh || t[i].highest < t[i].refresh) __builtin_trap();
        last = i;
    }
    (void)last;

    test::TestSource src(m);
    for (uint32_t a = 0; a <= 8; ++a) {
        src.Get(1, a, std::nullopt);
        for (uint32_t k = 0; k <= 26; ++k) {
            const Descriptor* d = src.Get(3, a, k);
            if (d && d->value && ValueSize(d->type, d->value) == 0) __builtin_trap();
            src.GetNext(3, a, k);
        }
        for (uint32_t g : {group::kEventGeneration, group::kEventState}) {
            for (uint32_t k = 0; k <= 2; ++k) {
                const Descriptor* d = src.Get(g, a, k);
                if (d && d->value && ValueSize(d->type, d->value) == 0) __builtin_trap();
                src.GetNext(g, a, k);
            }
            src.Get(g, a, std::nullopt);
        }
    }
    // The sizes of the DMI value types, over a value from the input.
    for (uint32_t type = 0; type <= 12; ++type) (void)ValueSize(type, size >= 4 ? data : nullptr);
    return 0;
}
