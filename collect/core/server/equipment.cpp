// Server standard equipment: processors and their caches, EISA and PCI
// slots, the system board and the memory modules, from the agents' tables.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/rows.h"
#include "server/recordgroup.h"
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
enum MessageRow : int {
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
    Named("HALVEX_CPU"),
    Named("HVX_CPU"),
}, "HALVEX|CPU|1.1"};
// Processor record (table 4): number, type text within bytes 8 to 263,
// speed. The cache sizes come from the cache records (table 11) of the
// processor's number.
// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source
enum CpuValue { kL2Size, kL3Size };
constexpr Row kCpuRows[] = {
    {{1, {"CPU Number", "CPU_Number", "CPU_Number"}, {0, 0, 0}}, from::I32(0)},
    {{2, {"CPU Type", "CPU_Type", "CPU_Type"}, {128, 256, 256}}, from::Text(8, 256)},
    {{3, {"CPU Speed", "CPU_Speed", "CPU_Speed"}, {0, 0, 0}}, from::I32(264)},
    {{4, {"L2 Cache", "L2_Cache", "L2_Cache"}, {10, 10, 10}}, from::Value(kL2Size)},
    {{5, {"L3 Cache", "L3_Cache", "L3_Cache"}, {10, 10, 10}}, from::Value(kL3Size)},
};
constexpr size_t kCpuNumberAt = 0;
constexpr size_t kCacheCpuAt = 0, kCacheLevelAt = 4, kCacheSizeAt = 5;

// ---- slots -----------------------------------------------------------------

constexpr GroupDef kSlotGroup{{
    TableRows(kRowSlotName, kRowSlotClass, kRowSlotKey),
    Named("HALVEX_EISA_PCI_SLOTS"),
    Named("HVX_EISAPCI_SLOTS"),
}, "HALVEX|SLOTS|1.1"};
// EISA slot record (table 9): slot number byte, board ID text within bytes
// 13 to 21, board name; board revision record (table 51): slot number,
// revision code at 24; PCI slot record (table 77): slot number at 12, -1 at
// 28 for an empty slot, name within bytes 36 to 203, 16-bit board ID at 204.
constexpr size_t kEisaSlotAt = 0, kEisaIdAt = 13, kEisaIdMax = 9;
enum SlotValue { kSlotNumberText, kBoardIdText, kBoardRevText };
constexpr Row kEisaSlotRows[] = {
    {{1, {"Slot Number", "Slot_Number", "Slot_Number"}, {8, 8, 8}}, from::Value(kSlotNumberText)},
    {{2, {"Board EISA/PCI ID", "Board_EISA_PCI_ID", "Board_EISA_PCI_ID"}, {8, 8, 8}}, from::Text(kEisaIdAt, kEisaIdMax)},
    {{3, {"Board Name", "Board_Name", "Board_Name"}, {128, 80, 80}}, from::Text(22)},
    // Left out without a revision record of the slot's number.
    {{4, {"Board Rev", "Board_Rev", "Board_Rev"}, {8, 8, 8}}, from::Value(kBoardRevText)},
};
constexpr Row kPciSlotRows[] = {
    {kEisaSlotRows[0].attr, from::Value(kSlotNumberText)},
    {kEisaSlotRows[1].attr, from::Value(kBoardIdText)},
    {kEisaSlotRows[2].attr, from::Text(36, 168)},
};
constexpr size_t kRevSlotAt = 0, kRevCodeAt = 24;
constexpr size_t kPciSlotAt = 12, kPciEmptyAt = 28, kPciIdAt = 204;

// ---- system ----------------------------------------------------------------

