// Fuzzes one server collector over arbitrary records of the data items its
// row of the collector table lists. The build makes one target per row
// that lists any (collect_<name>_fuzz), naming the row in
// HVX_FUZZ_COLLECTOR.
//
// Input: one byte of settings (bits 0-1 dialect, bit 2 older agents, bit 3
// early agents), then chunks of [selector][length, 16-bit LE][length
// bytes]: the selector's low six bits pick one of the row's data items, bit
// 7 makes that item fail, bit 6 makes it exist without records; otherwise
// the chunk is one more record.
//
// With HVX_FUZZ_DESKTOP (SCSI) settings bit 4 set runs the row's desktop
// routine instead, over an HVXHCI whose answers are the input after the
// settings byte (stream_hci.h); there bit 5 set binds no library at all and
// bit 6 set makes it version 3.00 (else 3.01).
#include <cstdlib>
#include <string>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/softwarerecord.h"
#include "hvx/agentpaths.h"
#include "kit/agenttables.h"
#include "stream_hci.h"

namespace {

using namespace collect;

const CollectorDef& Row() {
    static const CollectorDef* row = FindCollector(HVX_FUZZ_COLLECTOR);
    if (!row || row->table_count == 0) std::abort();
    return *row;
}

struct AgentRun {
    FixtureAgentTables tables;
    StringSink mif, console;
    Run run;

    AgentRun(const uint8_t* data, size_t size, const CollectorDef& row) {
        run.mif = &mif;
        run.console = &console;
        run.agents = &tables;
        if (size == 0) return;
        run.dialect = static_cast<Dialect>(data[0] % 3);
        run.legacy_paths = (data[0] & 4) != 0;
        run.early_agent = (data[0] & 8) != 0;
        size_t at = 1;
        while (at + 3 <= size) {
            uint8_t selector = data[at];
            size_t length = hvx::ByteView(data + at + 1, 2).le16(0);
            at += 3;
            if (length > size - at) length = size - at;
            int index = row.tables[(selector & 0x3F) % row.table_count];
            std::string path(hvx::agent::DataItemPath(index, run.legacy_paths));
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CollectorDef& row = Row();
#ifdef HVX_FUZZ_DESKTOP
    if (size > 0 && (data[0] & 0x10)) {
        StringSink mif, console;
        Run run;
        run.dialect = static_cast<Dialect>(data[0] % 3);
        run.mif = &mif;
        run.console = &console;
        fuzz::StreamHci hci(data + 1, size - 1, false, (data[0] & 0x40) ? 0x00030000 : 0x00030001);
        run.hci = (data[0] & 0x20) ? nullptr : &hci;
        row.desktop(run);
        return 0;
    }
#endif
    AgentRun r(data, size, row);
    row.server(r.run);
    // The start-up's early-agent rule over the same records, where the row
    // reads the software version table.
    for (size_t i = 0; i < row.table_count; ++i) {
        if (row.tables[i] != kSoftwareVersionTable) continue;
        RecordTable versions;
        if (QueryAgentTable(r.run, kSoftwareVersionTable, versions) == 0) (void)EarlyAgents(versions);
    }
    return 0;
}
