// EDID fixtures and the sorted mode tables they must give, shared by the
// native tests and the tests of the DLL under Wine.
#pragma once

#include <vector>

#include "support.h"

namespace monci::test {

// A supported entry as expected after the sort: resolution, refresh, scan
// type, lowest and highest refresh of the resolution.
struct Want {
    uint32_t h, v, refresh, scan, lo, hi;
};

inline Edid GoodEdid() {
    // 640x480@60, 800x600@60 (byte 35), 1024x768@60 (byte 36); standard
    // timings 1024x768@60, 1280x1024@60, 1152x864@75.
    return Edid().Established(0x21, 0x08, 0x00)
        .Standard(0, 0x61, 0x40)
        .Standard(1, 0x81, 0x80)
        .Standard(2, 0x71, 0x4F)
        .Checksum();
}

inline Edid InterlacedEdid() {
    // 640x480@75; 1024x768 at 60, 75 and 87 interlaced.
    return Edid().Established(0x04, 0x1A, 0x00).Checksum();
}

inline Edid AllFilledEdid() {
    return Edid().Established(0xFF, 0xFF, 0x80)
        .Standard(0, 0x45, 0x40)   // 800x600@60
        .Standard(1, 0x61, 0x4A)   // 1024x768@70
        .Standard(2, 0x81, 0x80)   // 1280x1024@60
        .Standard(3, 0x81, 0x00)   // 1280x800@60 (16:10 in EDID 1.3)
        .Standard(4, 0xA9, 0x40)   // 1600x1200@60
        .Standard(5, 0xD1, 0xC0)   // 1920x1080@60
        .Standard(6, 0x8B, 0x14)   // 1360x850@80
        .Standard(7, 0x3B, 0x7C)   // 720x540@120
        .Checksum();
}

struct EdidCase {
    const char* name;
    Edid edid;
    std::vector<Want> want;  // supported entries, in order
};

// Fixtures whose table comes from the EDID block alone.
inline std::vector<EdidCase> EdidCases() {
    return {
        {"good", GoodEdid(),
         {{640, 480, 60, 1, 60, 60},
          {800, 600, 60, 1, 60, 60},
          {1024, 768, 60, 1, 60, 60},
          {1024, 768, 60, 0, 60, 60},
          {1152, 864, 75, 0, 75, 75},
          {1280, 1024, 60, 0, 60, 60}}},
        {"no standard timings", Edid().Established(0x20, 0x00, 0x80).Checksum(),
         {{640, 480, 60, 1, 60, 60}, {1152, 870, 75, 1, 75, 75}}},
        {"interlaced 1024x768@87", InterlacedEdid(),
         {{640, 480, 75, 1, 75, 75},
          {1024, 768, 60, 1, 60, 87},
          {1024, 768, 75, 1, 60, 87},
          {1024, 768, 87, 2, 60, 87}}},
        {"EDID 1.2 aspect 00 is 1:1", Edid(1, 2).Standard(0, 0x81, 0x00).Checksum(), {{1280, 1280, 60, 0, 60, 60}}},
        // 01 01 filler, a first byte of 00, a second byte of 01: unused.
        {"unused standard timing pairs",
         Edid().Standard(0, 0x00, 0x40).Standard(1, 0x61, 0x01).Standard(2, 0x01, 0x40)
             .Standard(3, 0x31, 0x19).Checksum(),
         {{640, 400, 85, 0, 85, 85}}},
        {"all standard timings filled", AllFilledEdid(),
         {{640, 480, 60, 1, 60, 75},    {640, 480, 67, 1, 60, 75},    {640, 480, 72, 1, 60, 75},
          {640, 480, 75, 1, 60, 75},    {720, 400, 70, 1, 70, 88},    {720, 400, 88, 1, 70, 88},
          {720, 540, 120, 0, 120, 120}, {800, 600, 56, 1, 56, 75},    {800, 600, 60, 1, 56, 75},
          {800, 600, 60, 0, 56, 75},    {800, 600, 72, 1, 56, 75},    {800, 600, 75, 1, 56, 75},
          {832, 624, 75, 1, 75, 75},    {1024, 768, 60, 1, 60, 87},   {1024, 768, 70, 1, 60, 87},
          {1024, 768, 70, 0, 60, 87},   {1024, 768, 75, 1, 60, 87},   {1024, 768, 87, 2, 60, 87},
          {1152, 870, 75, 1, 75, 75},   {1280, 800, 60, 0, 60, 60},   {1280, 1024, 60, 0, 60, 75},
          {1280, 1024, 75, 1, 60, 75},  {1360, 850, 80, 0, 80, 80},   {1600, 1200, 60, 0, 60, 60},
          {1920, 1080, 60, 0, 60, 60}}},
    };
}

// Group 3 attribute 5 of a scan type.
inline uint32_t ScanCodeOf(uint32_t scan) { return scan == 1 ? 4 : scan == 2 ? 5 : 2; }

}  // namespace monci::test
