// Cluster and fibre-channel array: the cluster this server belongs to, its
// interconnect, the FCA array controller, the host bus adapter and every
// FCA logical and physical drive.
#include <string>
#include <string_view>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "server/codetext.h"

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

// Record layouts.
constexpr size_t kClusterNameAt = 0, kClusterNameMax = 260, kClusterIpAt = 260;
constexpr size_t kNodeIndexAt = 0, kNodeNameAt = 4;
constexpr size_t kPhysIdAt = 0, kPhysIdMax = 259, kTransportAt = 259, kTransportMax = 255,
                 kAddressAt = 514;
constexpr size_t kCtlSlotAt = 2, kCtlModelAt = 3, kCtlFirmwareAt = 5, kCtlFirmwareMax = 27,
                 kCtlSerialAt = 32;
constexpr size_t kHbaSlotAt = 4, kHbaModelAt = 5, kHbaWwnAt = 82;
constexpr size_t kLogBoxAt = 0, kLogIndexAt = 2, kLogFaultAt = 3, kLogAccelAt = 6,
                 kLogSizeAt = 12, kLogDrivesAt = 54;
constexpr size_t kPhyBoxAt = 0, kPhyIndexAt = 2, kPhyModelAt = 3, kPhyModelMax = 41,
                 kPhyFirmwareAt = 44, kPhyFirmwareMax = 83, kPhySizeAt = 127, kPhySerialAt = 155;

// ---- groups ----------------------------------------------------------------

constexpr GroupDef kClusterGroup{{
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX CLUSTER SUBSYSTEM\" \n\t\tID = %d\n\t\tCLASS = \"HALVEX|CLUS|1.1\" \n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX_CLUSTER_SUBSYSTEM\" \n\t\tID = %d\n\t\tCLASS = \"HALVEX|CLUS|1.1\" \n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HVX_CLUSTER\" \n\t\tID = %d\n\t\tCLASS = \"HALVEX|CLUS|1.1\" \n"),
}};
constexpr Attr kNodeName{1, {"Node Name", "Node_Name", "Node_Name"}, {24, 24, 24}};
constexpr Attr kNodeIndex{2, {"Node Index", "Node_Index", "Node_Index"}, {0, 0, 0}};
constexpr Attr kClusterName{3, {"Cluster Name", "Cluster_Name", "Cluster_Name"}, {64, 64, 64}};
constexpr Attr kClusterIp{4, {"Cluster IP Address", "Cluster_IP_Address", "IP_Address"}, {64, 64, 64}};

constexpr GroupDef kInterconnectGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX CLUSTER INTERCONNECT\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CLUSINT|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_CLUSTER_INTERCONNECT\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CLUSINT|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_CLUSTER_INTER\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|CLUSINT|1.1\"\n"),
}};
constexpr Attr kPhysId{1, {"Interconnect Physical ID", "Interconnect_Physical_ID", "Physical_ID"}, {64, 64, 64}};
constexpr Attr kTransport{2, {"Interconnect Transport", "Interconnect_Transport", "Transport"}, {64, 64, 64}};
constexpr Attr kAddress{3, {"Interconnect Address", "Interconnect_Address", "Address"}, {64, 64, 64}};

constexpr GroupDef kControllerGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX FCA CONTROLLER\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAC|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_FCA_CONTROLLER\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAC|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_FCACONTROLLER\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAC|1.1\"\n"),
}};
constexpr Attr kCtlModel = Same(1, "Model", 48);
constexpr Attr kCtlFirmware = Same(2, "FWRevision", 5);
constexpr Attr kCtlSerial{3, {"Serial Number", "Serial_Number", "Serial_Number"}, {32, 32, 32}};
constexpr Attr kCtlSlot{4, {"Slot Index", "Slot_Index", "Slot_Index"}, {0, 0, 0}};

