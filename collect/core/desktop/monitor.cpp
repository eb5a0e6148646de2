// Video monitors (switch /MON in desktop mode): up to eight monitors, each
// field of the monitor record read from HVXHCI on its own.
#include "desktop/monitor.h"

#include "collect/collectors.h"
#include "collect/mif.h"
#include "desktop/equipment.h"
#include "hvx/hcirecord.h"

namespace collect {

namespace {

namespace mon = hvx::hci::monitor;

// Frequency range, fault management and manufacturer come with 3.30.
constexpr uint16_t kDetailsMajor = 3, kDetailsMinor = 30;

constexpr GroupDef kMonitorGroup{{
    Named("HALVEX VIDEO MONITOR", 1),
    Named("HALVEX_VIDEO_MONITOR"),
    Named("HVX_VIDEO_MONITOR"),
}, "HALVEX|MONITOR|1.1"};
// ID 0: an attribute that is not written takes no ID.
constexpr Attr kDescription{0, {"Description", "Description", "Description"}, {128, 128, 128}};
constexpr Attr kName{0, {"Name", "Name", "Name"}, {128, 128, 128}};
constexpr Attr kSerial{0, {"Serial Number", "Serial_Number", "Serial_Number"}, {48, 48, 48}};
constexpr Attr kMaxHorz{0, {"Maximum Horizontal Pixels", "Maximum_Horizontal_Pixels", "Max_Horz_Pixels"}, {0, 0, 0}};
constexpr Attr kMaxVert{0, {"Maximum Vertical Pixels", "Maximum_Vertical_Pixels", "Max_Vert_Pixels"}, {0, 0, 0}};
constexpr Attr kEdidVersion{0, {"EDID Version", "EDID_Version", "EDID_Version"}, {5, 5, 5}};
constexpr Attr kFrequency{0, {"Vertical (Hz) and Horizontal (Khz) Frequency Range", "Vert_Horz_Frequency_Range", "Vrt_Hrz_Frq_Range"}, {24, 24, 24}};
constexpr Attr kFault{0, {"Fault Management Support", "Fault_Management_Support", "Fault_Management"}, {3, 3, 3}};
constexpr Attr kMaker{0, {"Manufacture", "Manufacture", "Manufacture"}, {64, 64, 64}};

constexpr char kNotApplicable[] = "N/A";

void WriteMonitor(Run& run, Hci& hci, const IndexKey& key, bool newLibrary) {
    HciImage<mon::kRecordSize> image;
    auto read = [&](size_t at, size_t len) {
        return image.Field(hci, mon::kRequest, at, len, key.bytes) == 0;
    };
    hvx::ByteView v = image.view();
    Group g(run, kMonitorGroup);
    if (read(mon::kDescription, mon::kDescriptionMax))
        g.String(kDescription, v.text_view(mon::kDescription, mon::kDescriptionMax));
    if (read(mon::kName, mon::kNameMax)) g.String(kName, v.text_view(mon::kName, mon::kNameMax));
    if (read(mon::kSerial, mon::kSerialMax))
        g.String(kSerial, v.text_view(mon::kSerial, mon::kSerialMax));
    if (read(mon::kMaxHorizontal, 2)) g.Integer(kMaxHorz, v.le16(mon::kMaxHorizontal));
    if (read(mon::kMaxVertical, 2)) g.Integer(kMaxVert, v.le16(mon::kMaxVertical));
    // Revision and version are one 2-byte field.
    bool haveEdid = read(mon::kEdidVersionWord, 2);
    uint8_t version = v.u8(mon::kEdidVersion), revision = v.u8(mon::kEdidRevision);
    if (haveEdid) g.String(kEdidVersion, Format("%d.%d", version, revision));

    // Without an EDID version there is nothing to test the details by.
    if (!newLibrary || !haveEdid || version < 1 || revision < 1) return;

    g.String(kFrequency, read(mon::kFrequency, mon::kFrequencyLen)
                             ? Format("(%d, %d, %d, %d)", v.u8(mon::kFrequency),
                                      v.u8(mon::kFrequency + 1), v.u8(mon::kFrequency + 2),
                                      v.u8(mon::kFrequency + 3))
                             : std::string(kNotApplicable));
    bool allRead = true, any = false;
    for (size_t i = 0; i < mon::kFaultCount; ++i) {
        allRead = read(mon::kFault + i, 1) && allRead;
        any = any || v.u8(mon::kFault + i) != 0;
    }
    g.String(kFault, !allRead ? kNotApplicable : any ? "YES" : "NO");
    if (read(mon::kMaker, mon::kMakerMax)) g.String(kMaker, v.text_view(mon::kMaker, mon::kMakerMax));
}

}  // namespace

bool MonitorLibraryHasEdidDetails(uint32_t version) {
    return hvx::hci::VersionAtLeast(version, kDetailsMajor, kDetailsMinor);
}

int CollectMonitor(Run& run) {
    Hci& hci = DesktopHci(run);
    uint32_t version = 0;
    if (hci.GetVersion(&version) != 0) return 1;
    bool newLibrary = MonitorLibraryHasEdidDetails(version);

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// Video Monitor Information //\n");
    for (uint32_t index = 0; index < mon::kMaxMonitors; ++index) {
        IndexKey key(index);
        HciImage<mon::kRecordSize> probe;
        if (probe.Field(hci, mon::kRequest, mon::kPresent, mon::kPresentLen, key.bytes) != 0 ||
            probe.view().le32(mon::kPresent) == 0)
            continue;
        WriteMonitor(run, hci, key, newLibrary);
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
