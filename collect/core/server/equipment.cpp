// Server standard equipment: processors and their caches, EISA and PCI
// slots, the system board and the memory modules, from the agents' tables.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "server/codetext.h"
#include "server/equipment.h"

namespace collect {

namespace {

// Data items read by this category.
enum Table : int {
    kSecurity = 1,
    kSystemBoard = 2,
    kMemModule = 3,
    kCpu = 4,
    kMemory = 6,
    kEisaSlot = 9,
    kCache = 11,
    kRom = 16,
    kBoardRev = 51,
    kPciSlot = 77,
    kHotPlug = 97,
};

// Message table rows.
enum Row : int {
    kRowCpuNotAvailable = 167,
    kRowStdEquipComment = 168,
    kRowCpuComment = 169,
    kRowCpuName = 170,
    kRowCpuClass = 171,
    kRowCpuKey = 172,
    kRowCacheNone = 176,
    kRowEisaNotAvailable = 179,
    kRowSlotComment = 180,
    kRowSlotName = 181,
    kRowSlotClass = 182,
    kRowSlotKey = 183,
    kRowPciNotAvailable = 188,
    kRowSystemNotAvailable = 189,
    kRowSystemName = 190,
    kRowSystemClass = 191,
    kRowFlashRom = 192,
    kRowYes = 193,
    kRowNo = 194,
    kRowSystemPartition = 195,
    kRowPresent = 196,
    kRowPartitionNone = 197,
    kRowRomRevision = 198,
    kRowSerialNumber = 199,
    kRowMemNotAvailable = 200,
    kRowMemName = 201,
    kRowMemClass = 202,
    kRowMemKey = 203,
    kRowBoardModule = 204,
    kRowModuleSize = 205,
    kRowModuleType = 206,
    kRowModuleSpeed = 207,
    kRowEmpty = 208,
    kRowOnBoard = 209,
    kRowSingleWidth = 210,
    kRowDoubleWidth = 211,
    kRowSimm = 212,
    kRowUnknown = 213,
    kRowNotApplicable = 214,
    kRowSystemNameAttr = 215,
    kRowTotalMemory = 247,
    kRowHotPlug = 274,
};

// ---- processors ----------------------------------------------------------

constexpr GroupDef kCpuGroup{{
    TableRows(kRowCpuName, kRowCpuClass, kRowCpuKey),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_CPU\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CPU|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_CPU\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CPU|1.1\"\n"),
}};
//                                       plain          TPEM          TPEM2         widths
constexpr Attr kCpuNumber{1, {"CPU Number", "CPU_Number", "CPU_Number"}, {0, 0, 0}};
constexpr Attr kCpuType{2, {"CPU Type", "CPU_Type", "CPU_Type"}, {128, 256, 256}};
constexpr Attr kCpuSpeed{3, {"CPU Speed", "CPU_Speed", "CPU_Speed"}, {0, 0, 0}};
constexpr Attr kL2Cache{4, {"L2 Cache", "L2_Cache", "L2_Cache"}, {10, 10, 10}};
constexpr Attr kL3Cache{5, {"L3 Cache", "L3_Cache", "L3_Cache"}, {10, 10, 10}};

// Processor record (table 4) and cache record (table 11).
constexpr size_t kCpuNumberAt = 0, kCpuTypeAt = 8, kCpuTypeMax = 256, kCpuSpeedAt = 264;
constexpr size_t kCacheCpuAt = 0, kCacheLevelAt = 4, kCacheSizeAt = 5;

// ---- slots -----------------------------------------------------------------

constexpr GroupDef kSlotGroup{{
    TableRows(kRowSlotName, kRowSlotClass, kRowSlotKey),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_EISA_PCI_SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SLOTS|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_EISAPCI_SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SLOTS|1.1\"\n"),
}};
constexpr Attr kSlotNumber{1, {"Slot Number", "Slot_Number", "Slot_Number"}, {8, 8, 8}};
constexpr Attr kBoardId{2, {"Board EISA/PCI ID", "Board_EISA_PCI_ID", "Board_EISA_PCI_ID"}, {8, 8, 8}};
constexpr Attr kBoardName{3, {"Board Name", "Board_Name", "Board_Name"}, {128, 80, 80}};
constexpr Attr kBoardRevAttr{4, {"Board Rev", "Board_Rev", "Board_Rev"}, {8, 8, 8}};