constexpr GroupDef kHostGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX FCA HOST CONTROLLER\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAHC|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_FCA_HOST_CONTROLLER\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAHC|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_FCA_HOST\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAHC|1.1\"\n"),
}};
constexpr Attr kHbaModelKnown = Same(1, "Model", 72);
constexpr Attr kHbaModelUnknown = Same(1, "Model", 48);
constexpr Attr kHbaSlot{2, {"Slot Index", "Slot_Index", "Slot_Index"}, {0, 0, 0}};
constexpr Attr kHbaWwn{3, {"World Wide Name", "World_Wide_Name", "World_Wide_Name"}, {17, 17, 17}};

constexpr GroupDef kLogicalGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX FCA Logical Drives\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCALOGDRV|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_FCA_Logical_Drives\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCALOGDRV|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_FCA_LOG_DRVS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCALOGDRV|1.1\"\n"),
}};
constexpr Attr kLogBox{1, {"Storage Box Index", "Storage_Box_Index", "Storage_Box_Index"}, {0, 0, 0}};
constexpr Attr kLogIndex{2, {"Logical Drive Index", "Logical_Drive_Index", "Log_Drive_Index"}, {0, 0, 0}};
// Fault tolerance: its width depends on the text (set per row below).
constexpr Attr kLogSize{4, {"Size", "Logical_Drive_Size", "Log_Drive_Size"}, {10, 10, 10}};
constexpr Attr kLogDrives{5, {"Physical Drive IDs", "Physical_Drive_IDs", "Physical_Drv_IDs"}, {0, 0, 0}};
constexpr Attr kLogAccel{6, {"Accelerator Status", "Accelerator_Status", "Accelerator_State"}, {16, 16, 16}};

constexpr GroupDef kPhysicalGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX FCA Physical Drives\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAPHYDRV|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_FCA_Physical_Drives\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAPHYDRV|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_FCA_PHY_DRVS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|FCAPHYDRV|1.1\"\n"),
}};
constexpr Attr kPhyBox{1, {"Storage Box Index", "Storage_Box_Index", "Storage_Box_Index"}, {0, 0, 0}};
constexpr Attr kPhyIndex{2, {"Drive Index", "Drive_Index", "Drive_Index"}, {0, 0, 0}};
constexpr Attr kPhyModel = Same(3, "Model", 41);
constexpr Attr kPhySize{4, {"Size", "Drive_Size", "Drive_Size"}, {10, 10, 10}};
constexpr Attr kPhyFirmware{5, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {9, 9, 9}};
constexpr Attr kPhySerial{6, {"Serial Number", "Serial_Number", "Serial_Number"}, {41, 41, 41}};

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
constexpr FaultTolerance kFaultToleranceUnknown{"Unknown", 14};

const FaultTolerance& FaultToleranceOf(uint8_t code) {
    if (code >= 2 && static_cast<size_t>(code - 2) < std::size(kFaultTolerances))
        return kFaultTolerances[code - 2];
    return kFaultToleranceUnknown;
}

constexpr std::string_view kAccelStates[] = {"Enabled", "Disabled"};   // 3..4

// ---- writers ---------------------------------------------------------------

// A table read whose first record is there to use.

void WriteCluster(Run& run, const RecordTable& info, int nodeStatus, const RecordTable& nodes) {
    hvx::ByteView c = info.Record(0);
    Group g(run, kClusterGroup);
    // Without a node record the node attributes are left out.
    if (HasRecord(nodeStatus, nodes)) {
        hvx::ByteView n = nodes.Record(0);
        g.String(kNodeName, n.text_view(kNodeNameAt));
        g.Integer(kNodeIndex, n.i32(kNodeIndexAt));
    }
    g.String(kClusterName, c.text_view(kClusterNameAt, kClusterNameMax));
    g.String(kClusterIp, c.text_view(kClusterIpAt));
}

void WriteInterconnect(Run& run, hvx::ByteView r) {
    Group g(run, kInterconnectGroup);
    g.String(kPhysId, r.text_view(kPhysIdAt, kPhysIdMax));
    g.String(kTransport, r.text_view(kTransportAt, kTransportMax));
    g.String(kAddress, r.text_view(kAddressAt));
}

