// SCSI devices (switch /SC), desktop mode: walks the SCSI address space
// through HVXHCI and writes one group per logical unit found.
#include "desktop/scsi.h"

#include "collect/collectors.h"
#include "collect/mif.h"
#include "hvx/hcirecord.h"
#include "collect/scsigroup.h"

namespace collect {

namespace {

// Reply of request 30: the identity of a logical unit.
constexpr size_t kDevType = 2;          // SCSI peripheral device type
constexpr size_t kDevModel = 3;         // text within bytes 3 to 43
constexpr size_t kDevModelMax = 41;
constexpr size_t kDevFirmware = 44;     // text within bytes 44 to 48
constexpr size_t kDevFirmwareMax = 5;
constexpr size_t kDevVendor = 49;       // text within bytes 49 to 57
constexpr size_t kDevVendorMax = 9;
constexpr size_t kDevSerial = 58;
constexpr size_t kDevBusWidth = 107;    // 32-bit code

// Reply of request 31: disk size and hot-plug state.
constexpr size_t kDriveSize = 1;        // 32-bit, megabytes, unaligned
constexpr size_t kDriveHotPlug = 76;

// HVXHCI 3.01 is the first library that serves the SCSI requests.
constexpr uint16_t kFirstScsiMajor = 3;
constexpr uint16_t kFirstScsiMinor = 1;

constexpr char kNotAvailable[] = "\n// SCSI Device information not available //\n";

struct Key {
    uint8_t bytes[4];
    explicit Key(const ScsiAddress& a) : bytes{a.controller, a.bus, a.target, a.lun} {}
};

// A presence probe: the reply is discarded.
bool Probe(Hci& hci, int request, int length, const ScsiAddress& a) {
    uint8_t reply[kHciScsiControllerLength] = {};   // the longest probe reply
    Key key(a);
    if (length > static_cast<int>(sizeof reply)) return false;
    return hci.Request(request, 0, length, key.bytes, reply) == 0;
}

void WriteDevice(Run& run, const ScsiAddress& a) {
    Key key(a);
    HciImage<kHciScsiDeviceLength> dev;
    HciImage<kHciScsiDriveLength> drive;
    // The walk has just found this unit with request 30.
    dev.Field(*run.hci, kHciScsiDevice, 0, kHciScsiDeviceLength, key.bytes);
    bool have_drive = drive.Field(*run.hci, kHciScsiDrive, 0, kHciScsiDriveLength, key.bytes) == 0;

    hvx::ByteView d = dev.view();
    std::string_view model = d.text_view(kDevModel, kDevModelMax);
    std::string_view vendor = d.text_view(kDevVendor, kDevVendorMax);
    ScsiDeviceValues v;
    v.location = Format("%d/%d", a.controller, a.target);
    v.name = Format("%.*s %.*s", static_cast<int>(vendor.size()), vendor.data(),
                    static_cast<int>(model.size()), model.data());
    v.type = ScsiDesktopTypeText(d.u8(kDevType), model);
    v.firmware = d.text_view(kDevFirmware, kDevFirmwareMax);
    v.bus_width = ScsiBusWidthText(d.le32(kDevBusWidth));
    if (have_drive) {
        hvx::ByteView r = drive.view();
        v.disk_size = SizeText(r.le32(kDriveSize));
        v.hot_plug = ScsiHotPlugText(r.u8(kDriveHotPlug), ScsiSource::kDesktop);
    }
    v.serial = d.text_view(kDevSerial);
    WriteScsiGroup(run, ScsiSource::kDesktop, v);
}

}  // namespace

int ScsiWalkFirst(Hci& hci, ScsiAddress* a) {
    if (!a) return kScsiNoAddress;
    *a = ScsiAddress{0, 0, 0, 255};
    return ScsiNextLun(hci, a);
}

// Logical units 0 to 7 of the current target, then the next target.
int ScsiNextLun(Hci& hci, ScsiAddress* a) {
    if (!a) return kScsiNoAddress;
    for (;;) {
        // After a unit found at LUN 7 the target has no further unit to probe.
        if (a->lun == 255 || a->lun < kScsiLastLun) {
            ++a->lun;
            if (Probe(hci, kHciScsiDevice, kHciScsiDeviceLength, *a)) return kScsiFound;
            if (a->lun < kScsiLastLun) continue;
        }
        int next = ScsiNextTarget(hci, a);
        a->lun = 255;
        if (next != kScsiFound) return kScsiWalkEnd;
    }
}

// Targets 0 to 15 of the current bus, then the next bus.
int ScsiNextTarget(Hci& hci, ScsiAddress* a) {
    if (!a) return kScsiNoAddress;
    for (;;) {
        if (a->target == 255 || a->target < kScsiLastTarget) {
            ++a->target;
            if (Probe(hci, kHciScsiTarget, kHciScsiTargetLength, *a)) return kScsiFound;
            if (a->target < kScsiLastTarget) continue;
        }
        int next = ScsiNextBus(hci, a);
        a->target = 255;
        if (next != kScsiFound) return kScsiWalkEnd;
    }
}

// Buses in sequence until one does not answer, then the next controller.
int ScsiNextBus(Hci& hci, ScsiAddress* a) {
    if (!a) return kScsiNoAddress;
    for (;;) {
        if (a->bus == kScsiLastIndex) return kScsiWalkEnd;
        ++a->bus;
        if (Probe(hci, kHciScsiBus, kHciScsiBusLength, *a)) return kScsiFound;
        int next = ScsiNextController(hci, a);
        a->bus = 255;
        if (next != kScsiFound) return kScsiWalkEnd;
    }
}

int ScsiNextController(Hci& hci, ScsiAddress* a) {
    if (!a) return kScsiNoAddress;
    if (a->controller == kScsiLastIndex) return kScsiWalkEnd;
    ++a->controller;
    return Probe(hci, kHciScsiController, kHciScsiControllerLength, *a) ? kScsiFound
                                                                          : kScsiWalkEnd;
}

int CollectDesktopScsi(Run& run) {
    uint32_t version = 0;
    if (!run.hci || run.hci->GetVersion(&version) != 0) return NotAvailable(run, 1, kNotAvailable);
    if (!hvx::hci::VersionAtLeast(version, kFirstScsiMajor, kFirstScsiMinor))
        return NotAvailable(run, 1, kNotAvailable,
            "Must have HVXHCI.DLL version 3.01 or greater to get SCSI Device information.\n");
    ScsiAddress a;
    if (ScsiWalkFirst(*run.hci, &a) != kScsiFound)
        return NotAvailable(run, 1, kNotAvailable, "No SCSI devices found on this computer.\n");

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText(kScsiComment);
    do {
        WriteDevice(run, a);
    } while (ScsiNextLun(*run.hci, &a) == kScsiFound);
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
