// Fuzzes the cluster collector over arbitrary records of the cluster and FCA tables (see
// agent_tables_fuzz.h for the input layout).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {99, 100, 102, 105, 106, 107, 109, 111};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectCluster(r.run);
    return 0;
}
