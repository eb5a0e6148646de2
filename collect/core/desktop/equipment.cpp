// Desktop standard equipment (switch /SE in desktop mode): processors and
// their caches, EISA and PCI boards, the system identification and the
// memory modules, read field by field from HVXHCI; then the portable parts.
#include "desktop/equipment.h"

#include "collect/collectors.h"
#include "collect/mif.h"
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
    Literal("\tStart Group\n\t\tNAME = \"HALVEX CPU\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CPU|1.2\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_CPU\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CPU|1.2\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_CPU\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CPU|1.2\"\n"),
}};
//                                      plain                TPEM                 TPEM2                 widths
constexpr Attr kCpuNumber{1, {"CPU Number", "CPU_Number", "CPU_Number"}, {0, 0, 0}};
constexpr Attr kCpuType{2, {"CPU Type", "CPU_Type", "CPU_Type"}, {128, 128, 128}};
constexpr Attr kCpuSpeed{3, {"CPU Speed", "CPU_Speed", "CPU_Speed"}, {0, 0, 0}};
constexpr Attr kL2Cache{4, {"L2 Cache", "L2_Cache", "L2_Cache"}, {10, 10, 10}};
constexpr Attr kL3Cache{5, {"L3 Cache", "L3_Cache", "L3_Cache"}, {10, 10, 10}};
constexpr Attr kCpuSerial{6, {"CPU Serial Number", "CPU_Serial_Number", "CPU_Serial_Number"}, {32, 32, 32}};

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
    Literal("\tStart Group\n\t\tNAME = \"HALVEX EISA/PCI SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SLOTS|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_EISA_PCI_SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SLOTS|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_EISAPCI_SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SLOTS|1.1\"\n"),
}};
constexpr Attr kSlotNumberAttr{1, {"Slot Number", "Slot_Number", "Slot_Number"}, {8, 8, 8}};
constexpr Attr kBoardId{2, {"Board EISA/PCI ID", "Board_EISA_PCI_ID", "Board_EISA_PCI_ID"}, {8, 8, 8}};
constexpr Attr kBoardName{3, {"Board Name", "Board_Name", "Board_Name"}, {128, 128, 128}};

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
    Literal("\tStart Group\n\t\tNAME = \"HALVEX SYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SYSTEM|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_SYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SYSTEM|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_SYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|SYSTEM|1.1\"\n"),
}};
// IDs 3 and 9 are kept free in this group.
constexpr Attr kSysName{1, {"System Name", "System_Name", "System_Name"}, {128, 128, 128}};
constexpr Attr kSysFlash{2, {"Flash ROM", "Flash_ROM", "Flash_ROM"}, {3, 3, 3}};
constexpr Attr kSysRomRev{4, {"System ROM Revision", "System_ROM_Revision", "System_ROM_Rev"}, {40, 40, 40}};
constexpr Attr kSysSerial{5, {"Serial Number", "Serial_Number", "Serial_Number"}, {17, 17, 17}};
constexpr Attr kSysAsset{6, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {17, 17, 17}};
constexpr Attr kSysMemory{7, {"Total System Memory", "Total_System_Memory", "Total_Sys_Memory"}, {12, 12, 12}};
constexpr Attr kSysHood{8, {"Hood Removal", "Hood_Removal", "Hood_Removal"}, {22, 22, 22}};
constexpr Attr kSysOwnership{10, {"Ownership Tag", "Ownership_Tag", "Ownership_Tag"}, {80, 80, 80}};
constexpr Attr kSysRomFamily{11, {"ROM Family", "ROM_Family", "ROM_Family"}, {128, 128, 128}};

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
    Literal("\tStart Group\n\t\tNAME = \"HALVEX MEMORY MODULES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MEMORY|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_MEMORY_MODULES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MEMORY|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_MEM_MODULES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MEMORY|1.1\"\n"),
}};
constexpr Attr kModBoard{1, {"Board/Module Number", "Board_Module_Number", "Board_Module_Num"}, {8, 8, 8}};
constexpr Attr kModSize{2, {"Module Size", "Module_Size", "Module_Size"}, {8, 8, 8}};
constexpr Attr kModType{3, {"Module Type", "Module_Type", "Module_Type"}, {12, 12, 12}};
constexpr Attr kModSpeed{4, {"Module Speed", "Module_Speed", "Module_Speed"}, {8, 8, 8}};
constexpr Attr kModCheck{5, {"Memory Error Checking Type", "Memory_Error_Checking_Type", "Error_Check_Type"}, {12, 12, 12}};
constexpr Attr kModTech{6, {"Memory Technology Type", "Memory_Technology_Type", "Mem_Tech_Type"}, {12, 12, 12}};
constexpr Attr kModMaker{7, {"Module Manufacture ID", "Module_Manufacture_ID", "Manufacture_ID"}, {10, 10, 10}};
constexpr Attr kModPart{8, {"Module Part Number", "Module_Part_Number", "Part_Number"}, {32, 32, 32}};
constexpr Attr kModSerial{9, {"Module Serial Number", "Module_Serial_Number", "Mem_Serial_Number"}, {32, 32, 32}};
constexpr Attr kModDate{10, {"Module Manufacture Date", "Module_Manufacture_Date", "Manufacture_Date"}, {10, 10, 10}};