// EISA slot record (table 9), board revision record (table 51), PCI slot
// record (table 77).
constexpr size_t kEisaSlotAt = 0, kEisaIdAt = 13, kEisaIdMax = 9, kEisaNameAt = 22;
constexpr size_t kRevSlotAt = 0, kRevCodeAt = 24;
constexpr size_t kPciSlotAt = 12, kPciEmptyAt = 28, kPciNameAt = 36, kPciNameMax = 168,
                 kPciIdAt = 204;

// ---- system ----------------------------------------------------------------

constexpr GroupDef kSystemGroup{{
    TableRows(kRowSystemName, kRowSystemClass),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_SYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SYSTEM|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_SYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SYSTEM|1.1\"\n"),
}};
// A plain name of nullptr is taken from the row beside it. IDs 8 and 10 are
// not used in this group.
struct SystemAttr {
    Attr attr;
    int plainRow;
};
constexpr SystemAttr kSysName{{1, {nullptr, "System_Name", "System_Name"}, {128, 256, 256}}, kRowSystemNameAttr};
constexpr SystemAttr kSysFlash{{2, {nullptr, "Flash_ROM", "Flash_ROM"}, {3, 3, 3}}, kRowFlashRom};
constexpr SystemAttr kSysPartitionPresent{{3, {nullptr, "System_Partition", "System_Partition"}, {9, 7, 7}}, kRowSystemPartition};
constexpr SystemAttr kSysPartitionNone{{3, {nullptr, "System_Partition", "System_Partition"}, {7, 7, 7}}, kRowSystemPartition};
constexpr SystemAttr kSysRomRev{{4, {nullptr, "System_ROM_Revision", "System_ROM_Rev"}, {40, 256, 256}}, kRowRomRevision};
constexpr SystemAttr kSysSerial{{5, {nullptr, "Serial_Number", "Serial_Number"}, {17, 18, 18}}, kRowSerialNumber};
constexpr SystemAttr kSysAsset{{6, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {17, 17, 17}}, 0};
constexpr SystemAttr kSysMemory{{7, {nullptr, "Total_System_Memory", "Total_Sys_Memory"}, {12, 12, 12}}, kRowTotalMemory};
constexpr SystemAttr kSysHotPlug{{9, {nullptr, "Hot_Plug_PCI", "Hot_Plug_PCI"}, {3, 3, 3}}, kRowHotPlug};
constexpr SystemAttr kSysRomFamily{{11, {"ROM Family", "ROM_Family", "ROM_Family"}, {128, 128, 128}}, 0};

// System board (2), ROM (16), security (1), memory (6), hot plug (97).
constexpr size_t kBoardNameAt = 12, kBoardNameMax = 257, kFlashAt = 269, kPartitionAt = 278;
constexpr size_t kRomRevAt = 0, kRomRevMax = 12, kRomFamilyAt = 12;
constexpr size_t kSerialAt = 0, kSerialMax = 28, kAssetAt = 28;
constexpr size_t kTotalMemoryAt = 4;
constexpr size_t kHotPlugAt = 0;

// ---- memory modules --------------------------------------------------------

constexpr GroupDef kMemGroup{{
    TableRows(kRowMemName, kRowMemClass, kRowMemKey),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_MEMORY_MODULES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MEMORY|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_MEM_MODULES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MEMORY|1.1\"\n"),
}};
constexpr SystemAttr kModBoard{{1, {nullptr, "Board_Module_Number", "Board_Module_Num"}, {8, 8, 8}}, kRowBoardModule};
constexpr SystemAttr kModSize{{2, {nullptr, "Module_Size", "Module_Size"}, {8, 8, 8}}, kRowModuleSize};
constexpr SystemAttr kModType{{3, {nullptr, "Module_Type", "Module_Type"}, {12, 12, 12}}, kRowModuleType};
constexpr SystemAttr kModSpeed{{4, {nullptr, "Module_Speed", "Module_Speed"}, {8, 8, 8}}, kRowModuleSpeed};

// Memory module record (table 3).
constexpr size_t kModBoardAt = 0, kModNumberAt = 4, kModSizeAt = 8, kModTypeAt = 12,
                 kModSpeedAt = 16;

// Module type codes from 2; everything else is "Unknown" (row 213).
struct TypeText {
    int row;            // message table row, or 0 for a fixed text
    const char* text;
};
constexpr TypeText kModuleTypes[] = {
    {kRowOnBoard, nullptr},      // 2
    {kRowSingleWidth, nullptr},  // 3
    {kRowDoubleWidth, nullptr},  // 4
    {kRowSimm, nullptr},         // 5
    {kRowUnknown, nullptr},      // 6
    {kRowUnknown, nullptr},      // 7
    {0, "DIMM"},                 // 8
};

