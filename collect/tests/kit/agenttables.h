// The agents' registry tables in memory, for tests, fuzz targets and
// benchmarks: path -> values, and paths whose read fails.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "collect/access.h"
#include "hvx/agentfixture.h"

namespace collect {

class FixtureAgentTables final : public AgentTables {
public:
    int ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) override;
    std::map<std::string, std::vector<std::vector<uint8_t>>, std::less<>> tables;
    std::map<std::string, int, std::less<>> failures;   // path -> status
    int reads = 0;
};

// Adds the tables and failures of a parsed fixture (hvx/agentfixture.h).
void InstallFixture(const hvx::test::AgentFixture& fixture, FixtureAgentTables& into);

}  // namespace collect
