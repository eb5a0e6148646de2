// Fuzzes the software version collector and the early-agent rule over
// arbitrary software version records (see agent_tables_fuzz.h).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"
#include "collect/softwarerecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {75};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectSoftwareVersions(r.run);
    // The start-up's rule over the same records.
    collect::RecordTable versions;
    if (collect::QueryAgentTable(r.run, collect::kSoftwareVersionTable, versions) == 0)
        (void)collect::EarlyAgents(versions);
    return 0;
}