// An attribute row whose plain name comes from the message table.
class NamedAttr {
public:
    NamedAttr(const Run& run, const SystemAttr& a) : attr_(a.attr) {
        if (a.plainRow) {
            plain_ = std::string(run.Msg(a.plainRow));
            attr_.name[kPlain] = plain_.c_str();
        }
    }
    operator const Attr&() const { return attr_; }

private:
    Attr attr_;
    std::string plain_;
};

// The collector's one component start, in every dialect.
struct Component {
    Run& run;
    bool started = false;
    void Start() {
        if (started) return;
        ComponentStart(run);
        started = true;
    }
};

// A table with at least one record: the only kind the SYSTEM group takes a
// value from.

// Slot number text: "%d", or "sysbrd%d" of the shared system-board counter.
std::string SlotText(int32_t slot, int& systemBoards) {
    if (slot == 0) return Format("sysbrd%d", systemBoards++);
    return Format("%d", static_cast<int>(slot));
}

// The caches of each processor number, indexed in one pass over the cache
// table: the records of level 2 and level 3 (of several of one level the
// last in table order counts), by processor number.
class CacheIndex {
public:
    explicit CacheIndex(const RecordTable& caches) : rows_(3 * size_t{caches.count}) {
        // (CPU number, record) of each level 2 and 3 record, grouped by CPU
        // number with a stable radix sort (four passes of one byte: linear
        // whatever the numbers), so each group keeps table order.
        std::vector<uint32_t> pairs(4 * size_t{caches.count});
        uint32_t* from = pairs.data();
        uint32_t* to = from + 2 * size_t{caches.count};
        size_t n = 0;
        for (uint32_t k = 0; k < caches.count; ++k) {
            uint8_t level = caches.Record(k).u8(kCacheLevelAt);
            if (level != 2 && level != 3) continue;
            from[2 * n] = static_cast<uint32_t>(caches.Record(k).i32(kCacheCpuAt));
            from[2 * n++ + 1] = k;
        }
        for (int shift = 0; shift < 32; shift += 8) {
            size_t start[257] = {};
            for (size_t i = 0; i < n; ++i) ++start[((from[2 * i] >> shift) & 0xFF) + 1];
            for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
            for (size_t i = 0; i < n; ++i) {
                size_t at = 2 * start[(from[2 * i] >> shift) & 0xFF]++;
                to[at] = from[2 * i];
                to[at + 1] = from[2 * i + 1];
            }
            std::swap(from, to);
        }
        // One row per CPU number: the number, its L2 record, its L3 record.
        for (size_t i = 0; i < n; ++i) {
            const uint32_t cpu = from[2 * i], k = from[2 * i + 1];
            if (used_ == 0 || rows_[3 * (used_ - 1)] != cpu) {
                rows_[3 * used_] = cpu;
                rows_[3 * used_ + 1] = rows_[3 * used_ + 2] = kNone;
                ++used_;
            }
            rows_[3 * (used_ - 1) + (caches.Record(k).u8(kCacheLevelAt) == 2 ? 1 : 2)] = k;
        }
    }
    // The "%d KB" text of the processor's cache of a level (2 or 3), or none.
    std::string Size(const RecordTable& caches, int32_t cpu, int level, std::string_view none) const {
        const uint32_t key = static_cast<uint32_t>(cpu);
        size_t lo = 0, hi = used_;
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (rows_[3 * mid] < key) lo = mid + 1;
            else hi = mid;
        }
        uint32_t k = lo == used_ || rows_[3 * lo] != key ? kNone : rows_[3 * lo + level - 1];
        if (k == kNone) return std::string(none);
        return Format("%d KB", static_cast<int>(caches.Record(k).i32(kCacheSizeAt)));
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> rows_;   // sorted by CPU number; the first used_ rows of three
    size_t used_ = 0;
};

void WriteCpus(Run& run, Component& component, const RecordTable& cpus, const RecordTable& caches) {
    component.Start();
    run.MifRow(kRowStdEquipComment);
    run.MifRow(kRowCpuComment);
    const CacheIndex index(caches);
    for (uint32_t i = 0; i < cpus.count; ++i) {
        hvx::ByteView cpu = cpus.Record(i);
        int32_t number = cpu.i32(kCpuNumberAt);
        Group g(run, kCpuGroup);
        g.Integer(kCpuNumber, number);
        g.String(kCpuType, cpu.text_view(kCpuTypeAt, kCpuTypeMax));
        g.Integer(kCpuSpeed, cpu.i32(kCpuSpeedAt));
        g.String(kL2Cache, index.Size(caches, number, 2, run.Msg(kRowCacheNone)));
        g.String(kL3Cache, index.Size(caches, number, 3, run.Msg(kRowCacheNone)));
    }
}