constexpr GroupDef kSystemGroup{{
    TableRows(kRowSystemName, kRowSystemClass),
    Named("HALVEX_SYSTEM"),
    Named("HVX_SYSTEM"),
}, "HALVEX|SYSTEM|1.1"};
// The plain names of most attributes come from the message table. IDs 8
// and 10 are not used in this group. Records: the system board (table 2:
// name within bytes 12 to 268, flash code at 269, partition code at 278),
// the ROM (table 16: revision within bytes 0 to 11, family), security
// (table 1: serial number within bytes 0 to 27, asset tag); an attribute
// whose table could not be read (or holds no record) is left out and its
// ID stays unused. Memory (table 6, total at 4) and hot plug (table 97,
// code at 0) give computed values.
enum SystemRecord : uint8_t { kBoardRecord, kRomRecord, kSecurityRecord };
enum SystemValue { kFlashText, kPartitionText, kMemoryText, kHotPlugText };
constexpr Row kSystemRows[] = {
    {{1, {nullptr, "System_Name", "System_Name"}, {128, 256, 256}}, from::Text(12, 257), kRowSystemNameAttr},
    {{2, {nullptr, "Flash_ROM", "Flash_ROM"}, {3, 3, 3}}, from::Value(kFlashText), kRowFlashRom},
    // 9 wide in the plain dialect when present.
    {{3, {nullptr, "System_Partition", "System_Partition"}, {7, 7, 7}}, from::Value(kPartitionText), kRowSystemPartition},
    {{4, {nullptr, "System_ROM_Revision", "System_ROM_Rev"}, {40, 256, 256}}, from::Text(0, 12, kRomRecord), kRowRomRevision},
    {{5, {nullptr, "Serial_Number", "Serial_Number"}, {17, 18, 18}}, from::Text(0, 28, kSecurityRecord), kRowSerialNumber},
    {{6, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {17, 17, 17}}, from::Text(28, 0, kSecurityRecord)},
    {{7, {nullptr, "Total_System_Memory", "Total_Sys_Memory"}, {12, 12, 12}}, from::Value(kMemoryText), kRowTotalMemory},
    {{9, {nullptr, "Hot_Plug_PCI", "Hot_Plug_PCI"}, {3, 3, 3}}, from::Value(kHotPlugText), kRowHotPlug},
    {{11, {"ROM Family", "ROM_Family", "ROM_Family"}, {128, 128, 128}}, from::Text(12, 0, kRomRecord)},
};
constexpr int kPartitionPresentPlainWidth = 9;
constexpr size_t kFlashAt = 269, kPartitionAt = 278;
constexpr size_t kTotalMemoryAt = 4;
constexpr size_t kHotPlugAt = 0;

// ---- memory modules --------------------------------------------------------

constexpr GroupDef kMemGroup{{
    TableRows(kRowMemName, kRowMemClass, kRowMemKey),
    Named("HALVEX_MEMORY_MODULES"),
    Named("HVX_MEM_MODULES"),
}, "HALVEX|MEMORY|1.1"};
// Memory module record (table 3): board, module number, size in KB, type
// code, speed in ns, all 32-bit. Every value is computed.
enum ModuleValue { kModBoardText, kModSizeText, kModTypeText, kModSpeedText };
constexpr Row kModuleRows[] = {
    {{1, {nullptr, "Board_Module_Number", "Board_Module_Num"}, {8, 8, 8}}, from::Value(kModBoardText), kRowBoardModule},
    {{2, {nullptr, "Module_Size", "Module_Size"}, {8, 8, 8}}, from::Value(kModSizeText), kRowModuleSize},
    {{3, {nullptr, "Module_Type", "Module_Type"}, {12, 12, 12}}, from::Value(kModTypeText), kRowModuleType},
    {{4, {nullptr, "Module_Speed", "Module_Speed"}, {8, 8, 8}}, from::Value(kModSpeedText), kRowModuleSpeed},
};
constexpr size_t kModBoardAt = 0, kModNumberAt = 4, kModSizeAt = 8, kModTypeAt = 12,
                 kModSpeedAt = 16;

// Module type codes 2 to 8 by their message table rows (0: "DIMM", which
// has none); every other code is "Unknown" (row 213).
constexpr int kModuleTypeRows[] = {
    kRowOnBoard, kRowSingleWidth, kRowDoubleWidth, kRowSimm, kRowUnknown, kRowUnknown, 0,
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

// Slot number text: "%d", or "sysbrd%d" of the shared system-board counter.
std::string SlotText(int32_t slot, int& system_boards) {
    if (slot == 0) return Format("sysbrd%d", system_boards++);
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
        const std::string l2 = index.Size(caches, number, 2, run.Msg(kRowCacheNone));
        const std::string l3 = index.Size(caches, number, 3, run.Msg(kRowCacheNone));
        Value values[2];
        values[kL2Size] = std::string_view(l2);
        values[kL3Size] = std::string_view(l3);
        RowInput in(cpu, values);
        WriteGroup(run, kCpuGroup, kCpuRows, in);
    }
}

