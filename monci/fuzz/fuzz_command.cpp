// A command block and the memory it points into, all from the input: the
// processing must stay inside the provider's memory whatever the fields say.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../tests/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace monci;
    test::Arena a;
    a.mem.assign(4096, 0);
    std::memcpy(a.mem.data(), data, size < a.mem.size() ? size : a.mem.size());
    test::FakeMachine m;
    m.record = test::make_record(test::Edid().established(0x21, 0x08, 0).standard(0, 0x61, 0x40).checksum());
    AttributeSource src(m);
    SourceRoutines routines(src, a);
    CommandProcessor cp(a, routines);
    // Most blocks at the arena start; the first input byte may move it.
    const uint32_t block = test::Arena::kBase + (size > 0 ? (data[0] & 0x0F) * 4u : 0u);
    cp.process(block);
    cp.process(block);  // again, over what the first command wrote
    cp.process(0);      // no block at all
    return 0;
}
