#include "hvx/agentpaths.h"

#include <gtest/gtest.h>

namespace {

struct Path {
    int index;
    const char* path;
};

// Every index a collector reads, with the key it must name. Written out
// here, not taken from the tables: a row that moves or changes is a
// collector that reads another key.
TEST(AgentPaths, EveryIndexACollectorReadsNamesItsKey) {
    const Path host[] = {
        {1, "HalvexServer\\System\\Component\\Security"},
        {2, "HalvexServer\\System\\Component\\SystemBoard"},
        {3, "HalvexServer\\System\\Component\\SystemBoard\\MemModule"},
        {4, "HalvexServer\\Std_Equip\\Component\\Cpu"},
        {6, "HalvexServer\\Std_Equip\\Component\\Memory"},
        {9, "HalvexServer\\Std_Equip\\Component\\EISA\\Slot"},
        {11, "HalvexServer\\Std_Equip\\Component\\Cache"},
        {16, "HalvexServer\\Std_Equip\\Component\\ROM"},
        {24, "HalvexStorage\\DriveArray\\Controller"},
        {26, "HalvexStorage\\DriveArray\\Logical"},
        {28, "HalvexStorage\\DriveArray\\Physical"},
        {32, "HalvexServer\\RemotePervue\\Component\\Controller"},
        {42, "HalvexStorage\\SCSI\\Device"},
        {44, "HalvexStorage\\SCSI\\PhyDrv"},
        {46, "HalvexStorage\\StorageSystem\\Box"},
        {51, "HalvexServer\\System\\Component\\BoardRev"},
        {52, "HalvexServer\\Health\\Component\\CPR"},
        {75, "HalvexPermanent\\Host\\Component\\SoftwareVersion\\Table"},
        {77, "HalvexServer\\Std_Equip\\Component\\PCI\\Slot"},
        {80, "HalvexStorage\\SCSI\\PhyTape"},
        {97, "HalvexServer\\System\\Component\\HotPlug"},
        {99, "HalvexHost\\Cluster\\Component\\Info"},
        {100, "HalvexHost\\Cluster\\Component\\NodeTable"},
        {102, "HalvexHost\\Cluster\\Component\\InterconnectTable"},
        {106, "HalvexStorage\\FCA\\ArrayController"},
        {107, "HalvexStorage\\FCA\\Logical"},
        {109, "HalvexStorage\\FCA\\Physical"},
        {111, "HalvexStorage\\FCA\\HostController"},
    };
    for (const Path& p : host)
        EXPECT_EQ(hvx::agent::DataItemPath(p.index, false), p.path) << "host-agent index " << p.index;

    const Path legacy[] = {
        {1, "Halvex\\System\\Component\\Security"},
        {2, "Halvex\\System\\Component\\SystemBoard"},
        {3, "Halvex\\System\\Component\\SystemBoard\\MemModule"},
        {4, "Halvex\\Std_Equip\\Component\\Cpu"},
        {6, "Halvex\\Std_Equip\\Component\\Memory"},
        {9, "Halvex\\Std_Equip\\Component\\EISA\\Slot"},
        {11, "Halvex\\Std_Equip\\Component\\Cache"},
        {16, "Halvex\\Std_Equip\\Component\\ROM"},
        {24, "Halvex\\DriveArray\\Controller"},
        {26, "Halvex\\DriveArray\\Logical"},
        {28, "Halvex\\DriveArray\\Physical"},
        {32, "Halvex\\RemotePervue\\Component\\Controller"},
        {42, "Halvex\\SCSI\\Device"},
        {44, "Halvex\\SCSI\\PhyDrv"},
        {46, "Halvex\\StorageSystem\\Box"},
        {51, "Halvex\\System\\Component\\BoardRev"},
        {52, "Halvex\\Health\\Component\\CPR"},
        {75, "HalvexPermanent\\Host\\Component\\SoftwareVersion\\Table"},
        {77, "Halvex\\Std_Equip\\Component\\PCI\\Slot"},
        {79, "Halvex\\SCSI\\PhyTape"},
        {97, "Halvex\\System\\Component\\HotPlug"},
        {99, "Halvex\\Cluster\\Component\\Info"},
        {100, "Halvex\\Cluster\\Component\\NodeTable"},
        {102, "Halvex\\Cluster\\Component\\InterconnectTable"},
        {105, "Halvex\\FCA\\ArrayController"},
        {107, "Halvex\\FCA\\Logical"},
        {109, "Halvex\\FCA\\Physical"},
        {111, "Halvex\\FCA\\HostController"},
    };
    for (const Path& p : legacy)
        EXPECT_EQ(hvx::agent::DataItemPath(p.index, true), p.path) << "legacy index " << p.index;
}

// The ends of both tables, the slots just outside them and an unused slot.
TEST(AgentPaths, BoundsOfBothTables) {
    const struct {
        int index;
        bool legacy;
        const char* path;
    } cases[] = {
        {-1, false, ""},
        {0, false, ""},
        {5, false, ""},
        {130, false, "Halvex\\SCSI\\PhyTape"},
        {131, false, "Halvex\\SCSI\\PhyTape"},
        {132, false, ""},
        {-1, true, ""},
        {0, true, "Halvex"},
        {119, true, "Halvex\\ExternalStatus\\Component\\MibStatus"},
        {120, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hvx::agent::DataItemPath(c.index, c.legacy), c.path)
            << (c.legacy ? "legacy" : "host-agent") << " index " << c.index;
    EXPECT_EQ(hvx::agent::kHostAgentPaths, 132);
    EXPECT_EQ(hvx::agent::kLegacyPaths, 120);
}

}  // namespace
