// Video monitors (switch /MON in desktop mode): up to eight monitors, each
// field of the monitor record read from HVXHCI on its own.
#include "desktop/monitor.h"

#include "collect/collectors.h"
#include "collect/mif.h"
#include "desktop/equipment.h"

namespace collect {

namespace {

constexpr int kReqMonitor = 20;
constexpr int kMaxMonitors = 8;

// Monitor record (request 20, 480 bytes).
constexpr size_t kImage = 480;
constexpr size_t kDescriptionAt = 0, kDescriptionLen = 128;
constexpr size_t kPresenceAt = 128;
constexpr size_t kNameAt = 260, kNameLen = 128;
constexpr size_t kSerialAt = 388, kSerialLen = 48;
constexpr size_t kMaxHorzAt = 445, kMaxVertAt = 447;
constexpr size_t kEdidRevisionAt = 451, kEdidVersionAt = 452;
constexpr size_t kFrequencyAt = 453, kFrequencyLen = 4;
constexpr size_t kMakerAt = 459, kMakerLen = 4;
constexpr size_t kFaultAt = 467, kFaultCount = 6;

constexpr uint32_t kDetailsMajor = 3, kDetailsMinor = 30;

constexpr GroupDef kMonitorGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX VIDEO MONITOR\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MONITOR|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_VIDEO_MONITOR\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MONITOR|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_VIDEO_MONITOR\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|MONITOR|1.1\"\n"),
}};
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
    HciImage<kImage> mon;
    auto read = [&](size_t at, size_t len) {
        return mon.Field(hci, kReqMonitor, at, len, key.bytes) == 0;
    };
    hvx::ByteView v = mon.view();
    Group g(run, kMonitorGroup);
    if (read(kDescriptionAt, kDescriptionLen))
        g.String(kDescription, v.text_view(kDescriptionAt, kDescriptionLen));
    if (read(kNameAt, kNameLen)) g.String(kName, v.text_view(kNameAt, kNameLen));
    if (read(kSerialAt, kSerialLen)) g.String(kSerial, v.text_view(kSerialAt, kSerialLen));
    if (read(kMaxHorzAt, 2)) g.Integer(kMaxHorz, v.le16(kMaxHorzAt));
    if (read(kMaxVertAt, 2)) g.Integer(kMaxVert, v.le16(kMaxVertAt));
    bool haveEdid = read(kEdidRevisionAt, 2);
    uint8_t version = v.u8(kEdidVersionAt), revision = v.u8(kEdidRevisionAt);
    if (haveEdid) g.String(kEdidVersion, Format("%d.%d", version, revision));

    // Without an EDID version there is nothing to test the details by.
    if (!newLibrary || !haveEdid || version < 1 || revision < 1) return;

    g.String(kFrequency, read(kFrequencyAt, kFrequencyLen)
                             ? Format("(%d, %d, %d, %d)", v.u8(kFrequencyAt), v.u8(kFrequencyAt + 1),
                                      v.u8(kFrequencyAt + 2), v.u8(kFrequencyAt + 3))
                             : std::string(kNotApplicable));
    bool allRead = true, any = false;
    for (size_t i = 0; i < kFaultCount; ++i) {
        allRead = read(kFaultAt + i, 1) && allRead;
        any = any || v.u8(kFaultAt + i) != 0;
    }
    g.String(kFault, !allRead ? kNotApplicable : any ? "YES" : "NO");
    if (read(kMakerAt, kMakerLen)) g.String(kMaker, v.text_view(kMakerAt, kMakerLen));
}

}  // namespace

bool MonitorLibraryHasEdidDetails(uint32_t version) {
    uint32_t major = version >> 16, minor = version & 0xFFFFu;
    return major > kDetailsMajor || (major == kDetailsMajor && minor >= kDetailsMinor);
}

int CollectMonitor(Run& run) {
    Hci& hci = DesktopHci(run);
    uint32_t version = 0;
    if (hci.GetVersion(&version) != 0) return 1;
    bool newLibrary = MonitorLibraryHasEdidDetails(version);

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// Video Monitor Information //\n");
    for (uint32_t index = 0; index < kMaxMonitors; ++index) {
        IndexKey key(index);
        HciImage<kImage> probe;
        if (probe.Field(hci, kReqMonitor, kPresenceAt, 4, key.bytes) != 0 ||
            probe.view().le32(kPresenceAt) == 0)
            continue;
        WriteMonitor(run, hci, key, newLibrary);
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