// Form bits (type bits AND 7).
constexpr std::string_view kForms[8] = {
    "SIMM", "PCMCIA card", "HVX Specific", "DIMM", "SODIMM", "RIMM", "SRIMM", "Unknown",
};
// Technology (type bits AND 0xE0) >> 5.
constexpr std::string_view kTechnologies[8] = {
    "FPM", "EDO", "BEDO", "SYNC DRAM", "REG SDRAM", "RDRAM", "None", "None",
};

constexpr char kNotApplicable[] = "N/A";

// A library that answers nothing.
class NoLibrary final : public Hci {
public:
    int Request(int, int, int, const void*, void*) override { return 1; }
    int GetVersion(uint32_t*) override { return 1; }
};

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
        hvx::ByteView v = cpu.view();
        Group g(run, kCpuGroup);
        g.Integer(kCpuNumber, count);
        g.String(kCpuType, Text(v, kCpuTypeAt, kCpuTypeLen));
        g.Integer(kCpuSpeed, v.i32(kCpuSpeedAt));

        // A cache the library does not report counts as 0 KB.
        const Attr* cacheAttr[] = {&kL2Cache, &kL3Cache};
        const uint32_t levels[] = {kSecondLevel, kThirdLevel};
        for (int i = 0; i < 2; ++i) {
            HciImage<4> cache;
            PairKey ck(index, levels[i]);
            int32_t kb = cache.Field(hci, kReqCache, kCacheSizeAt, 4, ck.bytes) == 0
                             ? cache.view().i32(kCacheSizeAt)
                             : 0;
            g.String(*cacheAttr[i], Format("%ld KB", static_cast<long>(kb)));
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
        g.String(kCpuSerial, serial);
    }
}

void WriteSlot(Run& run, std::string_view number, std::string_view boardId,
               std::string_view boardName) {
    Group g(run, kSlotGroup);
    g.String(kSlotNumberAttr, number);
    g.String(kBoardId, boardId);
    g.String(kBoardName, boardName);
}