void WriteEisaSlots(Run& run, const RecordTable& slots, int rev_status, const RecordTable& revs,
                    int& system_boards) {
    // The revision record of each slot number (a byte): the first one with
    // that number, indexed in one pass over the revision table.
    constexpr uint32_t kNoRevision = UINT32_MAX;
    std::array<uint32_t, 256> revision_of;
    revision_of.fill(kNoRevision);
    for (uint32_t k = revs.count; k-- > 0;) {
        int32_t number = revs.Record(k).i32(kRevSlotAt);
        if (number >= 0 && number < 256) revision_of[static_cast<size_t>(number)] = k;
    }
    for (uint32_t i = 0; i < slots.count; ++i) {
        hvx::ByteView slot = slots.Record(i);
        std::string_view id = slot.text_view(kEisaIdAt, kEisaIdMax);
        if (id.empty()) continue;
        uint8_t number = slot.u8(kEisaSlotAt);
        const std::string slot_text = SlotText(number, system_boards);
        std::string revision;
        Value values[3];
        values[kSlotNumberText] = std::string_view(slot_text);
        if (rev_status == kStatusOk && revision_of[number] != kNoRevision) {
            revision = BoardRevisionText(revs.Record(revision_of[number]).u8(kRevCodeAt));
            values[kBoardRevText] = std::string_view(revision);
        }
        RowInput in(slot, values);
        WriteGroup(run, kSlotGroup, kEisaSlotRows, in);
    }
}

void WritePciSlots(Run& run, const RecordTable& slots, int& system_boards) {
    for (uint32_t i = 0; i < slots.count; ++i) {
        hvx::ByteView slot = slots.Record(i);
        if (slot.i32(kPciEmptyAt) == -1) continue;
        const std::string slot_text = SlotText(slot.i32(kPciSlotAt), system_boards);
        const std::string board_id = Format("%u", static_cast<unsigned>(slot.le16(kPciIdAt)));
        Value values[2];
        values[kSlotNumberText] = std::string_view(slot_text);
        values[kBoardIdText] = std::string_view(board_id);
        RowInput in(slot, values);
        WriteGroup(run, kSlotGroup, kPciSlotRows, in);
    }
}

// The SYSTEM group. Tables 16, 1, 6 and 97 each give some attributes; an
// attribute whose table could not be read (or holds no record) is left out
// and its ID stays unused.
void WriteSystem(Run& run, const RecordTable& board, int mem_status, const RecordTable& memory,
                 int hot_status, const RecordTable& hot_plug) {
    bool plain = run.dialect == kPlain;
    hvx::ByteView b = board.Record(0);
    Value values[4];
    bool flash = b.u8(kFlashAt) == 3;
    values[kFlashText] = plain ? run.Msg(flash ? kRowYes : kRowNo) : std::string_view(flash ? "YES" : "NO");
    bool partition = b.u8(kPartitionAt) == 1;
    values[kPartitionText] = Value(run.Msg(partition ? kRowPresent : kRowPartitionNone),
                                   partition && plain ? kPartitionPresentPlainWidth : 0);

    RecordTable rom, security;
    int rom_status = QueryAgentTable(run, kRom, rom);
    int security_status = QueryAgentTable(run, kSecurity, security);
    RowInput in(b, values);
    in.records[kRomRecord] = rom.Record(0);
    in.records[kSecurityRecord] = security.Record(0);
    if (!HasRecord(rom_status, rom)) in.absent |= 1u << kRomRecord;
    if (!HasRecord(security_status, security)) in.absent |= 1u << kSecurityRecord;
    std::string total;
    if (HasRecord(mem_status, memory)) {
        total = Format("%d KB", static_cast<int>(memory.Record(0).i32(kTotalMemoryAt)));
        values[kMemoryText] = std::string_view(total);
    }
    if (HasRecord(hot_status, hot_plug))
        values[kHotPlugText] = run.Msg(hot_plug.Record(0).u8(kHotPlugAt) == 3 ? kRowYes : kRowNo);
    WriteGroup(run, kSystemGroup, kSystemRows, in);
}

