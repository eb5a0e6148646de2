// QueryAgentTable over the real registry: keys are staged below
// HKEY_LOCAL_MACHINE\SYSTEM and removed again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/access.h"
#include "hvx/edge/registry.h"
#include "win32.h"

namespace collect::win32 {
namespace {

class AgentRegistry : public ::testing::Test {
protected:
    void TearDown() override {
        // Newest first, so children go before their parents.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, it->c_str());
    }

    // Creates HKLM\SYSTEM\<path> (and every missing parent, remembered for
    // removal).
    void Stage(const std::string& path) {
        std::string full = "SYSTEM";
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('\\', start);
            if (end == std::string::npos) end = path.size();
            full += "\\" + path.substr(start, end - start);
            unique_hkey probe;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, KEY_READ, probe.put()) != ERROR_SUCCESS) {
                unique_hkey k;
                ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                          nullptr, k.put(), nullptr),
                          ERROR_SUCCESS)
                    << full;
                created_.push_back(full);
            }
            start = end + 1;
        }
    }

    // HKLM\SYSTEM\<path>, staged and open for writing.
    unique_hkey Staged(const std::string& path) {
        Stage(path);
        unique_hkey k;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SYSTEM\\" + path).c_str(), 0, KEY_ALL_ACCESS, k.put()),
                  ERROR_SUCCESS)
            << path;
        return k;
    }

    void Value(const std::string& path, const char* name, const std::vector<uint8_t>& data) {
        unique_hkey k = Staged(path);
        ASSERT_EQ(RegSetValueExA(k.get(), name, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }

    int Query(int index, bool older, RecordTable& t) {
        collect::Run run;
        run.agents = &tables_;
        run.legacy_paths = older;
        return QueryAgentTable(run, index, t);
    }

    static RecordTable Sentinel() {
        RecordTable t;
        t.bytes = {0xde, 0xad, 0xbe, 0xef};
        t.size = 0xdeadbeef;
        t.count = 0xdeadbeef;
        return t;
    }

    RegistryAgentTables tables_;
    std::vector<std::string> created_;
};

TEST_F(AgentRegistry, MissingKeyLeavesTheOutValues) {
    for (bool older : {false, true}) {
        RecordTable t = Sentinel();
        // Index 119 of the legacy table, an unused slot's neighbour in the
        // host table (111 is the last FCA key): neither exists here.
        EXPECT_EQ(Query(older ? 119 : 111, older, t), 2) << older;
        EXPECT_EQ(t.size, 0xdeadbeefu);
        EXPECT_EQ(t.count, 0xdeadbeefu);
        EXPECT_EQ(t.bytes, (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}));
    }
}

TEST_F(AgentRegistry, EmptyKey) {
    Stage("HalvexServer\\Std_Equip\\Component\\ROM");
    RecordTable t = Sentinel();
    ASSERT_EQ(Query(16, false, t), 0);
    EXPECT_EQ(t.count, 0u);
    EXPECT_EQ(t.size, 0u);
    EXPECT_TRUE(t.bytes.empty());
}

TEST_F(AgentRegistry, ValuesOfMixedLengthEachAtItsOwnPlace) {
    const std::string path = "HalvexServer\\Std_Equip\\Component\\Cpu";
    Value(path, "0000", {1, 2, 3, 4});
    Value(path, "0001", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    Value(path, "0002", {15, 16});
    RecordTable t = Sentinel();
    ASSERT_EQ(Query(4, false, t), 0);
    EXPECT_EQ(t.count, 3u);
    EXPECT_EQ(t.size, 10u);
    EXPECT_EQ(t.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0,
                                             5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                             15, 16, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.Record(2).le16(0), 0x100f);
    EXPECT_EQ(t.Record(2).u8(9), 0);
}

// One record of 1 MiB and sixteen short ones: their records would take
// 17 MiB (count x longest), beyond the bound of one table, so the table is
// refused as too large for memory and the out values stay.
TEST_F(AgentRegistry, TableBeyondTheBoundIsRefused) {
    const std::string path = "HalvexServer\\Std_Equip\\Component\\Cpu";
    Value(path, "0000", std::vector<uint8_t>(1u << 20, 0x41));
    for (int i = 1; i <= 16; ++i) Value(path, ("000" + std::to_string(i)).c_str(), {1});
    RecordTable t = Sentinel();
    EXPECT_EQ(Query(4, false, t), kStatusNoMemory);
    EXPECT_EQ(t.count, 0xdeadbeefu);
    EXPECT_EQ(t.bytes, (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}));
}

