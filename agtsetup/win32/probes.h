// Machine identification: the BIOS probes through the setup driver, the
// caller's administrator membership and the OS build number.
//
// The library calls the agtsetup:: functions; each export of the family (in
// probes.cpp) is one call of one of them inside the export's boundary.
#pragma once

#include <windows.h>

#include "agtsetup/bios.h"

namespace agtsetup::win32 {

// One probe over a fresh view of BIOS memory through the module's setup
// driver; without a bound driver the probe sees no port and reports its
// failure value.
WORD RunProbe(uint16_t (*probe)(Bios&));
// GetHalvexKRVId: the identifier bytes into `buffer`.
WORD ReadKrvId(BYTE* buffer);
// IsAdministrator: kStatusOk when the calling process's token holds the
// enabled Administrators group, else kStatusFail.
WORD CallerIsAdministrator();
// Hvx32GetOsBuildNumber: the build number as the system reports it now, 0
// when it cannot be read.
DWORD CurrentOsBuildNumber();

}  // namespace agtsetup::win32