// Both slot walks share the system board counter; when the first EISA slot
// cannot be read neither walk writes anything.
void WriteSlots(Run& run, Hci& hci) {
    uint8_t key[kKeyLen] = {};
    HciImage<kSlotImage> slot;
    auto setKey = [&](uint32_t first) {
        hvx::put_le32(key + kKeyFirstAt, first);
        hvx::put_le32(key + kKeyOneAt, 1);
        key[kKeyZeroAt] = 0;
    };
    setKey(1);
    if (slot.Field(hci, kReqSlotWalk, kSlotIdentityAt, kSlotIdentityLen, key) != 0 ||
        slot.Field(hci, kReqSlotWalk, kSlotBoardIdAt, kSlotBoardIdLen, key) != 0 ||
        slot.Field(hci, kReqSlotWalk, kSlotBoardNameAt, kSlotBoardNameLen, key) != 0 ||
        slot.Field(hci, kReqSlotWalk, kSlotNumberAt, kSlotNumberLen, key) != 0)
        return;

    int systemBoard = 0;
    for (int n = 0; n < kMaxEisaSlots; ++n) {
        hvx::ByteView v = slot.view();
        uint8_t number = v.u8(kSlotNumberAt);
        std::string name = number != 0 ? Format("%d", number) : Format("sysbrd%d", systemBoard++);
        WriteSlot(run, name, Text(v, kSlotBoardIdAt, kSlotBoardIdLen),
                  Text(v, kSlotBoardNameAt, kSlotBoardNameLen));

        for (size_t i = 0; i < kKeyIdentityLen; ++i) key[kKeyIdentityAt + i] = v.u8(kSlotIdentityAt + i);
        setKey(0);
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
            WriteSlot(run, Format("sysbrd%d", systemBoard++), "",
                      Text(board.view(), kPciNameAt, kPciNameLen));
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

    Group g(run, kSystemGroup);
    g.String(kSysName, Text(sys.view(), kSystemNameAt, kSystemNameLen));
    g.String(kSysFlash, sys.view().le32(kFlashAt) == 1 ? "YES" : "NO");
    g.String(kSysRomRev, RomRevisionText(Text(rom.view(), kRomDateAt, kRomDateLen)));
    g.String(kSysSerial, Text(ident.view(), kSerialAt, kSerialLen));
    g.String(kSysAsset, Text(ident.view(), kAssetAt, kAssetLen));
    g.String(kSysMemory, Format("%d KB", static_cast<int>(mem.view().i32(kMemSizeAt))));

    HciImage<kHoodImage> hood;
    g.String(kSysHood, hood.Field(hci, kReqHood, 0, kHoodImage, nullptr) == 0
                           ? HoodRemovalText(hood.view())
                           : std::string(kNotApplicable));
    g.String(kSysOwnership,
             ident.Field(hci, kReqIdentification, kOwnershipAt, kOwnershipLen, nullptr) == 0
                 ? Text(ident.view(), kOwnershipAt, kOwnershipLen)
                 : std::string_view(" "));
    g.String(kSysRomFamily, rom.Field(hci, kReqRom, kRomFamilyAt, kRomFamilyLen, nullptr) == 0
                                ? Text(rom.view(), kRomFamilyAt, kRomFamilyLen)
                                : std::string_view(" "));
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

        Group g(run, kModuleGroup);
        g.String(kModBoard, Format("0/%u", static_cast<unsigned>(index)));
        g.String(kModSize, empty ? std::string("Empty") : Format("%d MB", size));
        g.String(kModType, empty ? std::string_view("Empty") : ModuleFormText(type));
        g.String(kModSpeed, speed != 0 ? Format("%d ns", speed) : std::string(kNotApplicable));
        g.String(kModCheck, empty ? std::string_view(kNotApplicable) : ModuleCheckText(type));
        g.String(kModTech, empty ? std::string_view(kNotApplicable) : ModuleTechnologyText(type));
        // The details of a DIMM socket, whether or not it holds a module.
        if ((type & 7) != kFormDimm) continue;
        struct Detail { const Attr* attr; size_t at, len; };
        const Detail texts[] = {
            {&kModMaker, kModMakerAt, kModMakerLen},
            {&kModPart, kModPartAt, kModPartLen},
            {&kModSerial, kModSerialAt, kModSerialLen},
        };
        for (const Detail& d : texts)
            g.String(*d.attr, mod.Field(hci, kReqModule, d.at, d.len, key.bytes) == 0
                                  ? Text(mod.view(), d.at, d.len)
                                  : std::string_view(kNotApplicable));
        std::string date = kNotApplicable;
        if (mod.Field(hci, kReqModule, kModDateAt, kModDateLen, key.bytes) == 0) {
            hvx::ByteView w = mod.view();
            date = Format("%04d/%02d/%02d", w.le16(kModDateAt), w.u8(kModDateAt + 2),
                          w.u8(kModDateAt + 3));
        }
        g.String(kModDate, date);
    }
}

}  // namespace

Hci& DesktopHci(Run& run) {
    static NoLibrary none;
    return run.hci ? *run.hci : none;
}

std::string RomRevisionText(std::string_view romDate) {
    long year = 0;
    for (size_t i = 6; i < romDate.size() && romDate[i] >= '0' && romDate[i] <= '9'; ++i) {
        if (year > 99999999) break;   // more digits than any year has
        year = year * 10 + (romDate[i] - '0');
    }
    if (year >= 81 && year <= 99)
        year += 1900;
    else if (year < 81)
        year += 2000;
    return std::string(romDate.substr(0, 6)) + Format("%04ld", year);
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