void WriteController(Run& run, hvx::ByteView r) {
    Group g(run, kControllerGroup);
    g.String(kCtlModel, CodeText(kControllerModels, r.u8(kCtlModelAt), "Unknown"));
    g.String(kCtlFirmware, r.text_view(kCtlFirmwareAt, kCtlFirmwareMax));
    g.String(kCtlSerial, r.text_view(kCtlSerialAt));
    g.Integer(kCtlSlot, r.u8(kCtlSlotAt));
}

void WriteHostController(Run& run, hvx::ByteView r) {
    std::string_view model = CodeText(kHostAdapterModels, r.u8(kHbaModelAt), {});
    Group g(run, kHostGroup);
    if (model.empty())
        g.String(kHbaModelUnknown, "Unknown");
    else
        g.String(kHbaModelKnown, model);
    g.Integer(kHbaSlot, r.u8(kHbaSlotAt));
    g.String(kHbaWwn, r.text_view(kHbaWwnAt));
}

void WriteLogicalDrive(Run& run, hvx::ByteView r) {
    const FaultTolerance& ft = FaultToleranceOf(r.u8(kLogFaultAt));
    Attr fault{3, {"Fault Tolerance", "Fault_Tolerance", "Fault_Tolerance"},
               {ft.width, ft.width, ft.width}};
    Group g(run, kLogicalGroup);
    g.Integer(kLogBox, r.le16(kLogBoxAt));
    g.Integer(kLogIndex, r.u8(kLogIndexAt));
    g.String(fault, ft.text);
    g.String(kLogSize, SizeText(r.le32(kLogSizeAt)));
    // Count byte and IDs; an empty list still uses up ID 5.
    g.ByteList(kLogDrives, r.sub(kLogDrivesAt));
    g.String(kLogAccel, CodeText(kAccelStates, r.u8(kLogAccelAt), "Unavailable", 3));
}

void WritePhysicalDrive(Run& run, hvx::ByteView r) {
    Group g(run, kPhysicalGroup);
    g.Integer(kPhyBox, r.le16(kPhyBoxAt));
    g.Integer(kPhyIndex, r.u8(kPhyIndexAt));
    g.String(kPhyModel, r.text_view(kPhyModelAt, kPhyModelMax));
    g.String(kPhySize, SizeText(r.le32(kPhySizeAt)));
    g.String(kPhyFirmware, r.text_view(kPhyFirmwareAt, kPhyFirmwareMax));
    g.String(kPhySerial, r.text_view(kPhySerialAt));
}

}  // namespace

int CollectCluster(Run& run) {
    RecordTable info, nodes, interconnects;
    int infoStatus = QueryAgentTable(run, kInfoTable, info);
    int nodeStatus = QueryAgentTable(run, kNodeTable, nodes);
    int interStatus = QueryAgentTable(run, kInterconnectTable, interconnects);
    // No cluster information record: the server is no cluster node.
    infoStatus = RecordStatus(infoStatus, info);
    if (infoStatus != kStatusOk) {
        static constexpr char kNotAvailable[] = "// Cluster Information Not Available //\n";
        return NotAvailable(run, infoStatus, kNotAvailable, kNotAvailable);
    }

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n//Halvex Cluster Subsystem//\n");
    WriteCluster(run, info, nodeStatus, nodes);
    if (HasRecord(interStatus, interconnects))
        WriteInterconnect(run, interconnects.Record(0));
    else
        NotAvailable(run, 0, "// Cluster Interconnect Information Not Available //\n");

    {
        RecordTable controllers, hosts;
        int index = kFcaControllerLegacy + (run.legacyPaths ? 0 : 1);
        if (HasRecord(QueryAgentTable(run, index, controllers), controllers))
            WriteController(run, controllers.Record(0));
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
    int physicalStatus = QueryAgentTable(run, kFcaPhysicalTable, physical);
    if (physicalStatus == kStatusOk)
        for (uint32_t i = 0; i < physical.count; ++i) WritePhysicalDrive(run, physical.Record(i));

    if (run.dialect == kPlain) ComponentEnd(run);
    return physicalStatus;
}

}  // namespace collect
