#include "hvx/agentpaths.h"

namespace hvx::agent {

namespace {

// Data item paths below HKEY_LOCAL_MACHINE\SYSTEM for agents with the host
// agent service (HvMgHost). Slots not listed are empty.
struct PathSlot {
    int index;
    const char* path;
};
constexpr PathSlot kHostAgentSlots[] = {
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
    {101, "HalvexHost\\Cluster\\Component\\ResourceTable"},
    {102, "HalvexHost\\Cluster\\Component\\InterconnectTable"},
    {105, "HalvexStorage\\FCA"},
    {106, "HalvexStorage\\FCA\\ArrayController"},
    {107, "HalvexStorage\\FCA\\Logical"},
    {109, "HalvexStorage\\FCA\\Physical"},
    {111, "HalvexStorage\\FCA\\HostController"},
    {130, "Halvex\\SCSI\\PhyTape"},
    {131, "Halvex\\SCSI\\PhyTape"},
};

// Data item paths of the older agents, by index.
constexpr const char* kLegacyPathTable[kLegacyPaths] = {
    "Halvex",
    "Halvex\\System\\Component\\Security",
    "Halvex\\System\\Component\\SystemBoard",
    "Halvex\\System\\Component\\SystemBoard\\MemModule",
    "Halvex\\Std_Equip\\Component\\Cpu",
    "Halvex\\Std_Equip\\Component\\Fpu",
    "Halvex\\Std_Equip\\Component\\Memory",
    "Halvex\\Std_Equip\\Component\\CMOS",
    "Halvex",
    "Halvex\\Std_Equip\\Component\\EISA\\Slot",
    "Halvex\\Std_Equip\\Component\\EISA\\Function",                 // 10
    "Halvex\\Std_Equip\\Component\\Cache",
    "Halvex\\Host\\Component",
    "Halvex\\Threshold",
    "HalvexPermanent\\Threshold",
    "HalvexPermanent\\Threshold\\AlarmTable",
    "Halvex\\Std_Equip\\Component\\ROM",
    "Halvex\\Std_Equip\\Component\\ROM\\OptRom",
    "Halvex\\Std_Equip\\Component\\Keyboard",
    "Halvex\\Std_Equip\\Component\\Video",
    "Halvex\\Std_Equip\\Component\\Serial",                          // 20
    "Halvex\\Std_Equip\\Component\\Parallel",
    "Halvex\\Std_Equip\\Component\\Floppy",
    "Halvex\\Std_Equip\\Component\\FixedDisk",
    "Halvex\\DriveArray\\Controller",
    "Halvex\\DriveArray\\Accelerator",
    "Halvex\\DriveArray\\Logical",
    "Halvex\\DriveArray\\SpareDrv",
    "Halvex\\DriveArray\\Physical",
    "Halvex\\DriveArray\\Errors",
    "Halvex\\Health\\Component\\PostMsg",                            // 30
    "Halvex\\RemotePervue",
    "Halvex\\RemotePervue\\Component\\Controller",
    "Halvex\\RemotePervue\\Component\\EventLogStats",
    "Halvex\\RemotePervue\\Component\\EventLog",
    "Halvex\\RemotePervue\\Component\\Modem",
    "Halvex\\Ide",
    "Halvex\\Ide\\Device",
    "Halvex\\Health\\Component\\IRC",
    "Halvex\\Health\\Component\\Thermal",
    "Halvex\\Health\\Component\\Thermal\\FanTable",                  // 40
    "Halvex\\SCSI\\Controller",
    "Halvex\\SCSI\\Device",
    "Halvex\\SCSI\\LogDrv",
    "Halvex\\SCSI\\PhyDrv",
    "Halvex\\StorageSystem",
    "Halvex\\StorageSystem\\Box",
    "Halvex\\Health\\Component",
    "Halvex\\Health\\Component\\CriticalErr",
    "Halvex\\Health\\Component\\CorrectedMem",
    "Halvex\\System\\Component\\Board",                              // 50
    "Halvex\\System\\Component\\BoardRev",
    "Halvex\\Health\\Component\\CPR",
    "Halvex\\Health\\Component\\SysUtil",
    "Halvex\\DriveArray",
    "Halvex\\StorageSystem\\Backplane",
    "Halvex\\Health",
    "Halvex\\SCSI",
    "Halvex\\Std_Equip",
    "Halvex\\System",
    "Halvex\\DriveArray\\Threshold",                                 // 60
    "Halvex\\Host",
    "Halvex\\Host\\Component\\CPUUsage",
    "Halvex\\Host\\Component\\FileSystem",
    "Halvex\\Host\\Component\\InterfaceMap",
    "Halvex\\Host\\Component\\SoftwareRunning",
    "Halvex\\UPS",
    "Halvex\\UPS\\Component",
    "Halvex\\Ethernet",
    "Halvex\\Ethernet\\Statistics",
    "Halvex\\TokenRing",                                             // 70
    "Halvex\\TokenRing\\Statistics",
    "Halvex\\TokenRing\\Interface",
    "Halvex\\Health\\Component\\Ftps",
    "HalvexPermanent\\Host\\Component\\SoftwareVersion",
    "HalvexPermanent\\Host\\Component\\SoftwareVersion\\Table",
    "Halvex\\Host\\Component\\GenericTrap",
    "Halvex\\Std_Equip\\Component\\PCI\\Slot",
    "Halvex\\Host\\Component\\AppError",
    "Halvex\\SCSI\\PhyTape",
    "Halvex\\SCSI\\TapeCounters",                                    // 80
    "Halvex\\UPS\\Slaves",
    "HalvexPermanent\\Host\\Component\\Clients",
    "HalvexPermanent\\Host\\Component\\Clients\\Table",
    "Halvex\\Host\\Component",
    "Halvex\\DriveArray\\ControllerPerf",
    "Halvex\\DriveArray\\LogicalPerf",
    "Halvex\\System\\Component\\SystemBoard\\CpuPatch",
    "Halvex\\Health\\Component\\PciUtil",
    "Halvex\\System\\Component\\Video",
    "HalvexPermanent\\System\\Component\\Hood",                      // 90
    "Halvex\\Health\\Component\\SystemEventLog",
    "Halvex\\SCSI\\Library",
    "Halvex\\Health\\Component\\Power\\Supply",
    "Halvex\\Health\\Component\\Thermal\\RedundantFanTable",
    "Halvex\\Health\\Component\\Thermal\\Temperature",
    "Halvex\\Health\\Component\\Power\\Converter",
    "Halvex\\System\\Component\\HotPlug",
    "Halvex\\System\\Component\\HotPlug\\Slot",
    "Halvex\\Cluster\\Component\\Info",
    "Halvex\\Cluster\\Component\\NodeTable",                         // 100
    "Halvex\\Cluster\\Component\\ResourceTable",
    "Halvex\\Cluster\\Component\\InterconnectTable",
    "Halvex\\Cluster",
    "Halvex\\FCA",
    "Halvex\\FCA\\ArrayController",
    "Halvex\\FCA\\Accelerator",
    "Halvex\\FCA\\Logical",
    "Halvex\\FCA\\Spare",
    "Halvex\\FCA\\Physical",
    "Halvex\\FCA\\Threshold",                                        // 110
    "Halvex\\FCA\\HostController",
    "Halvex\\StorageSystem\\Chassis",
    "Halvex\\StorageSystem\\IoSlot",
    "Halvex\\StorageSystem\\PowerSupply",
    "Halvex\\StorageSystem\\Fan",
    "Halvex\\StorageSystem\\Temp",
    "Halvex\\ExternalStatus",
    "Halvex\\ExternalStatus\\Component",
    "Halvex\\ExternalStatus\\Component\\MibStatus",
};

}  // namespace

std::string_view DataItemPath(int index, bool legacy) {
    if (legacy) {
        if (index < 0 || index >= kLegacyPaths) return {};
        return kLegacyPathTable[index];
    }
    if (index < 0 || index >= kHostAgentPaths) return {};
    for (const PathSlot& s : kHostAgentSlots)
        if (s.index == index) return s.path;
    return {};
}

}  // namespace hvx::agent
