// Fuzzes the health collector over arbitrary records of the ASR table (see
// agent_tables_fuzz.h for the input layout).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {52};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectHealth(r.run);
    return 0;
}