std::string_view ModuleTypeText(const Run& run, int32_t type) {
    std::string_view texts[std::size(kModuleTypeRows)];
    for (size_t i = 0; i < std::size(texts); ++i)
        texts[i] = kModuleTypeRows[i] ? run.Msg(kModuleTypeRows[i]) : std::string_view("DIMM");
    return CodeText(texts, static_cast<uint32_t>(type), run.Msg(kRowUnknown));
}

void WriteModules(Run& run, const RecordTable& modules) {
    for (uint32_t i = 0; i < modules.count; ++i) {
        hvx::ByteView m = modules.Record(i);
        int32_t size = m.i32(kModSizeAt);
        int32_t speed = m.i32(kModSpeedAt);
        std::string_view empty = run.Msg(kRowEmpty);
        const std::string board = Format("%d/%d", static_cast<int>(m.i32(kModBoardAt)),
                                         static_cast<int>(m.i32(kModNumberAt)));
        const std::string size_text = size == 0      ? std::string(empty)
                                      : size >= 1000 ? Format("%d MB", static_cast<int>(size / 1000))
                                                     : Format("%d KB", static_cast<int>(size));
        const std::string speed_text = speed != 0 ? Format("%d ns", static_cast<int>(speed))
                                                  : std::string(run.Msg(kRowNotApplicable));
        Value values[4];
        values[kModBoardText] = std::string_view(board);
        values[kModSizeText] = std::string_view(size_text);
        values[kModTypeText] = size == 0 ? empty : ModuleTypeText(run, m.i32(kModTypeAt));
        values[kModSpeedText] = std::string_view(speed_text);
        RowInput in(m, values);
        WriteGroup(run, kMemGroup, kModuleRows, in);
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
    int system_boards = 0;

    RecordTable cpus, caches, hot_plug, memory;
    int cpu_status = QueryAgentTable(run, kCpu, cpus);
    int cache_status = QueryAgentTable(run, kCache, caches);
    int hot_status = QueryAgentTable(run, kHotPlug, hot_plug);
    int mem_status = QueryAgentTable(run, kMemory, memory);

    if (cpu_status != kStatusOk || cache_status != kStatusOk)
        NotAvailable(run, 0, run.Msg(kRowCpuNotAvailable));
    else
        WriteCpus(run, component, cpus, caches);

    {
        RecordTable slots, revs;
        int slot_status = QueryAgentTable(run, kEisaSlot, slots);
        int rev_status = QueryAgentTable(run, kBoardRev, revs);
        if (slot_status != kStatusOk) {
            NotAvailable(run, 0, run.Msg(kRowEisaNotAvailable));
        } else {
            component.Start();
            run.MifRow(kRowSlotComment);
            WriteEisaSlots(run, slots, rev_status, revs, system_boards);
        }
    }
    {
        RecordTable slots;
        if (QueryAgentTable(run, kPciSlot, slots) != kStatusOk) {
            NotAvailable(run, 0, run.Msg(kRowPciNotAvailable));
        } else {
            component.Start();
            WritePciSlots(run, slots, system_boards);
        }
    }
    {
        // A system board table without a record is as good as none.
        RecordTable board;
        int board_status = QueryAgentTable(run, kSystemBoard, board);
        if (!HasRecord(board_status, board)) {
            NotAvailable(run, 0, run.Msg(kRowSystemNotAvailable));
        } else {
            component.Start();
            WriteSystem(run, board, mem_status, memory, hot_status, hot_plug);
        }
    }

    RecordTable modules;
    int module_status = QueryAgentTable(run, kMemModule, modules);
    if (module_status != kStatusOk) {
        NotAvailable(run, 0, run.Msg(kRowMemNotAvailable));
    } else {
        component.Start();
        WriteModules(run, modules);
    }

    if (component.started && run.dialect == kPlain) ComponentEnd(run);
    return module_status;
}

}  // namespace collect
