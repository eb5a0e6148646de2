// Fuzzes the equipment collector over arbitrary records of the standard equipment tables (see
// agent_tables_fuzz.h for the input layout).
#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kTables[] = {1, 2, 3, 4, 6, 9, 11, 16, 51, 77, 97};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectServerEquipment(r.run);
    return 0;
}
