// Fuzzes the storage system collector over arbitrary enclosure records (see
// agent_tables_fuzz.h for the input layout).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {46};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectStorageSystems(r.run);
    return 0;
}
