// Fuzzes the equipment collector over arbitrary records of the standard equipment tables.
//
// Input: one byte of settings (bits 0-1 dialect, bit 2 older agents), then
// chunks of [selector][length, 16-bit LE][length bytes]: the selector picks the table
// (its low bits) and whether the chunk adds a record or makes the table fail
// (bit 7) or exist without records (bit 6).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/run.h"

namespace {
constexpr int kTables[] = {1, 2, 3, 4, 6, 9, 11, 16, 51, 77, 97};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace collect;
    if (size == 0) return 0;
    FixtureAgentTables tables;
    StringSink mif, console;
    Run run;
    run.dialect = static_cast<Dialect>(data[0] % 3);
    run.olderAgent = (data[0] & 4) != 0;
    run.mif = &mif;
    run.console = &console;
    run.agents = &tables;
    size_t at = 1;
    while (at + 3 <= size) {
        uint8_t selector = data[at];
        size_t length = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) length = size - at;
        int index = kTables[(selector & 0x3F) % std::size(kTables)];
        std::string path(DataItemPath(index, run.olderAgent));
        if (selector & 0x80)
            tables.failures[path] = 2;
        else if (selector & 0x40)
            tables.tables[path];
        else
            tables.tables[path].emplace_back(data + at, data + at + length);
        at += length;
    }
    CollectServerEquipment(run);
    return 0;
}
