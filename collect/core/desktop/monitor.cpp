// Video monitors (switch /MON in desktop mode): up to eight monitors, each
// field of the monitor record read from HVXHCI on its own.
#include "desktop/monitor.h"

#include "collect/collectors.h"
#include "collect/rows.h"
#include "desktop/hci.h"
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
// Each field is read on its own; an attribute whose field does not read is
// left out and takes no ID. The last three come only with the details.
// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source
enum MonitorValue { kEdidText, kFrequencyText, kFaultText };
enum MonitorRow { kDescriptionRow, kNameRow, kSerialRow, kMaxHorzRow, kMaxVertRow, kEdidRow, kFrequencyRow,
                  kFaultRow, kMakerRow };
constexpr Row kMonitorRows[] = {
    {{0, {"Description", "Description", "Description"}, {128, 128, 128}},
     from::Text(mon::kDescription, mon::kDescriptionMax)},
    {{0, {"Name", "Name", "Name"}, {128, 128, 128}}, from::Text(mon::kName, mon::kNameMax)},
    {{0, {"Serial Number", "Serial_Number", "Serial_Number"}, {48, 48, 48}}, from::Text(mon::kSerial, mon::kSerialMax)},
    {{0, {"Maximum Horizontal Pixels", "Maximum_Horizontal_Pixels", "Max_Horz_Pixels"}, {0, 0, 0}},
     from::Le16(mon::kMaxHorizontal)},
    {{0, {"Maximum Vertical Pixels", "Maximum_Vertical_Pixels", "Max_Vert_Pixels"}, {0, 0, 0}},
     from::Le16(mon::kMaxVertical)},
    {{0, {"EDID Version", "EDID_Version", "EDID_Version"}, {5, 5, 5}}, from::Value(kEdidText)},
    {{0, {"Vertical (Hz) and Horizontal (Khz) Frequency Range", "Vert_Horz_Frequency_Range", "Vrt_Hrz_Frq_Range"},
      {24, 24, 24}}, from::Value(kFrequencyText)},
    {{0, {"Fault Management Support", "Fault_Management_Support", "Fault_Management"}, {3, 3, 3}},
     from::Value(kFaultText)},
    {{0, {"Manufacture", "Manufacture", "Manufacture"}, {64, 64, 64}}, from::Text(mon::kMaker, mon::kMakerMax)},
};

constexpr char kNotApplicable[] = "N/A";

void WriteMonitor(Run& run, Hci& hci, const IndexKey& key, bool new_library) {
    HciImage<mon::kRecordSize> image;
    Value values[3];
    RowInput in(image.view(), values);
    auto read = [&](size_t at, size_t len) {
        return image.Field(hci, mon::kRequest, at, len, key.bytes) == 0;
    };
    // A row whose value is its field.
    auto read_row = [&](MonitorRow row) {
        const Source& s = kMonitorRows[row].source;
        if (!read(s.at, FieldLength(s))) in.left_out |= 1u << row;
    };
    hvx::ByteView v = image.view();
    read_row(kDescriptionRow);
    read_row(kNameRow);
    read_row(kSerialRow);
    read_row(kMaxHorzRow);
    read_row(kMaxVertRow);
    // Revision and version are one 2-byte field.
    bool have_edid = read(mon::kEdidVersionWord, 2);
    uint8_t version = v.u8(mon::kEdidVersion), revision = v.u8(mon::kEdidRevision);
    const std::string edid = Format("%d.%d", version, revision);
    if (have_edid) values[kEdidText] = std::string_view(edid);

    // Without an EDID version there is nothing to test the details by.
    std::string frequency;
    if (!new_library || !have_edid || version < 1 || revision < 1) {
        in.left_out |= 1u << kMakerRow;
    } else {
        frequency = read(mon::kFrequency, mon::kFrequencyLen)
                        ? Format("(%d, %d, %d, %d)", v.u8(mon::kFrequency), v.u8(mon::kFrequency + 1),
                                 v.u8(mon::kFrequency + 2), v.u8(mon::kFrequency + 3))
                        : std::string(kNotApplicable);
        values[kFrequencyText] = std::string_view(frequency);
        bool all_read = true, any = false;
        for (size_t i = 0; i < mon::kFaultCount; ++i) {
            all_read = read(mon::kFault + i, 1) && all_read;
            any = any || v.u8(mon::kFault + i) != 0;
        }
        values[kFaultText] = !all_read ? kNotApplicable : any ? "YES" : "NO";
        read_row(kMakerRow);
    }
    WriteGroup(run, kMonitorGroup, kMonitorRows, in);
}

}  // namespace

bool MonitorLibraryHasEdidDetails(uint32_t version) {
    return hvx::hci::VersionAtLeast(version, kDetailsMajor, kDetailsMinor);
}

int CollectMonitor(Run& run) {
    Hci& hci = DesktopHci(run);
    uint32_t version = 0;
    if (hci.GetVersion(&version) != 0) return 1;
    bool new_library = MonitorLibraryHasEdidDetails(version);

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// Video Monitor Information //\n");
    for (uint32_t index = 0; index < mon::kMaxMonitors; ++index) {
        IndexKey key(index);
        HciImage<mon::kRecordSize> probe;
        if (probe.Field(hci, mon::kRequest, mon::kPresent, mon::kPresentLen, key.bytes) != 0 ||
            probe.view().le32(mon::kPresent) == 0)
            continue;
        WriteMonitor(run, hci, key, new_library);
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