void WriteEisaSlots(Run& run, const RecordTable& slots, int revStatus, const RecordTable& revs,
                    int& systemBoards) {
    // The revision record of each slot number (a byte): the first one with
    // that number, indexed in one pass over the revision table.
    constexpr uint32_t kNoRevision = UINT32_MAX;
    std::array<uint32_t, 256> revisionOf;
    revisionOf.fill(kNoRevision);
    for (uint32_t k = revs.count; k-- > 0;) {
        int32_t number = revs.Record(k).i32(kRevSlotAt);
        if (number >= 0 && number < 256) revisionOf[static_cast<size_t>(number)] = k;
    }
    for (uint32_t i = 0; i < slots.count; ++i) {
        hvx::ByteView slot = slots.Record(i);
        std::string_view id = slot.text_view(kEisaIdAt, kEisaIdMax);
        if (id.empty()) continue;
        uint8_t number = slot.u8(kEisaSlotAt);
        Group g(run, kSlotGroup);
        g.String(kSlotNumber, SlotText(number, systemBoards));
        g.String(kBoardId, id);
        g.String(kBoardName, slot.text_view(kEisaNameAt));
        if (revStatus != kStatusOk || revisionOf[number] == kNoRevision) continue;
        g.String(kBoardRevAttr, BoardRevisionText(revs.Record(revisionOf[number]).u8(kRevCodeAt)));
    }
}

void WritePciSlots(Run& run, const RecordTable& slots, int& systemBoards) {
    for (uint32_t i = 0; i < slots.count; ++i) {
        hvx::ByteView slot = slots.Record(i);
        if (slot.i32(kPciEmptyAt) == -1) continue;
        Group g(run, kSlotGroup);
        g.String(kSlotNumber, SlotText(slot.i32(kPciSlotAt), systemBoards));
        g.String(kBoardId, Format("%u", static_cast<unsigned>(slot.le16(kPciIdAt))));
        g.String(kBoardName, slot.text_view(kPciNameAt, kPciNameMax));
    }
}

// The SYSTEM group. Tables 16, 1, 6 and 97 each give some attributes; an
// attribute whose table could not be read (or holds no record) is left out
// and its ID stays unused.
void WriteSystem(Run& run, const RecordTable& board, int memStatus, const RecordTable& memory,
                 int hotStatus, const RecordTable& hotPlug) {
    bool plain = run.dialect == kPlain;
    hvx::ByteView b = board.Record(0);
    Group g(run, kSystemGroup);
    g.String(NamedAttr(run, kSysName), b.text_view(kBoardNameAt, kBoardNameMax));
    bool flash = b.u8(kFlashAt) == 3;
    g.String(NamedAttr(run, kSysFlash), plain ? run.Msg(flash ? kRowYes : kRowNo)
                                              : std::string_view(flash ? "YES" : "NO"));
    bool partition = b.u8(kPartitionAt) == 1;
    g.String(NamedAttr(run, partition ? kSysPartitionPresent : kSysPartitionNone),
             run.Msg(partition ? kRowPresent : kRowPartitionNone));

    RecordTable rom, security;
    int romStatus = QueryAgentTable(run, kRom, rom);
    int securityStatus = QueryAgentTable(run, kSecurity, security);
    bool haveRom = HasRecord(romStatus, rom), haveSecurity = HasRecord(securityStatus, security);
    hvx::ByteView r = rom.Record(0), s = security.Record(0);
    if (haveRom) g.String(NamedAttr(run, kSysRomRev), r.text_view(kRomRevAt, kRomRevMax));
    if (haveSecurity) {
        g.String(NamedAttr(run, kSysSerial), s.text_view(kSerialAt, kSerialMax));
        g.String(NamedAttr(run, kSysAsset), s.text_view(kAssetAt));
    }
    if (HasRecord(memStatus, memory))
        g.String(NamedAttr(run, kSysMemory),
                 Format("%d KB", static_cast<int>(memory.Record(0).i32(kTotalMemoryAt))));
    if (HasRecord(hotStatus, hotPlug))
        g.String(NamedAttr(run, kSysHotPlug),
                 run.Msg(hotPlug.Record(0).u8(kHotPlugAt) == 3 ? kRowYes : kRowNo));
    if (haveRom) g.String(NamedAttr(run, kSysRomFamily), r.text_view(kRomFamilyAt));
}

