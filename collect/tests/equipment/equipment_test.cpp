#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"
#include "server/equipment.h"

namespace collect {
namespace {

using test::kDialectName;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every fixture of this category, in every dialect, against its golden file.
TEST(ServerEquipment, GoldenOutputs) {
    struct Case {
        const char* fixture;    // fixtures/equipment/<name>.fix
        int status;             // expected return value (memory module read)
    } cases[] = {
        {"server", 0},
        {"all-missing", 2},
        {"cpu-failed", 0},
        {"system-partial", 0},
    };
    for (const Case& c : cases) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(c.fixture) + " " + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("fixtures/equipment/") + c.fixture + ".fix");
            EXPECT_EQ(CollectServerEquipment(t.run), c.status);
            test::ExpectGolden(t.mif.text, std::string("equipment/") + c.fixture + "." +
                                                  kDialectName[d] + ".mif");
            test::ExpectCategoryWellFormed(t.mif.text, d, c.status);
            // The collector opens the component in every dialect, and closes
            // it only in the plain one.
            bool started = t.mif.text.find("Start Component") != std::string::npos;
            EXPECT_EQ(t.run.component_open, started && d != kPlain);
            EXPECT_EQ(Count(t.mif.text, "End Component"), started && d == kPlain ? 1u : 0u);
            EXPECT_EQ(t.console.text, "");
        }
    }
}

TEST(ServerEquipment, AllTablesMissingWritesOnlyTheFiveComments) {
    test::TestRun t;
    t.Agents("");
    EXPECT_NE(CollectServerEquipment(t.run), 0);
    EXPECT_EQ(t.mif.text,
              "\n// CPU Information Not Available //\n"
              "\n// EISA_SLOT Information Not Available //\n"
              "\n// PCI_SLOT Information Not Available //\n"
              "\n// System Information Not Available //\n"
              "\n// Memory Module Not Available //\n");
}

TEST(ServerEquipment, ProcessorReadFailedStartsTheComponentBeforeTheSlotComment) {
    test::TestRun t;
    t.AgentsFile("fixtures/equipment/cpu-failed.fix");
    CollectServerEquipment(t.run);
    EXPECT_EQ(t.mif.text.rfind("\n// CPU Information Not Available //\n"
                               "\nStart Component\n\tNAME = \"WORKSTATION\"\n"
                               "\n// Halvex EISA/PCI Slot Information //\n", 0),
              0u)
        << t.mif.text.substr(0, 200);
}

TEST(ServerEquipment, SystemBoardSlotsShareOneCounterAcrossEisaAndPci) {
    test::TestRun t;
    t.AgentsFile("fixtures/equipment/server.fix");
    CollectServerEquipment(t.run);
    size_t eisa = t.mif.text.find("VALUE = \"sysbrd0\"");
    size_t pci = t.mif.text.find("VALUE = \"sysbrd1\"");
    ASSERT_NE(eisa, std::string::npos);
    ASSERT_NE(pci, std::string::npos);
    EXPECT_LT(eisa, pci);
    EXPECT_EQ(Count(t.mif.text, "sysbrd"), 2u);
}

// Each slot finds the revision record with its own number, wherever it
// stands in the table.
TEST(ServerEquipment, BoardRevisionIsLookedUpBySlotNumber) {
    test::TestRun t;
    t.AgentsFile("fixtures/equipment/server.fix");
    CollectServerEquipment(t.run);
    EXPECT_EQ(Count(t.mif.text, "NAME = \"Board Rev\""), 5u);   // not slot 9
    EXPECT_NE(t.mif.text.find("VALUE = \"B ver 2\""), std::string::npos);   // slot 0
    EXPECT_NE(t.mif.text.find("VALUE = \"A ver 1\""), std::string::npos);   // slot 3
    EXPECT_NE(t.mif.text.find("VALUE = \"A ver 4\""), std::string::npos);   // slot 5
    EXPECT_NE(t.mif.text.find("VALUE = \"N/A\""), std::string::npos);       // slot 7
    EXPECT_NE(t.mif.text.find("VALUE = \" ver 1\""), std::string::npos);    // slot 8
    size_t slot9 = t.mif.text.find("VALUE = \"Halvex Serial Communications Board\"");
    ASSERT_NE(slot9, std::string::npos);
    EXPECT_LT(t.mif.text.find("\tEnd Group\n", slot9), t.mif.text.find("Board Rev", slot9));
}