TEST_F(AgentRegistry, OlderAgentFlagChoosesThePathTable) {
    Value("HalvexServer\\Std_Equip\\Component\\Memory", "0000", {0xAA});
    Value("Halvex\\Std_Equip\\Component\\Memory", "0000", {0xBB, 0xBB});
    // Index 105: the bare fibre-channel key for host agents, the array
    // controllers for older agents.
    Value("HalvexStorage\\FCA", "0000", {0x01});
    Value("Halvex\\FCA\\ArrayController", "0000", {0x02, 0x02, 0x02});
    struct { int index; bool older; std::vector<uint8_t> want; } rows[] = {
        {6, false, {0xAA}},
        {6, true, {0xBB, 0xBB}},
        {105, false, {0x01}},
        {105, true, {0x02, 0x02, 0x02}},
    };
    for (auto& r : rows) {
        RecordTable t = Sentinel();
        ASSERT_EQ(Query(r.index, r.older, t), 0) << r.index << " older " << r.older;
        EXPECT_EQ(t.bytes, r.want) << r.index << " older " << r.older;
        EXPECT_EQ(t.count, 1u);
    }
}

TEST_F(AgentRegistry, ValuesOfOtherTypesAreRecordsToo) {
    const std::string path = "HalvexServer\\System\\Component\\BoardRev";
    unique_hkey k = Staged(path);
    ASSERT_TRUE(k);
    DWORD word = 0x01020304;
    ASSERT_EQ(RegSetValueExA(k.get(), "0000", 0, REG_DWORD, reinterpret_cast<BYTE*>(&word), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k.get(), "0001", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab"), 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k.get(), "0002", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    RecordTable t = Sentinel();
    ASSERT_EQ(Query(51, false, t), 0);
    EXPECT_EQ(t.count, 3u);
    EXPECT_EQ(t.size, 4u);
    EXPECT_EQ(t.Record(0).le32(0), 0x01020304u);
    EXPECT_EQ(t.Record(1).text(0, 4), "ab");
    EXPECT_EQ(t.Record(2).le32(0), 0u);
}

// The alert program's path is read through the edge's bounded read: at
// most 260 bytes, a longer value is none, the stored type comes back.
TEST_F(AgentRegistry, ValueReadAtMostItsLimit) {
    const std::string path = "HalvexServer\\Std_Equip\\Component\\Cpu";
    unique_hkey k = Staged(path);
    ASSERT_TRUE(k);
    const std::string fits(259, 'a'), over(260, 'b');   // 260 and 261 bytes with their NUL
    ASSERT_EQ(RegSetValueExA(k.get(), "Fits", 0, REG_SZ, reinterpret_cast<const BYTE*>(fits.c_str()), 260),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k.get(), "Over", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(over.c_str()), 261),
              ERROR_SUCCESS);
    const std::string full = "SYSTEM\\" + path;
    std::optional<hvx::edge::RawValue> v = hvx::edge::ReadValueAtMost(HKEY_LOCAL_MACHINE, full.c_str(), "Fits", 260);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v->bytes, fits + '\0');
    EXPECT_FALSE(hvx::edge::ReadValueAtMost(HKEY_LOCAL_MACHINE, full.c_str(), "Over", 260));
    v = hvx::edge::ReadValueAtMost(HKEY_LOCAL_MACHINE, full.c_str(), "Over", 261);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(v->bytes.size(), 261u);
    EXPECT_FALSE(hvx::edge::ReadValueAtMost(HKEY_LOCAL_MACHINE, full.c_str(), "Missing", 260));
    EXPECT_FALSE(hvx::edge::ReadValueAtMost(HKEY_LOCAL_MACHINE, "SYSTEM\\HvxNoSuchKey", "Fits", 260));
}

TEST_F(AgentRegistry, ServiceKeysOpen) {
    EXPECT_FALSE(hvx::edge::KeyExists(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\HvxNoSuchAgent"));
    EXPECT_TRUE(hvx::edge::KeyExists(HKEY_LOCAL_MACHINE, "SYSTEM"));
}

}  // namespace
}  // namespace collect::win32
