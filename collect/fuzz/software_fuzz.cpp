// Fuzzes the software version collector and the early-agent rule over
// arbitrary software version records (see agent_tables_fuzz.h).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"
#include "server/software.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {75};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectSoftwareVersions(r.run);
    return 0;
}
