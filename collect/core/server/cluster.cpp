// Cluster and fibre-channel array: the cluster this server belongs to, its
// interconnect, the FCA array controller, the host bus adapter and every
// FCA logical and physical drive.
#include <string>
#include <string_view>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/rows.h"
#include "server/recordgroup.h"

namespace collect {

namespace {

enum Table : int {
    kInfoTable = 99,
    kNodeTable = 100,
    kInterconnectTable = 102,
    kFcaControllerLegacy = 105,   // 106 with the host-agent paths
    kFcaLogicalTable = 107,
    kFcaPhysicalTable = 109,
    kFcaHostTable = 111,
};

// ---- codes -----------------------------------------------------------------

// The maker's fibre-channel products by model code (from 2).
constexpr std::string_view kControllerModels[] = {
    "Halvex Fibre Channel RAID Array Controller",                    // 2
};
constexpr std::string_view kHostAdapterModels[] = {
    "Halvex Fibre Channel Host Bus Adapter, 32-bit PCI",             // 2
    "Halvex Fibre Channel Host Bus Adapter, 64-bit PCI",             // 3
    "Halvex Fibre Channel Host Bus Adapter, 64-bit/66 MHz PCI",      // 4
};
// The STRING width of the host adapter model: a known model, "Unknown".
constexpr int kHbaModelWidth = 72, kHbaUnknownWidth = 48;

struct FaultTolerance {
    std::string_view text;
    int width;
};
constexpr FaultTolerance kFaultTolerances[] = {
    {"None", 24},                                  // 2
    {"Mirroring", 24},                             // 3
    {"RAID 4 - Parity Shield", 48},                // 4
    {"RAID 5 - Distributed Parity Shield", 48},    // 5
};
constexpr FaultTolerance kFaultToleranceUnknown{kUnknown, 14};

const FaultTolerance& FaultToleranceOf(uint8_t code) {
    if (code >= 2 && static_cast<size_t>(code - 2) < std::size(kFaultTolerances))
        return kFaultTolerances[code - 2];
    return kFaultToleranceUnknown;
}

constexpr std::string_view kAccelStates[] = {"Enabled", "Disabled"};   // 3..4

// ---- groups ----------------------------------------------------------------
// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source.

// The cluster information record (0) and the first node record (1; when
// there is none, the node attributes are left out).
constexpr uint8_t kNodeRecord = 1;
constexpr GroupDef kClusterGroup{{
    Named("HALVEX CLUSTER SUBSYSTEM", 0, kTabAfterStart | kBlankAfterName | kBlankAfterClass),
    Named("HALVEX_CLUSTER_SUBSYSTEM", 0, kTabAfterStart | kBlankAfterName | kBlankAfterClass),
    Named("HVX_CLUSTER", 0, kTabAfterStart | kBlankAfterName | kBlankAfterClass),
}, "HALVEX|CLUS|1.1"};
constexpr Row kClusterRows[] = {
    {{1, {"Node Name", "Node_Name", "Node_Name"}, {24, 24, 24}}, from::Text(4, 0, kNodeRecord)},
    {{2, {"Node Index", "Node_Index", "Node_Index"}, {0, 0, 0}}, from::I32(0, kNodeRecord)},
    {{3, {"Cluster Name", "Cluster_Name", "Cluster_Name"}, {64, 64, 64}}, from::Text(0, 260)},
    {{4, {"Cluster IP Address", "Cluster_IP_Address", "IP_Address"}, {64, 64, 64}}, from::Text(260)},
};

constexpr GroupDef kInterconnectGroup{{
    Named("HALVEX CLUSTER INTERCONNECT", 1),
    Named("HALVEX_CLUSTER_INTERCONNECT"),
    Named("HVX_CLUSTER_INTER"),
}, "HALVEX|CLUSINT|1.1"};
constexpr Row kInterconnectRows[] = {
    {{1, {"Interconnect Physical ID", "Interconnect_Physical_ID", "Physical_ID"}, {64, 64, 64}}, from::Text(0, 259)},
    {{2, {"Interconnect Transport", "Interconnect_Transport", "Transport"}, {64, 64, 64}}, from::Text(259, 255)},
    {{3, {"Interconnect Address", "Interconnect_Address", "Address"}, {64, 64, 64}}, from::Text(514)},
};

constexpr GroupDef kControllerGroup{{
    Named("HALVEX FCA CONTROLLER", 1),
    Named("HALVEX_FCA_CONTROLLER"),
    Named("HVX_FCACONTROLLER"),
}, "HALVEX|FCAC|1.1"};
constexpr Row kControllerRows[] = {
    {Same(1, "Model", 48), from::Code8(3, Codes(kControllerModels))},
    {Same(2, "FWRevision", 5), from::Text(5, 27)},
    {{3, {"Serial Number", "Serial_Number", "Serial_Number"}, {32, 32, 32}}, from::Text(32)},
    {{4, {"Slot Index", "Slot_Index", "Slot_Index"}, {0, 0, 0}}, from::U8(2)},
};

constexpr GroupDef kHostGroup{{
    Named("HALVEX FCA HOST CONTROLLER", 1),
    Named("HALVEX_FCA_HOST_CONTROLLER"),
    Named("HVX_FCA_HOST"),
}, "HALVEX|FCAHC|1.1"};
constexpr size_t kHbaModelAt = 5;
enum HostValue { kHbaModel };
constexpr Row kHostRows[] = {
    {Same(1, "Model", kHbaModelWidth), from::Value(kHbaModel)},
    {{2, {"Slot Index", "Slot_Index", "Slot_Index"}, {0, 0, 0}}, from::U8(4)},
    {{3, {"World Wide Name", "World_Wide_Name", "World_Wide_Name"}, {17, 17, 17}}, from::Text(82)},
};

constexpr GroupDef kLogicalGroup{{
    Named("HALVEX FCA Logical Drives", 1),
    Named("HALVEX_FCA_Logical_Drives"),
    Named("HVX_FCA_LOG_DRVS"),
}, "HALVEX|FCALOGDRV|1.1"};
constexpr size_t kLogFaultAt = 3;
enum LogicalValue { kLogFault };
constexpr Row kLogicalRows[] = {
    {{1, {"Storage Box Index", "Storage_Box_Index", "Storage_Box_Index"}, {0, 0, 0}}, from::Le16(0)},
    {{2, {"Logical Drive Index", "Logical_Drive_Index", "Log_Drive_Index"}, {0, 0, 0}}, from::U8(2)},
    // Its width depends on the text.
    {{3, {"Fault Tolerance", "Fault_Tolerance", "Fault_Tolerance"}, {0, 0, 0}}, from::Value(kLogFault)},
    {{4, {"Size", "Logical_Drive_Size", "Log_Drive_Size"}, {10, 10, 10}}, from::Size32(12)},
    // Count byte and IDs; an empty list still uses up ID 5.
    {{5, {"Physical Drive IDs", "Physical_Drive_IDs", "Physical_Drv_IDs"}, {0, 0, 0}}, from::ByteList(54)},
    {{6, {"Accelerator Status", "Accelerator_Status", "Accelerator_State"}, {16, 16, 16}},
     from::Code8(6, Codes(kAccelStates, 3), "Unavailable")},
};

constexpr GroupDef kPhysicalGroup{{
    Named("HALVEX FCA Physical Drives", 1),
    Named("HALVEX_FCA_Physical_Drives"),
    Named("HVX_FCA_PHY_DRVS"),
}, "HALVEX|FCAPHYDRV|1.1"};
constexpr Row kPhysicalRows[] = {
    {{1, {"Storage Box Index", "Storage_Box_Index", "Storage_Box_Index"}, {0, 0, 0}}, from::Le16(0)},
    {{2, {"Drive Index", "Drive_Index", "Drive_Index"}, {0, 0, 0}}, from::U8(2)},
    {Same(3, "Model", 41), from::Text(3, 41)},
    {{4, {"Size", "Drive_Size", "Drive_Size"}, {10, 10, 10}}, from::Size32(127)},
    {{5, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {9, 9, 9}}, from::Text(44, 83)},
    {{6, {"Serial Number", "Serial_Number", "Serial_Number"}, {41, 41, 41}}, from::Text(155)},
};

// ---- writers ---------------------------------------------------------------

void WriteCluster(Run& run, const RecordTable& info, int node_status, const RecordTable& nodes) {
    RowInput in(info.Record(0));
    if (HasRecord(node_status, nodes))
        in.records[kNodeRecord] = nodes.Record(0);
    else
        in.absent = 1u << kNodeRecord;
    WriteGroup(run, kClusterGroup, kClusterRows, in);
}

void WriteHostController(Run& run, hvx::ByteView r) {
    std::string_view model = CodeText(kHostAdapterModels, r.u8(kHbaModelAt), {});
    Value values[1];
    values[kHbaModel] = model.empty() ? Value(kUnknown, kHbaUnknownWidth) : Value(model);
    RowInput in(r, values);
    WriteGroup(run, kHostGroup, kHostRows, in);
}

void WriteLogicalDrive(Run& run, hvx::ByteView r) {
    const FaultTolerance& ft = FaultToleranceOf(r.u8(kLogFaultAt));
    Value values[1];
    values[kLogFault] = Value(ft.text, ft.width);
    RowInput in(r, values);
    WriteGroup(run, kLogicalGroup, kLogicalRows, in);
}

}  // namespace

int CollectCluster(Run& run) {
    RecordTable info, nodes, interconnects;
    int info_status = QueryAgentTable(run, kInfoTable, info);
    int node_status = QueryAgentTable(run, kNodeTable, nodes);
    int inter_status = QueryAgentTable(run, kInterconnectTable, interconnects);
    // No cluster information record: the server is no cluster node.
    info_status = RecordStatus(info_status, info);
    if (info_status != kStatusOk) {
        static constexpr char kNotAvailable[] = "// Cluster Information Not Available //\n";
        return NotAvailable(run, info_status, kNotAvailable, kNotAvailable);
    }

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n//Halvex Cluster Subsystem//\n");
    WriteCluster(run, info, node_status, nodes);
    if (HasRecord(inter_status, interconnects))
        WriteGroup(run, kInterconnectGroup, kInterconnectRows, RowInput(interconnects.Record(0)));
    else
        NotAvailable(run, 0, "// Cluster Interconnect Information Not Available //\n");

    {
        RecordTable controllers, hosts;
        int index = kFcaControllerLegacy + (run.legacy_paths ? 0 : 1);
        if (HasRecord(QueryAgentTable(run, index, controllers), controllers))
            WriteGroup(run, kControllerGroup, kControllerRows, RowInput(controllers.Record(0)));
        else
            NotAvailable(run, 0, "// FCA Controller Information Not Available //\n");
        if (HasRecord(QueryAgentTable(run, kFcaHostTable, hosts), hosts))
            WriteHostController(run, hosts.Record(0));
        else
            NotAvailable(run, 0, "// FCA Host Controller Information Not Available //\n");
    }

    RecordTable logical, physical;
    if (QueryAgentTable(run, kFcaLogicalTable, logical) == kStatusOk)
        for (uint32_t i = 0; i < logical.count; ++i) WriteLogicalDrive(run, logical.Record(i));
    int physical_status = QueryAgentTable(run, kFcaPhysicalTable, physical);
    if (physical_status == kStatusOk)
        for (uint32_t i = 0; i < physical.count; ++i)
            WriteGroup(run, kPhysicalGroup, kPhysicalRows, RowInput(physical.Record(i)));

    if (run.dialect == kPlain) ComponentEnd(run);
    return physical_status;
}

}  // namespace collect
