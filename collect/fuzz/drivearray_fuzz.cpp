// Fuzzes the drive array collector over arbitrary controller, logical and
// physical drive records (see agent_tables_fuzz.h for the input layout).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {24, 26, 28};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectDriveArray(r.run);
    return 0;
}