// The VALUE texts of every attribute of that name, in output order.
std::vector<std::string> Values(const std::string& mif, const std::string& name) {
    std::vector<std::string> values;
    const std::string key = "NAME = \"" + name + "\"";
    for (size_t at = mif.find(key); at != std::string::npos; at = mif.find(key, at + 1)) {
        size_t v = mif.find("VALUE = ", at);
        if (v == std::string::npos) break;
        v += 8;
        values.push_back(mif.substr(v, mif.find('\n', v) - v));
    }
    return values;
}

// Fixture text of one table: a record per row, the row's values in the
// fields named ("i32 0", "u8 4", ...), a fixed text field after them.
std::string TableText(int table, std::vector<const char*> fields, std::vector<std::vector<int>> rows,
                      const char* text = "") {
    std::string fx = "table " + std::to_string(table) + "\n";
    for (const auto& row : rows) {
        fx += "record\n";
        for (size_t f = 0; f < fields.size() && f < row.size(); ++f)
            fx += std::string(fields[f]) + " " + std::to_string(row[f]) + "\n";
        fx += text;
    }
    return fx;
}

// Caches belong to the processor with their CPU number wherever they stand
// in the table; of two of one level the later counts; levels other than 2
// and 3 count for nothing; processors of one number share its caches.
TEST(ServerEquipment, CachesAreMatchedByProcessorNumber) {
    test::TestRun t;
    t.Agents(TableText(4, {"i32 0"}, {{7}, {-1}, {3}, {7}, {1000000}}) +
             // columns of a cache: CPU number, level, size in KB
             TableText(11, {"i32 0", "u8 4", "u32 5"},
                       {{3, 3, 4096}, {7, 2, 256}, {3, 2, 512}, {7, 1, 16},
                        {9, 2, 64},   // no such processor
                        {7, 2, 1024},  // the later L2 of processor 7 counts
                        {-1, 3, 8}, {3, 4, 99}, {1000000, 2, 2}}));
    CollectServerEquipment(t.run);
    using V = std::vector<std::string>;
    EXPECT_EQ(Values(t.mif.text, "CPU Number"), (V{"7", "-1", "3", "7", "1000000"}));
    EXPECT_EQ(Values(t.mif.text, "L2 Cache"),
              (V{"\"1024 KB\"", "\"None\"", "\"512 KB\"", "\"1024 KB\"", "\"2 KB\""}));
    EXPECT_EQ(Values(t.mif.text, "L3 Cache"),
              (V{"\"None\"", "\"8 KB\"", "\"4096 KB\"", "\"None\"", "\"None\""}));
}

// Of the revision records of one slot number the first counts; numbers no
// EISA slot can have (a slot number is a byte) match no slot.
TEST(ServerEquipment, BoardRevisionIsTheFirstOfItsSlotNumber) {
    test::TestRun t;
    t.Agents(TableText(9, {"u8 0"}, {{1}, {2}, {255}, {4}, {1}}, "text 13 \"HVX0001\"\n") +
             // columns of a revision: slot number, revision code
             TableText(51, {"i32 0", "u8 24"},
                       {{257, 0x05}, {-255, 0x06}, {2, 0x02}, {1, 0x01}, {2, 0x03}, {255, 0x14}, {1, 0x04}}));
    CollectServerEquipment(t.run);
    using V = std::vector<std::string>;
    EXPECT_EQ(Values(t.mif.text, "Slot Number"), (V{"\"1\"", "\"2\"", "\"255\"", "\"4\"", "\"1\""}));
    // slot 4 has none: its group has no Board Rev
    EXPECT_EQ(Values(t.mif.text, "Board Rev"),
              (V{"\"A ver 1\"", "\"B ver 1\"", "\"Z ver 1\"", "\"A ver 1\""}));
}

