#include <gtest/gtest.h>

#include <filesystem>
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
        std::set<int> listed(c.tables, c.tables + c.table_count), seen;
        for (bool legacy : {false, true}) {
            EveryTable tables;
            StringSink mif, console;
            collect::Run run;
            run.mif = &mif;
            run.console = &console;
            run.agents = &tables;
            run.legacy_paths = legacy;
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

// Every row, written out: its name, its switch, its mask bit, the line its
// step begins with, its usage line of each mode and which modes collect.
TEST(CollectorTable, EachRowLiterally) {
    struct Want {
        const char* name;
        const char* switch_name;
        uint32_t bit;
        const char* progress;
        const char* server_usage;    // "" = none
        const char* desktop_usage;
        bool server, desktop;        // a routine of that mode
    } const want[] = {
        {"equipment", "/SE", 0x001, "Collecting Standard Equipment data...",
         "\t /SE = collect Standard Equipment information\n", "\t /SE = collect Standard Equipment information\n", true, true},
        {"ide", "/IDE", 0x080, "Collecting IDE hard drive data...",
         "", "\t /IDE= collect IDE hard drive information\n", false, true},
        {"monitor", "/MON", 0x100, "Collecting video monitor data...",
         "", "\t /MON= collect video monitor information\n", false, true},
        {"health", "/H", 0x002, "Collecting Health data...",
         "\t /H  = collect Server Health information\n", "", true, false},
        {"drivearray", "/I", 0x004, "Collecting TRX data...",
         "\t /I  = collect Drive Array information\n", "", true, false},
        {"storage", "/SS", 0x010, "Collecting Storage System data...",
         "\t /SS = collect Storage System information\n", "", true, false},
        {"scsi", "/SC", 0x020, "Collecting SCSI data...",
         "\t /SC = collect SCSI information\n", "\t /SC = collect SCSI information\n", true, true},
        {"software", "/SW", 0x040, "Collecting Software Version data...",
         "\t /SW = collect Software Version information\n", "", true, false},
        {"remoteboard", "/RB", 0x400, "Collecting Remote Pervue Data...", "", "", true, false},
        {"cluster", "/CLUS", 0x800, "Collecting Cluster Information...", "", "", true, false},
    };
    ASSERT_EQ(kSteps, 10);
    const Messages& m = BuiltinMessages();
    auto usage = [&](int row) { return row ? std::string(m.Row(row)) : std::string(); };
    for (int i = 0; i < kSteps; ++i) {
        const CollectorDef& c = kCollectors[i];
        const Want& w = want[i];
        SCOPED_TRACE(w.name);
        EXPECT_STREQ(c.name, w.name);
        EXPECT_EQ(m.Row(c.switch_row), w.switch_name);
        EXPECT_EQ(c.bit, w.bit);
        EXPECT_EQ(m.Row(c.progress_row), w.progress);
        EXPECT_EQ(usage(c.server_usage), w.server_usage);
        EXPECT_EQ(usage(c.desktop_usage), w.desktop_usage);
        EXPECT_EQ(c.server != ReportNotAvailable, w.server);
        EXPECT_EQ(c.desktop != ReportNotAvailable, w.desktop);
        EXPECT_EQ(FindCollector(w.name), &c);
    }
    EXPECT_EQ(FindCollector("ups"), nullptr);
    EXPECT_EQ(DesktopOnlyBits(), 0x180u);
}

// The build makes a collector's test program from its folder of tests and
// its fuzz target from its seed folder (collect/CMakeLists.txt): a row
// without them would go untested.
TEST(CollectorTable, EveryRowHasItsTestsAndSeeds) {
    const std::filesystem::path top = HVX_COLLECT_DIR;
    for (const CollectorDef& c : kCollectors) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(std::filesystem::is_directory(top / "tests" / c.name));
        EXPECT_EQ(std::filesystem::is_directory(top / "fuzz" / "corpus" / ("collect_" + std::string(c.name) + "_fuzz")),
                  c.table_count > 0);
    }
}

}  // namespace
}  // namespace collect
