// Fuzzes the remoteboard collector over arbitrary records of the remote board controller table (see
// agent_tables_fuzz.h for the input layout).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {32};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectRemoteBoard(r.run);
    return 0;
}