TEST(ServerEquipment, BoardRevisionReadFailedLeavesOutOnlyBoardRev) {
    test::TestRun t;
    std::string fx = test::ReadFile(test::TestsDir() + "/fixtures/equipment/server.fix");
    t.Agents(fx + "\nfail 51 2\n");
    CollectServerEquipment(t.run);
    EXPECT_EQ(Count(t.mif.text, "Board Rev"), 0u);
    EXPECT_EQ(Count(t.mif.text, "NAME = \"Board Name\""), 8u);   // 6 EISA + 2 PCI
}

TEST(ServerEquipment, RevisionTexts) {
    struct { uint8_t code; const char* want; } rows[] = {
        {0x00, "N/A"},      {0x40, "N/A"},      {0x01, "A ver 1"},  {0xC1, "A ver 4"},
        {0x42, "B ver 2"},  {0x08, "H ver 1"},  {0x09, "J ver 1"},  {0x14, "Z ver 1"},  {0x15, "AA ver 1"},
        {0x28, "AZ ver 1"}, {0x29, "BA ver 1"}, {0x3C, "BZ ver 1"}, {0x3D, "CA ver 1"},
        {0x3E, "CB ver 1"}, {0x3F, " ver 1"},   {0xBF, " ver 3"},
    };
    for (auto& r : rows)
        EXPECT_EQ(BoardRevisionText(r.code), r.want) << "code 0x" << std::hex << int(r.code);
}

TEST(ServerEquipment, MemoryModuleTexts) {
    // size KB, type, speed -> size text, type text, speed text
    struct { int size, type, speed; const char *sizeText, *typeText, *speedText; } rows[] = {
        {0, 8, 60, "Empty", "Empty", "60 ns"},
        {999, 5, 0, "999 KB", "SIMM", "N/A"},
        {1000, 2, 70, "1 MB", "On-Board", "70 ns"},
        {1024, 3, 0, "1 MB", "Single Width", "N/A"},
        {65536, 4, 0, "65 MB", "Double Width", "N/A"},
        {4096, 6, 0, "4 MB", "Unknown", "N/A"},
        {4096, 7, 0, "4 MB", "Unknown", "N/A"},
        {4096, 8, 0, "4 MB", "DIMM", "N/A"},
        {4096, 1, 0, "4 MB", "Unknown", "N/A"},
        {4096, 9, 0, "4 MB", "Unknown", "N/A"},
    };
    for (auto& r : rows) {
        test::TestRun t;
        t.Agents("table 3\nrecord\nu32 8 " + std::to_string(r.size) + "\nu32 12 " +
                 std::to_string(r.type) + "\nu32 16 " + std::to_string(r.speed) + "\n");
        EXPECT_EQ(CollectServerEquipment(t.run), 0);
        auto value = [&](const char* name) {
            size_t at = t.mif.text.find(std::string("NAME = \"") + name + "\"");
            if (at == std::string::npos) return std::string("<missing>");
            size_t v = t.mif.text.find("VALUE = \"", at) + 9;
            return t.mif.text.substr(v, t.mif.text.find('"', v) - v);
        };
        std::string row = "size " + std::to_string(r.size) + " type " + std::to_string(r.type);
        EXPECT_EQ(value("Module Size"), r.sizeText) << row;
        EXPECT_EQ(value("Module Type"), r.typeText) << row;
        EXPECT_EQ(value("Module Speed"), r.speedText) << row;
    }
}

// Records shorter than their layouts read as zeros and empty texts.
TEST(ServerEquipment, TruncatedRecordsReadNothingPastTheirEnd) {
    for (int size : {0, 1, 4, 5, 9, 13, 20, 30, 200, 270}) {
        std::string fx;
        for (int table : {4, 11, 9, 51, 77, 2, 16, 1, 6, 97, 3})
            fx += "table " + std::to_string(table) + "\nrecord " + std::to_string(size) +
                  "\nfill 0 " + std::to_string(size) + " 0x41\n";
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(fx);
            EXPECT_EQ(CollectServerEquipment(t.run), 0) << "size " << size;
        }
    }
}

}  // namespace
}  // namespace collect
