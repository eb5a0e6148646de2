// The probe exports of agtsetup that take no argument, with the answer each
// gives on a fixture image of the setup driver stand-in.
#pragma once

#include <cstdint>

#include "fixtures.h"

namespace agtsetup::test {

struct ProbeExport {
    const char* name;
    uint16_t hvximg::Answers::*want;
};
inline constexpr ProbeExport kProbeExports[] = {
    {"IsHalvex", &hvximg::Answers::is_halvex},
    {"IsPortableFormFactor", &hvximg::Answers::is_portable},
    {"GetMachineId", &hvximg::Answers::machine_id},
    {"IsWorkstation", &hvximg::Answers::is_workstation},
    {"IsDFPSupported", &hvximg::Answers::dfp},
    {"IsCMSupported", &hvximg::Answers::cm},
    {"IsReadSerialNumSupported", &hvximg::Answers::serial},
};

}  // namespace agtsetup::test
