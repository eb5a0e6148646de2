#include "kit/agenttables.h"

namespace collect {

int FixtureAgentTables::ReadValues(std::string_view path,
                                   std::vector<std::vector<uint8_t>>& values) {
    ++reads;
    if (auto f = failures.find(path); f != failures.end()) return f->second;
    auto t = tables.find(path);
    if (t == tables.end()) return kStatusNotFound;
    values = t->second;
    return kStatusOk;
}

void InstallFixture(const hvx::test::AgentFixture& fixture, FixtureAgentTables& into) {
    for (const auto& t : fixture.tables) into.tables[t.first] = t.second;
    for (const auto& f : fixture.failures) into.failures[f.first] = f.second;
}

}  // namespace collect
