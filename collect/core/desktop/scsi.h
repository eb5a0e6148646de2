// The SCSI address walk over HVXHCI: controller by controller, bus by bus,
// target by target, logical unit by logical unit.
#pragma once

#include <cstdint>

#include "collect/access.h"

namespace collect {

// The key of every SCSI request. 255 in a position stands for the position
// before the first one.
struct ScsiAddress {
    uint8_t controller = 0;
    uint8_t bus = 0;
    uint8_t target = 0;
    uint8_t lun = 0;
};

// Results of the walk steps.
enum : int {
    kScsiFound = 0,        // the address names an existing object
    kScsiNoAddress = 1,    // no address block given
    kScsiWalkEnd = 10,     // nothing further exists
};

// SCSI requests to HVXHCI and their reply lengths.
enum : int {
    kHciScsiController = 21, kHciScsiControllerLength = 150,
    kHciScsiBus = 22, kHciScsiBusLength = 23,
    kHciScsiTarget = 29, kHciScsiTargetLength = 32,
    kHciScsiDevice = 30, kHciScsiDeviceLength = 121,
    kHciScsiDrive = 31, kHciScsiDriveLength = 81,
};

// Logical units 0 to 7 and targets 0 to 15 are probed.
constexpr uint8_t kScsiLastLun = 7;
constexpr uint8_t kScsiLastTarget = 15;

// Highest controller or bus index probed: the byte before the 255 start
// value. A library that answers every index ends the walk here.
constexpr uint8_t kScsiLastIndex = 254;

int ScsiWalkFirst(Hci& hci, ScsiAddress* address);
int ScsiNextLun(Hci& hci, ScsiAddress* address);
int ScsiNextTarget(Hci& hci, ScsiAddress* address);
int ScsiNextBus(Hci& hci, ScsiAddress* address);
int ScsiNextController(Hci& hci, ScsiAddress* address);

}  // namespace collect
