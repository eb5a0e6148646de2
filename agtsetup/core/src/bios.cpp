#include "agtsetup/bios.h"

#include <cstring>

#include "hvx/bytes.h"

namespace agtsetup {

namespace {

constexpr uint32_t kSitSignature = 0x54495321;  // "!SIT"
constexpr uint32_t kSitPointerAt = 0xF8026;     // the BIOS's far pointer to the table
constexpr uint32_t kSmbiosArea = 0xF0000;
constexpr uint32_t kSmbiosScanEnd = 0xFFE0;
constexpr uint32_t kSmbiosEntryLength = 31;
constexpr uint32_t kSignatureAt = 0xFFFEA;
constexpr uint32_t kKrvScanLast = 0xFFF7;
constexpr uint32_t kKrvNtLength = 7;
constexpr uint32_t kKrvWin9xLength = 10;

constexpr uint8_t kSitFeatureEntry = 7;
constexpr uint8_t kSitProductLineEntry = 16;
constexpr uint8_t kFeatureByteAt = 14;
constexpr uint8_t kFormFactorAt = 4;
constexpr uint8_t kFormFactorPortable = 2;
constexpr char kWorkstationLine[] = "Orvanta Workstation";

// SMBIOS system enclosure (type 3) chassis types that are portable:
// 8 portable, 9 laptop, 10 notebook (DMTF SMBIOS 2.x, 3.3.4).
constexpr uint8_t kEnclosure = 3;
constexpr uint8_t kChassisAt = 5;
constexpr bool IsPortableChassis(uint8_t chassis) {
    return chassis == 8 || chassis == 9 || chassis == 10;
}

// Machine identifiers whose BIOS cannot read the serial number.
constexpr uint16_t kNoSerialNumber[] = {0x022C, 0x0230, 0x0250, 0x0254,
                                        0x0258, 0x025C, 0x0260};

}  // namespace

Bios::Bios(OsFamily platform, DriverPort* port, bool bulk)
    : platform_(platform), port_(port), bulk_(bulk) {}

uint32_t Bios::ReadDirect(uint32_t address, uint32_t length, uint8_t* out) {
    if (!port_ || !out || length == 0) return 0;
    if (platform_ == OsFamily::kNt) {
        uint8_t in[8];
        hvx::put_le32(in, address);
        hvx::put_le32(in + 4, length);
        uint32_t got = 0;
        if (!port_->Request(HVX_IO_READ_PHYSICAL, in, sizeof in, out, length, &got)) return 0;
        return got <= length ? got : 0;
    }
    if (platform_ == OsFamily::kWin9x) {
        // The VxD maps real-mode segments: only the first megabyte can be
        // reached (a higher segment would not fit its 16 bits).
        if (address >= HVX_FIRST_MEGABYTE || length > HVX_FIRST_MEGABYTE - address) return 0;
        uint32_t linear = 0;
        if (!MapSegment(static_cast<uint16_t>((address & 0xFFFF0000) >> 4), &linear)) return 0;
        if (!port_->CopyLinear(linear + (address & 0xFFFF), out, length)) return 0;
        return length;
    }
    return 0;
}

bool Bios::LoadBlock(uint32_t index) {
    if (state_[index] == BlockState::kUnread) {
        std::vector<uint8_t>& block = blocks_[index];
        block.assign(kBlock, 0);
        if (ReadDirect(index * kBlock, kBlock, block.data()) == kBlock) {
            state_[index] = BlockState::kRead;
        } else {
            state_[index] = BlockState::kFailed;
            block.clear();
            block.shrink_to_fit();
        }
    }
    return state_[index] == BlockState::kRead;
}

uint32_t Bios::ReadPhysicalMemory(uint32_t address, uint32_t length, uint8_t* out) {
    if (!port_ || !out || length == 0) return 0;
    if (bulk_ && address < HVX_FIRST_MEGABYTE && length <= HVX_FIRST_MEGABYTE - address) {
        uint32_t first = address / kBlock, last = (address + length - 1) / kBlock;
        bool whole = true;
        for (uint32_t i = first; i <= last && whole; ++i) whole = LoadBlock(i);
        if (whole) {
            for (uint32_t done = 0; done < length;) {
                uint32_t a = address + done, i = a / kBlock, off = a % kBlock;
                uint32_t n = kBlock - off < length - done ? kBlock - off : length - done;
                std::memcpy(out + done, blocks_[i].data() + off, n);
                done += n;
            }
            return length;
        }
    }
    return ReadDirect(address, length, out);
}

bool Bios::MapSegment(uint16_t segment, uint32_t* linear) {
    if (!port_ || platform_ != OsFamily::kWin9x) return false;
    uint8_t in[2], out[4] = {};
    hvx::put_le16(in, segment);
    uint32_t got = 0;
    if (!port_->Request(HVX_VXD_MAP_SEGMENT, in, sizeof in, out, sizeof out, &got)) return false;
    *linear = hvx::ByteView(out, sizeof out).le32(0);
    return true;
}

bool Bios::BiosCall(uint16_t function, BiosCallResult* result) {
    if (!port_) return false;
    uint32_t got = 0;
    if (platform_ == OsFamily::kNt) {
        uint8_t in[HVX_NT_BLOCK] = {}, out[HVX_NT_BLOCK] = {};
        hvx::put_le16(in + HVX_BLOCK_FUNCTION, function);
        if (!port_->Request(HVX_IO_BIOS_CALL, in, HVX_NT_BLOCK, out, HVX_NT_BLOCK, &got)) return false;
        hvx::ByteView v(out, HVX_NT_BLOCK);
        result->result = v.le16(HVX_BLOCK_RESULT);
        result->carry = (v.le32(HVX_NT_FLAGS) & 1) != 0;
        return true;
    }
    if (platform_ == OsFamily::kWin9x) {
        uint8_t in[HVX_VXD_BLOCK] = {}, out[HVX_VXD_BLOCK] = {};
        hvx::put_le16(in + HVX_BLOCK_FUNCTION, function);
        if (!port_->Request(HVX_VXD_BIOS_CALL, in, HVX_VXD_BLOCK, out, HVX_VXD_BLOCK, &got)) return false;
        hvx::ByteView v(out, HVX_VXD_BLOCK);
        result->result = v.le16(HVX_BLOCK_RESULT);
        result->ptr_offset = v.le16(HVX_VXD_PTR_OFFSET);
        result->ptr_segment = v.le16(HVX_VXD_PTR_SEGMENT);
        result->carry = (v.le32(HVX_VXD_FLAGS) & 1) != 0;
        return true;
    }
    return false;
}

uint16_t Bios::ReadMachineId(uint16_t* id) {
    BiosCallResult r;
    if (platform_ == OsFamily::kWin9x) {
        // The carry flag is not examined on this path.
        if (!BiosCall(0xE800, &r)) return kStatusFail;
        *id = r.result;
        return kStatusOk;
    }
    if (platform_ != OsFamily::kNt || !port_) return kStatusFail;
    for (uint16_t function : {uint16_t(0xE880), uint16_t(0xE800)}) {
        if (BiosCall(function, &r) && !r.carry) {
            *id = r.result;
            return kStatusOk;
        }
    }
    uint8_t out[2] = {};
    uint32_t got = 0;
    if (port_->Request(HVX_IO_MACHINE_ID, nullptr, 0, out, sizeof out, &got)) {
        *id = hvx::ByteView(out, sizeof out).le16(0);
        return kStatusOk;
    }
    return kStatusFail;
}

uint16_t Bios::GetInfoTableAddress(uint32_t* far_pointer) {
    if (!port_ || platform_ == OsFamily::kOther) return kStatusFail;
    uint8_t out[4] = {};
    uint32_t got = 0;
    if (platform_ == OsFamily::kWin9x) {
        if (port_->Request(HVX_VXD_INFO_TABLE, nullptr, 0, out, sizeof out, &got)) {
            uint32_t r = hvx::ByteView(out, sizeof out).le32(0);
            *far_pointer = ((r & 0xFFFF) << 16) | (r >> 16);
            return kStatusOk;
        }
    } else if (port_->Request(HVX_IO_INFO_TABLE, nullptr, 0, out, sizeof out, &got)) {
        uint32_t p = hvx::ByteView(out, sizeof out).le32(0);
        *far_pointer = ((p & 0xF0000) << 12) | (p & 0xFFFF);
        return kStatusOk;
    }
    // The far pointer as the BIOS stores it: offset word, then segment word.
    uint8_t stored[4];
    if (ReadPhysicalMemory(kSitPointerAt, sizeof stored, stored) != sizeof stored)
        return kStatusFail;
    *far_pointer = hvx::ByteView(stored, sizeof stored).le32(0);
    return kStatusOk;
}

uint32_t Bios::FindInfoTableEntry(uint32_t far_pointer, uint8_t type) {
    uint32_t at = FarToPhysical(far_pointer);
    uint8_t sig[4];
    if (at >= HVX_FIRST_MEGABYTE || ReadPhysicalMemory(at, 4, sig) != 4 ||
        hvx::ByteView(sig, 4).le32(0) != kSitSignature)
        return 0;
    // Entries: type, length n, n data bytes; length 0 ends the table. The
    // table lies in the first megabyte, so the walk ends there too.
    for (at += 4; at + 2 <= HVX_FIRST_MEGABYTE;) {
        uint8_t header[2];
        if (ReadPhysicalMemory(at, 2, header) != 2) return 0;
        if (header[1] == 0) return 0;
        if (header[0] == type) return at;
        at += header[1] + 2u;
    }
    return 0;
}

bool FindSmbiosEntryPoint(Bios& bios, SmbiosCursor& cursor) {
    cursor = SmbiosCursor();
    std::array<uint8_t, kSmbiosEntryLength> copy{};
    for (uint32_t offset = 0; offset < kSmbiosScanEnd; offset += 16) {
        if (bios.ReadPhysicalMemory(kSmbiosArea + offset, kSmbiosEntryLength, copy.data()) !=
            kSmbiosEntryLength)
            continue;
        if (hvx::ByteView(copy.data(), copy.size()).matches(0, "_SM_")) {
            cursor.entry = copy;
            cursor.current = cursor.table_address();
            cursor.restart = true;
            cursor.previous_length = 0;
            cursor.structure.assign(cursor.max_size(), 0);
            return true;
        }
    }
    return false;
}

bool ReadNextSmbiosStructure(Bios& bios, SmbiosCursor& cursor) {
    if (cursor.ended) return false;
    std::fill(cursor.structure.begin(), cursor.structure.end(), 0);
    uint64_t address = cursor.restart ? cursor.table_address()
                                      : uint64_t(cursor.current) + cursor.previous_length;
    uint64_t end = uint64_t(cursor.table_address()) + cursor.table_length();
    if (address >= end || address > 0xFFFFFFFFu) return false;
    cursor.current = static_cast<uint32_t>(address);
    uint64_t window = cursor.structure.size();
    if (address + window > end) window = end - address;
    if (window == 0) return false;
    uint32_t got = bios.ReadPhysicalMemory(cursor.current, static_cast<uint32_t>(window),
                                           cursor.structure.data());
    if (got == 0) return false;
    hvx::ByteView s(cursor.structure.data(), got);
    // A structure shorter than its own 4-byte header, or longer than what
    // was read, cannot be stepped over: the walk ends.
    uint32_t formatted = s.u8(1);
    if (formatted < 4 || formatted > got) {
        cursor.ended = true;
        return false;
    }
    for (uint32_t i = formatted; i + 1 < got; ++i) {
        if (s.u8(i) == 0 && s.u8(i + 1) == 0) {
            cursor.previous_length = i + 2;
            return true;
        }
    }
    // Strings not ended within the window: this structure is delivered, but
    // the next one cannot be found.
    cursor.ended = true;
    return true;
}

const std::vector<uint8_t>* FindSmbiosStructure(Bios& bios, uint8_t type, SmbiosCursor& cursor) {
    while (ReadNextSmbiosStructure(bios, cursor)) {
        if (!cursor.structure.empty() && cursor.structure[0] == type) return &cursor.structure;
        cursor.restart = false;
    }
    return nullptr;
}

bool GetChassisType(Bios& bios, uint8_t* chassis) {
    SmbiosCursor cursor;
    if (!FindSmbiosEntryPoint(bios, cursor)) return false;
    const std::vector<uint8_t>* s = FindSmbiosStructure(bios, kEnclosure, cursor);
    if (!s) return false;
    // Bit 7 is the chassis lock.
    *chassis = hvx::ByteView(s->data(), s->size()).u8(kChassisAt) & 0x7F;
    return true;
}

uint16_t GetFormFactor(Bios& bios, uint8_t* form_factor) {
    uint8_t chassis = 0;
    if (GetChassisType(bios, &chassis)) {
        if (!IsPortableChassis(chassis)) return kStatusFail;
        *form_factor = kFormFactorPortable;
        return kStatusOk;
    }
    uint32_t far_pointer = 0;
    if (bios.GetInfoTableAddress(&far_pointer) != kStatusOk) return kStatusFail;
    uint32_t entry = bios.FindInfoTableEntry(far_pointer, kSitFeatureEntry);
    uint8_t header[2], value = 0;
    if (!entry || bios.ReadPhysicalMemory(entry, 2, header) != 2 || header[1] < 4 ||
        bios.ReadPhysicalMemory(entry + kFormFactorAt, 1, &value) != 1)
        return kStatusFail;
    *form_factor = value & 0x3F;
    return kStatusOk;
}

uint16_t ProbeIsHalvex(Bios& bios) {
    uint8_t text[6];
    if (bios.ReadPhysicalMemory(kSignatureAt, sizeof text, text) != sizeof text)
        return kStatusFail;
    return hvx::ByteView(text, sizeof text).matches(0, "HALVEX") ? kStatusOk : kStatusFail;
}

uint16_t ProbeIsPortableFormFactor(Bios& bios) {
    uint8_t form = 0;
    return GetFormFactor(bios, &form) == kStatusOk && form == kFormFactorPortable ? kStatusOk
                                                                                 : kStatusFail;
}

uint16_t ProbeGetMachineId(Bios& bios) {
    uint16_t id = 0;
    return bios.ReadMachineId(&id) == kStatusOk ? id : 0;
}

uint16_t ProbeIsReadSerialNumSupported(Bios& bios) {
    uint16_t id = 0;
    if (bios.ReadMachineId(&id) != kStatusOk) return kStatusFail;
    for (uint16_t excluded : kNoSerialNumber)
        if (id == excluded) return kStatusFail;
    return kStatusOk;
}

uint16_t ProbeIsWorkstation(Bios& bios) {
    uint32_t far_pointer = 0;
    if (bios.GetInfoTableAddress(&far_pointer) != kStatusOk) return 0;
    uint32_t entry = bios.FindInfoTableEntry(far_pointer, kSitProductLineEntry);
    uint8_t header[2];
    if (!entry || bios.ReadPhysicalMemory(entry, 2, header) != 2) return 0;
    uint8_t data[255];
    uint32_t n = header[1];
    if (bios.ReadPhysicalMemory(entry + 2, n, data) != n) return 0;
    constexpr uint32_t kLineLength = sizeof kWorkstationLine - 1;
    return n >= kLineLength && std::memcmp(data, kWorkstationLine, kLineLength) == 0 ? 1 : 0;
}

namespace {

// The feature byte of the type 7 entry, when the entry has one.
bool ReadFeatureByte(Bios& bios, uint8_t* feature) {
    uint32_t far_pointer = 0;
    if (bios.GetInfoTableAddress(&far_pointer) != kStatusOk) return false;
    uint32_t entry = bios.FindInfoTableEntry(far_pointer, kSitFeatureEntry);
    uint8_t header[2];
    return entry && bios.ReadPhysicalMemory(entry, 2, header) == 2 &&
           header[1] >= kFeatureByteAt &&
           bios.ReadPhysicalMemory(entry + kFeatureByteAt, 1, feature) == 1;
}

}  // namespace

uint16_t ProbeIsDFPSupported(Bios& bios) {
    uint8_t feature = 0;
    return ReadFeatureByte(bios, &feature) && (feature & 0xF0) ? kStatusOk : kStatusFail;
}

uint16_t ProbeIsCMSupported(Bios& bios) {
    uint8_t feature = 0;
    return ReadFeatureByte(bios, &feature) && feature ? kStatusOk : kStatusFail;
}

uint16_t ProbeGetHalvexKRVId(Bios& bios, uint8_t* buffer) {
    if (!buffer) return kStatusFail;
    if (bios.platform() == OsFamily::kWin9x) {
        BiosCallResult r;
        uint32_t linear = 0;
        if (!bios.BiosCall(0x0A00, &r) || r.carry || !bios.MapSegment(r.ptr_segment, &linear) ||
            !bios.port()->CopyLinear(linear + r.ptr_offset, buffer, kKrvWin9xLength))
            return kStatusFail;
        return kStatusOk;
    }
    if (bios.platform() != OsFamily::kNt) return kStatusFail;
    uint8_t record[kKrvNtLength];
    for (uint32_t i = 0; i <= kKrvScanLast; ++i) {
        if (bios.ReadPhysicalMemory(kSmbiosArea + i, kKrvNtLength, record) == kKrvNtLength &&
            hvx::ByteView(record, sizeof record).matches(0, "KRV")) {
            std::memcpy(buffer, record, kKrvNtLength);
            return kStatusOk;
        }
    }
    return kStatusFail;
}

}  // namespace agtsetup