std::string_view ModuleTypeText(const Run& run, int32_t type) {
    if (type >= 2 && static_cast<size_t>(type - 2) < std::size(kModuleTypes)) {
        const TypeText& t = kModuleTypes[type - 2];
        return t.row ? run.Msg(t.row) : std::string_view(t.text);
    }
    return run.Msg(kRowUnknown);
}

void WriteModules(Run& run, const RecordTable& modules) {
    for (uint32_t i = 0; i < modules.count; ++i) {
        hvx::ByteView m = modules.Record(i);
        int32_t size = m.i32(kModSizeAt);
        int32_t speed = m.i32(kModSpeedAt);
        std::string_view empty = run.Msg(kRowEmpty);
        Group g(run, kMemGroup);
        g.String(NamedAttr(run, kModBoard), Format("%d/%d", static_cast<int>(m.i32(kModBoardAt)),
                                                   static_cast<int>(m.i32(kModNumberAt))));
        g.String(NamedAttr(run, kModSize),
                 size == 0      ? std::string(empty)
                 : size >= 1000 ? Format("%d MB", static_cast<int>(size / 1000))
                                : Format("%d KB", static_cast<int>(size)));
        g.String(NamedAttr(run, kModType), size == 0 ? empty : ModuleTypeText(run, m.i32(kModTypeAt)));
        g.String(NamedAttr(run, kModSpeed), speed != 0 ? Format("%d ns", static_cast<int>(speed))
                                                       : std::string(run.Msg(kRowNotApplicable)));
    }
}

}  // namespace

// The revision letters of board revision codes 1 to 63: twenty letters
// (no I, O, Q, S, U, V), the same preceded by A, then by B, then CA, CB and
// an empty text.
std::string BoardRevisionText(uint8_t code) {
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPRTWXYZ";
    int index = code & 0x3F;
    int revision = (code >> 6) + 1;
    if (index == 0) return "N/A";
    std::string letters;
    if (index <= 20) {
        letters = kLetters[index - 1];
    } else if (index <= 60) {
        letters = index <= 40 ? "A" : "B";
        letters += kLetters[(index - 21) % 20];
    } else if (index == 61) {
        letters = "CA";
    } else if (index == 62) {
        letters = "CB";
    }
    return Format("%s ver %d", letters.c_str(), revision);
}

int CollectServerEquipment(Run& run) {
    Component component{run};
    int systemBoards = 0;

    RecordTable cpus, caches, hotPlug, memory;
    int cpuStatus = QueryAgentTable(run, kCpu, cpus);
    int cacheStatus = QueryAgentTable(run, kCache, caches);
    int hotStatus = QueryAgentTable(run, kHotPlug, hotPlug);
    int memStatus = QueryAgentTable(run, kMemory, memory);

    if (cpuStatus != kStatusOk || cacheStatus != kStatusOk)
        NotAvailable(run, 0, run.Msg(kRowCpuNotAvailable));
    else
        WriteCpus(run, component, cpus, caches);

    {
        RecordTable slots, revs;
        int slotStatus = QueryAgentTable(run, kEisaSlot, slots);
        int revStatus = QueryAgentTable(run, kBoardRev, revs);
        if (slotStatus != kStatusOk) {
            NotAvailable(run, 0, run.Msg(kRowEisaNotAvailable));
        } else {
            component.Start();
            run.MifRow(kRowSlotComment);
            WriteEisaSlots(run, slots, revStatus, revs, systemBoards);
        }
    }
    {
        RecordTable slots;
        if (QueryAgentTable(run, kPciSlot, slots) != kStatusOk) {
            NotAvailable(run, 0, run.Msg(kRowPciNotAvailable));
        } else {
            component.Start();
            WritePciSlots(run, slots, systemBoards);
        }
    }
    {
        // A system board table without a record is as good as none.
        RecordTable board;
        int boardStatus = QueryAgentTable(run, kSystemBoard, board);
        if (!HasRecord(boardStatus, board)) {
            NotAvailable(run, 0, run.Msg(kRowSystemNotAvailable));
        } else {
            component.Start();
            WriteSystem(run, board, memStatus, memory, hotStatus, hotPlug);
        }
    }

    RecordTable modules;
    int moduleStatus = QueryAgentTable(run, kMemModule, modules);
    if (moduleStatus != kStatusOk) {
        NotAvailable(run, 0, run.Msg(kRowMemNotAvailable));
    } else {
        component.Start();
        WriteModules(run, modules);
    }

    if (component.started && run.dialect == kPlain) ComponentEnd(run);
    return moduleStatus;
}

}  // namespace collect
