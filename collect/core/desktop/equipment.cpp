// Desktop standard equipment (switch /SE in desktop mode): processors and
// their caches, EISA and PCI boards, the system identification and the
// memory modules, read field by field from HVXHCI; then the portable parts.
#include "desktop/equipment.h"
#include "desktop/hci.h"

#include "collect/collectors.h"
#include "collect/rows.h"
#include "desktop/portable.h"

namespace collect {

namespace {

// HVXHCI request codes.
enum Request : int {
    kReqProcessor = 0,
    kReqCache = 1,
    kReqModule = 6,
    kReqSlotField = 10,
    kReqSlotWalk = 11,
    kReqPciBoard = 13,
    kReqIdentification = 14,
    kReqSystem = 16,
    kReqMemorySize = 17,
    kReqRom = 18,
    kReqHood = 27,
};

// ---- processors ----------------------------------------------------------

constexpr int kMaxProcessors = 4;
constexpr uint32_t kSecondLevel = 1, kThirdLevel = 2;

// Processor record (request 0).
constexpr size_t kCpuImage = 304;
constexpr size_t kCpuSpeedAt = 0, kCpuTypeAt = 10, kCpuTypeLen = 128;
constexpr size_t kCpuRawSerialAt = 221, kCpuRawSerialLen = 12;
constexpr size_t kCpuSerialAt = 233, kCpuSerialLen = 64;
// Cache record (request 1).
constexpr size_t kCacheSizeAt = 0;

constexpr GroupDef kCpuGroup{{
    Named("HALVEX CPU", 1),
    Named("HALVEX_CPU"),
    Named("HVX_CPU"),
}, "HALVEX|CPU|1.2"};
// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source.
// The processor number counts from 1.
enum CpuValue { kL2Text, kL3Text, kCpuSerialText };
constexpr Row kCpuRows[] = {
    {{1, {"CPU Number", "CPU_Number", "CPU_Number"}, {0, 0, 0}}, from::Index()},
    {{2, {"CPU Type", "CPU_Type", "CPU_Type"}, {128, 128, 128}}, from::Text(kCpuTypeAt, kCpuTypeLen)},
    {{3, {"CPU Speed", "CPU_Speed", "CPU_Speed"}, {0, 0, 0}}, from::I32(kCpuSpeedAt)},
    {{4, {"L2 Cache", "L2_Cache", "L2_Cache"}, {10, 10, 10}}, from::Value(kL2Text)},
    {{5, {"L3 Cache", "L3_Cache", "L3_Cache"}, {10, 10, 10}}, from::Value(kL3Text)},
    {{6, {"CPU Serial Number", "CPU_Serial_Number", "CPU_Serial_Number"}, {32, 32, 32}}, from::Value(kCpuSerialText)},
};

// ---- slots -----------------------------------------------------------------

// Slot walk key (requests 11 and 10).
constexpr size_t kKeyLen = 12;
constexpr size_t kKeyIdentityAt = 0, kKeyIdentityLen = 3, kKeyFirstAt = 3, kKeyOneAt = 7,
                 kKeyZeroAt = 11;
// EISA slot record.
constexpr size_t kSlotImage = 128;
constexpr size_t kSlotIdentityAt = 0, kSlotIdentityLen = 3;
constexpr size_t kSlotBoardIdAt = 71, kSlotBoardIdLen = 8;
constexpr size_t kSlotBoardNameAt = 79, kSlotBoardNameLen = 48;
constexpr size_t kSlotNumberAt = 127, kSlotNumberLen = 1;
// A slot number byte names at most 256 slots: a library that goes on
// answering after that is looping, and the walk ends there.
constexpr int kMaxEisaSlots = 256;
// PCI board record (request 13) and the two indices of its key.
constexpr size_t kPciImage = 341;
constexpr size_t kPciNameAt = 213, kPciNameLen = 128;
constexpr uint32_t kPciFirstCount = 15, kPciSecondCount = 31;

constexpr GroupDef kSlotGroup{{
    Named("HALVEX EISA/PCI SLOTS", 1),
    Named("HALVEX_EISA_PCI_SLOTS"),
    Named("HVX_EISAPCI_SLOTS"),
}, "HALVEX|SLOTS|1.1"};
// An EISA slot from its record; a PCI board from its own record, without
// an ID.
enum SlotValue { kSlotNumberText, kNoBoardId };
constexpr Row kEisaSlotRows[] = {
    {{1, {"Slot Number", "Slot_Number", "Slot_Number"}, {8, 8, 8}}, from::Value(kSlotNumberText)},
    {{2, {"Board EISA/PCI ID", "Board_EISA_PCI_ID", "Board_EISA_PCI_ID"}, {8, 8, 8}},
     from::Text(kSlotBoardIdAt, kSlotBoardIdLen)},
    {{3, {"Board Name", "Board_Name", "Board_Name"}, {128, 128, 128}},
     from::Text(kSlotBoardNameAt, kSlotBoardNameLen)},
};
constexpr Row kPciBoardRows[] = {
    {kEisaSlotRows[0].attr, from::Value(kSlotNumberText)},
    {kEisaSlotRows[1].attr, from::Value(kNoBoardId)},
    {kEisaSlotRows[2].attr, from::Text(kPciNameAt, kPciNameLen)},
};

// ---- system ----------------------------------------------------------------

// System record (16), ROM record (18), identification record (14), memory
// size record (17), hood removal record (27).
constexpr size_t kSystemImage = 145;
constexpr size_t kFlashAt = 4, kFlashLen = 4, kSystemNameAt = 17, kSystemNameLen = 128;
constexpr size_t kRomImage = 179;
constexpr size_t kRomDateAt = 0, kRomDateLen = 48, kRomFamilyAt = 51, kRomFamilyLen = 128;
constexpr size_t kIdentImage = 129;
constexpr size_t kAssetAt = 0, kAssetLen = 17, kSerialAt = 27, kSerialLen = 17,
                 kOwnershipAt = 48, kOwnershipLen = 81;
constexpr size_t kMemSizeImage = 4;
constexpr size_t kMemSizeAt = 0, kMemSizeLen = 4;
constexpr size_t kHoodImage = 7;

constexpr GroupDef kSystemGroup{{
    Named("HALVEX SYSTEM"),
    Named("HALVEX_SYSTEM"),
    Named("HVX_SYSTEM"),
}, "HALVEX|SYSTEM|1.1"};
// IDs 3 and 9 are kept free in this group. Records: system, identification.
enum SystemRecord : uint8_t { kSystemRecord, kIdentRecord };
enum SystemValue { kFlashText, kRomRevText, kMemoryText, kHoodText, kOwnershipText, kRomFamilyText };
constexpr Row kSystemRows[] = {
    {{1, {"System Name", "System_Name", "System_Name"}, {128, 128, 128}}, from::Text(kSystemNameAt, kSystemNameLen)},
    {{2, {"Flash ROM", "Flash_ROM", "Flash_ROM"}, {3, 3, 3}}, from::Value(kFlashText)},
    {{4, {"System ROM Revision", "System_ROM_Revision", "System_ROM_Rev"}, {40, 40, 40}}, from::Value(kRomRevText)},
    {{5, {"Serial Number", "Serial_Number", "Serial_Number"}, {17, 17, 17}},
     from::Text(kSerialAt, kSerialLen, kIdentRecord)},
    {{6, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {17, 17, 17}}, from::Text(kAssetAt, kAssetLen, kIdentRecord)},
    {{7, {"Total System Memory", "Total_System_Memory", "Total_Sys_Memory"}, {12, 12, 12}}, from::Value(kMemoryText)},
    {{8, {"Hood Removal", "Hood_Removal", "Hood_Removal"}, {22, 22, 22}}, from::Value(kHoodText)},
    {{10, {"Ownership Tag", "Ownership_Tag", "Ownership_Tag"}, {80, 80, 80}}, from::Value(kOwnershipText)},
    {{11, {"ROM Family", "ROM_Family", "ROM_Family"}, {128, 128, 128}}, from::Value(kRomFamilyText)},
};

// ---- memory modules --------------------------------------------------------

constexpr int kMaxModules = 8;
// Memory module record (request 6).
constexpr size_t kModuleImage = 150;
constexpr size_t kModSizeAt = 0, kModTypeAt = 1, kModSpeedAt = 2;
constexpr size_t kModMakerAt = 5, kModMakerLen = 10;
constexpr size_t kModPartAt = 79, kModPartLen = 32;
constexpr size_t kModSerialAt = 111, kModSerialLen = 32;
constexpr size_t kModDateAt = 143, kModDateLen = 7;
constexpr uint8_t kFormDimm = 3;

constexpr GroupDef kModuleGroup{{
    Named("HALVEX MEMORY MODULES", 1),
    Named("HALVEX_MEMORY_MODULES"),
    Named("HVX_MEM_MODULES"),
}, "HALVEX|MEMORY|1.1"};
// Every value is computed; the last four only for a DIMM socket, whether
// or not it holds a module.
enum ModuleValue {
    kModBoardText, kModSizeText, kModTypeText, kModSpeedText, kModCheckText, kModTechText,
    kModMakerText, kModPartText, kModSerialText, kModDateText,
};
constexpr Row kModuleRows[] = {
    {{1, {"Board/Module Number", "Board_Module_Number", "Board_Module_Num"}, {8, 8, 8}}, from::Value(kModBoardText)},
    {{2, {"Module Size", "Module_Size", "Module_Size"}, {8, 8, 8}}, from::Value(kModSizeText)},
    {{3, {"Module Type", "Module_Type", "Module_Type"}, {12, 12, 12}}, from::Value(kModTypeText)},
    {{4, {"Module Speed", "Module_Speed", "Module_Speed"}, {8, 8, 8}}, from::Value(kModSpeedText)},
    {{5, {"Memory Error Checking Type", "Memory_Error_Checking_Type", "Error_Check_Type"}, {12, 12, 12}},
     from::Value(kModCheckText)},
    {{6, {"Memory Technology Type", "Memory_Technology_Type", "Mem_Tech_Type"}, {12, 12, 12}},
     from::Value(kModTechText)},
    {{7, {"Module Manufacture ID", "Module_Manufacture_ID", "Manufacture_ID"}, {10, 10, 10}},
     from::Value(kModMakerText)},
    {{8, {"Module Part Number", "Module_Part_Number", "Part_Number"}, {32, 32, 32}}, from::Value(kModPartText)},
    {{9, {"Module Serial Number", "Module_Serial_Number", "Mem_Serial_Number"}, {32, 32, 32}},
     from::Value(kModSerialText)},
    {{10, {"Module Manufacture Date", "Module_Manufacture_Date", "Manufacture_Date"}, {10, 10, 10}},
     from::Value(kModDateText)},
};

// Form bits (type bits AND 7).
constexpr std::string_view kForms[8] = {
    "SIMM", "PCMCIA card", "HVX Specific", "DIMM", "SODIMM", "RIMM", "SRIMM", "Unknown",
};
// Technology (type bits AND 0xE0) >> 5.
constexpr std::string_view kTechnologies[8] = {
    "FPM", "EDO", "BEDO", "SYNC DRAM", "REG SDRAM", "RDRAM", "None", "None",
};

constexpr char kNotApplicable[] = "N/A";

std::string_view Text(hvx::ByteView image, size_t at, size_t len) {
    return image.text_view(at, len);
}

// ---- the groups ------------------------------------------------------------

void WriteProcessors(Run& run, Hci& hci) {
    HciImage<kCpuImage> cpu;
    int count = 0;
    for (uint32_t index = 0; index < kMaxProcessors; ++index) {
        cpu.Clear();
        ++count;
        IndexKey key(index);
        if (cpu.Field(hci, kReqProcessor, kCpuSpeedAt, 4, key.bytes) != 0 ||
            cpu.Field(hci, kReqProcessor, kCpuTypeAt, kCpuTypeLen, key.bytes) != 0)
            return;
        // A cache the library does not report counts as 0 KB.
        std::string caches[2];
        const uint32_t levels[] = {kSecondLevel, kThirdLevel};
        for (int i = 0; i < 2; ++i) {
            HciImage<4> cache;
            PairKey ck(index, levels[i]);
            int32_t kb = cache.Field(hci, kReqCache, kCacheSizeAt, 4, ck.bytes) == 0
                             ? cache.view().i32(kCacheSizeAt)
                             : 0;
            caches[i] = Format("%ld KB", static_cast<long>(kb));
        }

        // Without a serial number text, the raw words in hex.
        std::string serial;
        if (cpu.Field(hci, kReqProcessor, kCpuSerialAt, kCpuSerialLen, key.bytes) == 0) {
            serial = std::string(Text(cpu.view(), kCpuSerialAt, kCpuSerialLen));
        } else {
            cpu.Field(hci, kReqProcessor, kCpuRawSerialAt, kCpuRawSerialLen, key.bytes);
            hvx::ByteView w = cpu.view();
            serial = Format("%04X-%04X-%04X-%04X-%04X-%04X", w.le16(221), w.le16(223),
                            w.le16(225), w.le16(227), w.le16(229), w.le16(231));
        }
        Value values[3];
        values[kL2Text] = std::string_view(caches[0]);
        values[kL3Text] = std::string_view(caches[1]);
        values[kCpuSerialText] = std::string_view(serial);
        // The serial number reads above leave the type and speed fields as
        // they were.
        RowInput in(cpu.view(), values, count);
        WriteGroup(run, kCpuGroup, kCpuRows, in);
    }
}

// Both slot walks share the system board counter; when the first EISA slot
// cannot be read neither walk writes anything.
void WriteSlots(Run& run, Hci& hci) {
    uint8_t key[kKeyLen] = {};
    HciImage<kSlotImage> slot;
    auto set_key = [&](uint32_t first) {
        hvx::put_le32(key + kKeyFirstAt, first);
        hvx::put_le32(key + kKeyOneAt, 1);
        key[kKeyZeroAt] = 0;
    };
    set_key(1);
    if (slot.Field(hci, kReqSlotWalk, kSlotIdentityAt, kSlotIdentityLen, key) != 0 ||
        slot.Field(hci, kReqSlotWalk, kSlotBoardIdAt, kSlotBoardIdLen, key) != 0 ||
        slot.Field(hci, kReqSlotWalk, kSlotBoardNameAt, kSlotBoardNameLen, key) != 0 ||
        slot.Field(hci, kReqSlotWalk, kSlotNumberAt, kSlotNumberLen, key) != 0)
        return;

    int system_board = 0;
    for (int n = 0; n < kMaxEisaSlots; ++n) {
        hvx::ByteView v = slot.view();
        uint8_t number = v.u8(kSlotNumberAt);
        std::string name = number != 0 ? Format("%d", number) : Format("sysbrd%d", system_board++);
        Value values[1];
        values[kSlotNumberText] = std::string_view(name);
        RowInput in(v, values);
        WriteGroup(run, kSlotGroup, kEisaSlotRows, in);

        for (size_t i = 0; i < kKeyIdentityLen; ++i) key[kKeyIdentityAt + i] = v.u8(kSlotIdentityAt + i);
        set_key(0);
        slot.Clear();
        if (slot.Field(hci, kReqSlotWalk, kSlotIdentityAt, kSlotIdentityLen, key) != 0 ||
            slot.Field(hci, kReqSlotField, kSlotBoardIdAt, kSlotBoardIdLen, key) != 0 ||
            slot.Field(hci, kReqSlotField, kSlotBoardNameAt, kSlotBoardNameLen, key) != 0 ||
            slot.Field(hci, kReqSlotField, kSlotNumberAt, kSlotNumberLen, key) != 0)
            break;
    }

    HciImage<kPciImage> board;
    for (uint32_t first = 0; first < kPciFirstCount; ++first) {
        for (uint32_t second = 0; second < kPciSecondCount; ++second) {
            PairKey pk(first, second);
            board.Clear();
            if (board.Field(hci, kReqPciBoard, kPciNameAt, kPciNameLen, pk.bytes) != 0) continue;
            const std::string name = Format("sysbrd%d", system_board++);
            Value values[2];
            values[kSlotNumberText] = std::string_view(name);
            values[kNoBoardId] = "";
            RowInput in(board.view(), values);
            WriteGroup(run, kSlotGroup, kPciBoardRows, in);
        }
    }
}

void WriteSystem(Run& run, Hci& hci) {
    HciImage<kSystemImage> sys;
    HciImage<kRomImage> rom;
    HciImage<kIdentImage> ident;
    HciImage<kMemSizeImage> mem;
    if (sys.Field(hci, kReqSystem, kFlashAt, kFlashLen, nullptr) != 0 ||
        sys.Field(hci, kReqSystem, kSystemNameAt, kSystemNameLen, nullptr) != 0 ||
        rom.Field(hci, kReqRom, kRomDateAt, kRomDateLen, nullptr) != 0 ||
        ident.Field(hci, kReqIdentification, kAssetAt, kAssetLen, nullptr) != 0 ||
        ident.Field(hci, kReqIdentification, kSerialAt, kSerialLen, nullptr) != 0 ||
        mem.Field(hci, kReqMemorySize, kMemSizeAt, kMemSizeLen, nullptr) != 0)
        return;

    // The later reads may fail; the values read so far stay.
    const std::string rom_revision = RomRevisionText(Text(rom.view(), kRomDateAt, kRomDateLen));
    const std::string memory = Format("%d KB", static_cast<int>(mem.view().i32(kMemSizeAt)));
    HciImage<kHoodImage> hood;
    const std::string hood_text = hood.Field(hci, kReqHood, 0, kHoodImage, nullptr) == 0
                                      ? HoodRemovalText(hood.view())
                                      : std::string(kNotApplicable);
    Value values[6];
    values[kFlashText] = sys.view().le32(kFlashAt) == 1 ? "YES" : "NO";
    values[kRomRevText] = std::string_view(rom_revision);
    values[kMemoryText] = std::string_view(memory);
    values[kHoodText] = std::string_view(hood_text);
    RowInput in(sys.view(), values);
    in.records[kIdentRecord] = ident.view();
    const std::string_view ownership =
        ident.Field(hci, kReqIdentification, kOwnershipAt, kOwnershipLen, nullptr) == 0
            ? Text(ident.view(), kOwnershipAt, kOwnershipLen)
            : std::string_view(" ");
    const std::string_view family = rom.Field(hci, kReqRom, kRomFamilyAt, kRomFamilyLen, nullptr) == 0
                                        ? Text(rom.view(), kRomFamilyAt, kRomFamilyLen)
                                        : std::string_view(" ");
    values[kOwnershipText] = ownership;
    values[kRomFamilyText] = family;
    WriteGroup(run, kSystemGroup, kSystemRows, in);
}

void WriteModules(Run& run, Hci& hci) {
    HciImage<kModuleImage> mod;
    for (uint32_t index = 0; index < kMaxModules; ++index) {
        mod.Clear();
        IndexKey key(index);
        if (mod.Field(hci, kReqModule, kModSizeAt, 1, key.bytes) != 0 ||
            mod.Field(hci, kReqModule, kModTypeAt, 1, key.bytes) != 0 ||
            mod.Field(hci, kReqModule, kModSpeedAt, 1, key.bytes) != 0)
            continue;
        hvx::ByteView v = mod.view();
        uint8_t size = v.u8(kModSizeAt), type = v.u8(kModTypeAt), speed = v.u8(kModSpeedAt);
        bool empty = size == 0;

        const std::string board = Format("0/%u", static_cast<unsigned>(index));
        const std::string size_text = empty ? std::string("Empty") : Format("%d MB", size);
        const std::string speed_text = speed != 0 ? Format("%d ns", speed) : std::string(kNotApplicable);
        Value values[10];
        values[kModBoardText] = std::string_view(board);
        values[kModSizeText] = std::string_view(size_text);
        values[kModTypeText] = empty ? std::string_view("Empty") : ModuleFormText(type);
        values[kModSpeedText] = std::string_view(speed_text);
        values[kModCheckText] = empty ? std::string_view(kNotApplicable) : ModuleCheckText(type);
        values[kModTechText] = empty ? std::string_view(kNotApplicable) : ModuleTechnologyText(type);
        // The details of a DIMM socket, whether or not it holds a module;
        // each text read into an image of its own field.
        std::string date;
        if ((type & 7) == kFormDimm) {
            struct Detail { int value; size_t at, len; };
            const Detail texts[] = {
                {kModMakerText, kModMakerAt, kModMakerLen},
                {kModPartText, kModPartAt, kModPartLen},
                {kModSerialText, kModSerialAt, kModSerialLen},
            };
            for (const Detail& d : texts)
                values[d.value] = mod.Field(hci, kReqModule, d.at, d.len, key.bytes) == 0
                                      ? Text(mod.view(), d.at, d.len)
                                      : std::string_view(kNotApplicable);
            date = kNotApplicable;
            if (mod.Field(hci, kReqModule, kModDateAt, kModDateLen, key.bytes) == 0) {
                hvx::ByteView w = mod.view();
                date = Format("%04d/%02d/%02d", w.le16(kModDateAt), w.u8(kModDateAt + 2),
                              w.u8(kModDateAt + 3));
            }
            values[kModDateText] = std::string_view(date);
        }
        RowInput in(v, values);
        WriteGroup(run, kModuleGroup, kModuleRows, in);
    }
}

}  // namespace

std::string RomRevisionText(std::string_view rom_date) {
    long year = 0;
    for (size_t i = 6; i < rom_date.size() && rom_date[i] >= '0' && rom_date[i] <= '9'; ++i) {
        if (year > 99999999) break;   // more digits than any year has
        year = year * 10 + (rom_date[i] - '0');
    }
    if (year >= 81 && year <= 99)
        year += 1900;
    else if (year < 81)
        year += 2000;
    return std::string(rom_date.substr(0, 6)) + Format("%04ld", year);
}

std::string HoodRemovalText(hvx::ByteView r) {
    int hour = r.u8(4);
    const char* half = hour >= 12 ? "PM" : "AM";
    int dial = hour % 12 == 0 && hour <= 12 ? 12 : hour > 12 ? hour - 12 : hour;
    return Format("%02d/%02d/%02d %02d:%02d:%02d %s", r.le16(0), r.u8(2), r.u8(3), dial, r.u8(5),
                  r.u8(6), half);
}

std::string_view ModuleFormText(uint8_t type) { return kForms[type & 7]; }

std::string_view ModuleCheckText(uint8_t type) {
    if (type & 0x08) return "ECC";
    if (type & 0x10) return "Parity";
    return "None";
}

std::string_view ModuleTechnologyText(uint8_t type) { return kTechnologies[(type & 0xE0) >> 5]; }

int CollectDesktopEquipment(Run& run) {
    Hci& hci = DesktopHci(run);
    ComponentStart(run);
    run.MifText("\n// Halvex Standard Equipment //\n");
    run.MifText("\n// Halvex CPU Information //\n");
    WriteProcessors(run, hci);
    WriteSlots(run, hci);
    WriteSystem(run, hci);
    WriteModules(run, hci);
    CollectPortableBatteries(run);
    CollectPcCardSlots(run);
    CollectDockingStation(run);
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
