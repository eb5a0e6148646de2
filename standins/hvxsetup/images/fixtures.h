// BIOS images served by the setup driver stand-ins, and what every probe
// answers on each of them. Platform-free: the native tests, the Win32 tests
// and the image writer tool share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvximg {

// The probe answers on one platform path.
struct Answers {
    uint16_t is_halvex;
    uint16_t is_portable;
    uint16_t machine_id;
    uint16_t is_workstation;
    uint16_t dfp;
    uint16_t cm;
    uint16_t serial;
    uint16_t krv_status;
    const char* krv;  // the bytes GetHalvexKRVId fills (7 on NT, 10 on 9x)
};

struct Fixture {
    const char* name;
    const char* shows;  // what the image is there to show
    Answers nt;
    Answers win9x;
    bool slow_byte_reads;  // large reads refused: the scans fall back
};

const std::vector<Fixture>& Fixtures();
const Fixture* FindFixture(const std::string& name);

// The image file (header and first megabyte) of a fixture; empty when the
// name is unknown.
std::vector<uint8_t> BuildImage(const std::string& name);

// A 31-byte SMBIOS entry point ("_SM_", "_DMI_") naming a structure table.
std::vector<uint8_t> SmbiosEntryPoint(uint32_t table, uint16_t length, uint16_t max_size,
                                      uint16_t count);

}  // namespace hvximg
