// Machine identification through the setup driver and the BIOS tables.
//
// Platform-free: the requests go through a DriverPort, which the DLL backs
// with DeviceIoControl on the driver's handle and the tests with the
// stand-in's answers over a fixture image.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <hvx/bytes.h>
#include <hvx/setupdrv.h>

#include "agtsetup/osfamily.h"
#include "agtsetup/status.h"

namespace agtsetup {

// Probe results: the library's 16-bit status (status.h). The requests to
// the setup driver: hvx/setupdrv.h.

class DriverPort {
public:
    virtual ~DriverPort() = default;
    // One request; true when the driver reports success. *returned is the
    // number of output bytes.
    virtual bool Request(uint32_t code, const void* in, uint32_t in_size, void* out,
                         uint32_t out_size, uint32_t* returned) = 0;
    // Windows 95/98: copy bytes from a linear address answered by the VxD.
    virtual bool CopyLinear(uint32_t linear, void* out, uint32_t length) = 0;
};

// Result of a BIOS service call.
struct BiosCallResult {
    uint16_t result = 0;      // result word
    bool carry = true;        // the BIOS function failed
    uint16_t ptr_offset = 0;  // far pointer answered (Windows 95/98 form)
    uint16_t ptr_segment = 0;
};

// Access to BIOS memory and services for one probe. Reads below the first
// megabyte are served from 16 KB blocks read in one request each; a block
// the driver does not deliver whole is read again piece by piece, exactly as
// asked. With bulk off every read is its own request.
class Bios {
public:
    Bios(OsFamily platform, DriverPort* port, bool bulk = true);

    OsFamily platform() const { return platform_; }

    // Bytes read into out (length of them), 0 on failure.
    uint32_t ReadPhysicalMemory(uint32_t address, uint32_t length, uint8_t* out);
    // kStatusOk with *id set, or kStatusFail.
    uint16_t ReadMachineId(uint16_t* id);
    // kStatusOk with the table's far pointer (segment high, offset low).
    uint16_t GetInfoTableAddress(uint32_t* far_pointer);
    // Physical address of the first entry of the type, 0 when not found.
    uint32_t FindInfoTableEntry(uint32_t far_pointer, uint8_t type);
    // False when the request fails.
    bool BiosCall(uint16_t function, BiosCallResult* out);
    // Windows 95/98: linear address of segment:0000, or nullopt-like false.
    bool MapSegment(uint16_t segment, uint32_t* linear);

    DriverPort* port() const { return port_; }

private:
    static constexpr uint32_t kBlock = 0x4000;
    static constexpr uint32_t kBlocks = HVX_FIRST_MEGABYTE / kBlock;
    enum class BlockState : uint8_t { kUnread, kRead, kFailed };

    uint32_t ReadDirect(uint32_t address, uint32_t length, uint8_t* out);
    bool LoadBlock(uint32_t index);

    OsFamily platform_;
    DriverPort* port_;
    bool bulk_;
    std::array<BlockState, kBlocks> state_{};
    std::array<std::vector<uint8_t>, kBlocks> blocks_;
};

constexpr uint32_t FarToPhysical(uint32_t far_pointer) {
    return (far_pointer >> 16) * 16 + (far_pointer & 0xFFFF);
}

// One walk over the SMBIOS structure table.
struct SmbiosCursor {
    bool restart = true;
    uint32_t previous_length = 0;
    uint32_t current = 0;
    std::vector<uint8_t> structure;
    std::array<uint8_t, 31> entry{};
    // Set when the walk cannot go on safely (malformed structure).
    bool ended = false;

    uint16_t max_size() const { return Entry().le16(8); }
    uint16_t table_length() const { return Entry().le16(0x16); }
    uint32_t table_address() const { return Entry().le32(0x18); }
    hvx::ByteView Entry() const { return hvx::ByteView(entry.data(), entry.size()); }
};

bool FindSmbiosEntryPoint(Bios& bios, SmbiosCursor& cursor);
bool ReadNextSmbiosStructure(Bios& bios, SmbiosCursor& cursor);
const std::vector<uint8_t>* FindSmbiosStructure(Bios& bios, uint8_t type, SmbiosCursor& cursor);
bool GetChassisType(Bios& bios, uint8_t* chassis);
uint16_t GetFormFactor(Bios& bios, uint8_t* form_factor);

// The probes (results as the exports give them).
uint16_t ProbeIsHalvex(Bios& bios);
uint16_t ProbeIsPortableFormFactor(Bios& bios);
uint16_t ProbeGetMachineId(Bios& bios);
uint16_t ProbeIsWorkstation(Bios& bios);
uint16_t ProbeIsDFPSupported(Bios& bios);
uint16_t ProbeIsCMSupported(Bios& bios);
uint16_t ProbeIsReadSerialNumSupported(Bios& bios);
// Fills 10 bytes (Windows 95/98) or 7 (NT) of buffer.
uint16_t ProbeGetHalvexKRVId(Bios& bios, uint8_t* buffer);

// The build number as Hvx32GetOsBuildNumber reports it.
constexpr uint32_t OsBuildNumber(OsFamily platform, uint32_t build) {
    return platform == OsFamily::kWin9x ? (build & 0xFFFF) : build;
}

}  // namespace agtsetup
