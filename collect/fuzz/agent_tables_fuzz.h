// Splits a fuzz input into agent table records for the server collectors.
//
// Input: one byte of settings (bits 0-1 dialect, bit 2 older agents, bit 3
// early agents, bits 4-7 free for the target), then chunks of
// [selector][length, 16-bit LE][length bytes]: the selector's low six bits
// pick one of the target's tables, bit 7 makes that table fail, bit 6 makes
// it exist without records; otherwise the chunk is one more record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "collect/access.h"
#include "collect/run.h"

namespace collect::fuzz {

struct AgentRun {
    FixtureAgentTables tables;
    StringSink mif, console;
    Run run;
    uint8_t settings = 0;

    template <size_t N>
    AgentRun(const uint8_t* data, size_t size, const int (&indexes)[N]) {
        run.mif = &mif;
        run.console = &console;
        run.agents = &tables;
        if (size == 0) return;
        settings = data[0];
        run.dialect = static_cast<Dialect>(data[0] % 3);
        run.legacyPaths = (data[0] & 4) != 0;
        run.earlyAgent = (data[0] & 8) != 0;
        size_t at = 1;
        while (at + 3 <= size) {
            uint8_t selector = data[at];
            size_t length = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
            at += 3;
            if (length > size - at) length = size - at;
            std::string path(DataItemPath(indexes[(selector & 0x3F) % N], run.legacyPaths));
            if (selector & 0x80)
                tables.failures[path] = 2;
            else if (selector & 0x40)
                tables.tables[path];
            else
                tables.tables[path].emplace_back(data + at, data + at + length);
            at += length;
        }
    }
};

}  // namespace collect::fuzz
