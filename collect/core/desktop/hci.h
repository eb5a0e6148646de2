// What every desktop collector shares: the library it reads through and the
// request keys.
#pragma once

#include <cstdint>

#include "collect/access.h"
#include "hvx/bytes.h"

namespace collect {

// A key of one 32-bit index (processor, IDE device, battery, PC card slot),
// or a selector whose first byte is the index (memory module, monitor); the
// bytes after the first are zero either way.
struct IndexKey {
    uint8_t bytes[4] = {};
    explicit IndexKey(uint32_t index) { hvx::put_le32(bytes, index); }
};

// A key of two 32-bit values (processor and cache level, PCI bus indices).
struct PairKey {
    uint8_t bytes[8] = {};
    PairKey(uint32_t first, uint32_t second) {
        hvx::put_le32(bytes, first);
        hvx::put_le32(bytes + 4, second);
    }
};

// The bound library, or one that answers every request with 1 when the run
// has none.
Hci& DesktopHci(Run& run);

}  // namespace collect
