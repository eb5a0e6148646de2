// Network component INF date repair (Windows 95/98).
#pragma once

namespace agtsetup::win32 {

// DoNet2HVXInfUpdate: on Windows 95/98 every network service registration
// of the product's INF gets the INF file's date as its "DriverDate";
// nothing on another family.
void UpdateNetInfDates();

}  // namespace agtsetup::win32
