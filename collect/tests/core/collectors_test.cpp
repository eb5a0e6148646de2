#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "collect/access.h"
#include "collect/collectors.h"
#include "hvx/agentpaths.h"

namespace collect {
namespace {

// Answers every data item with one record of zeros, so that a collector
// goes on to every table it reads; notes the paths asked for.
class EveryTable final : public AgentTables {
public:
    int ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) override {
        read.emplace_back(path);
        values.assign(1, std::vector<uint8_t>(1024, 0));
        return kStatusOk;
    }
    std::vector<std::string> read;
};

// The fuzz targets feed a server collector the data items of its row: the
// row must list every item the routine reads, with either path table, and
// nothing it never reads.
TEST(CollectorTable, RowsListTheDataItemsTheirServerRoutinesRead) {
    for (const CollectorDef& c : kCollectors) {
        SCOPED_TRACE(c.name);
        std::set<int> listed(c.tables, c.tables + c.tableCount), seen;
        for (bool legacy : {false, true}) {
            EveryTable tables;
            StringSink mif, console;
            collect::Run run;
            run.mif = &mif;
            run.console = &console;
            run.agents = &tables;
            run.legacyPaths = legacy;
            c.server(run);
            for (const std::string& path : tables.read) {
                bool isListed = false;
                for (int index : listed) {
                    if (hvx::agent::DataItemPath(index, legacy) != path) continue;
                    isListed = true;
                    seen.insert(index);
                }
                EXPECT_TRUE(isListed) << path << (legacy ? " (legacy paths)" : "");
            }
        }
        EXPECT_EQ(seen, listed);
    }
}

}  // namespace
}  // namespace collect
