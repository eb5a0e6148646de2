#include "agtsetup/filelists.h"

#include <iterator>

namespace agt {

namespace {

using F = Folder;

constexpr FileRow webUnit[] = {{F::Windows, "HVXWEBU.DLL"}};

// HVXHCI, data source, rights watch, PC card; the I2C DLL.
constexpr FileRow oldDlls[] = {
    {F::System, "HVXHCI.DLL"},   {F::System, "HVXDSRC.DLL"}, {F::System, "HVXRWTCH.DLL"},
    {F::System, "HVXPCARD.DLL"}, {F::Windows, "HVXI2C.DLL"},
};
// Alerter, trap test, inventory collector, agent DLL, agent initialisation.
constexpr FileRow oldProgsNt[] = {
    {F::System, "HVXALERT.EXE"}, {F::System, "HVXTRAP.EXE"}, {F::System, "COLLECT.EXE"},
    {F::System, "HVXAGENT.DLL"}, {F::System, "HVXAGINI.DLL"},
};
constexpr FileRow oldProgs9x[] = {
    {F::Windows, "HVXALERT.EXE"}, {F::Windows, "HVXTRAP.EXE"},
    {F::Windows, "HVXAGENT.DLL"}, {F::Windows, "HVXAGINI.DLL"},
};
// Monitor instrumentation and component instrumentation DLL.
constexpr FileRow pervueCi[] = {{F::System, "MONCI.DLL"}, {F::System, "HVXCI.DLL"}};
// DMI instrumentation program and its event DLL.
constexpr FileRow pervueDmiNt[] = {{F::System, "HVXDMI.EXE"}, {F::System, "HVXDMIEV.DLL"}};
constexpr FileRow pervueDmi9x[] = {{F::Windows, "HVXDMI.EXE"}, {F::Windows, "HVXDMIEV.DLL"}};

constexpr FileRow shared9x[] = {
    {F::Windows, "HVXALERT.EXE"}, {F::Windows, "HVXAGENT.DLL"}, {F::Windows, "HVXAGINI.DLL"},
};
constexpr FileRow sharedNt[] = {
    {F::System, "HVXALERT.EXE"}, {F::System, "HVXTRAP.EXE"}, {F::System, "COLLECT.EXE"},
    {F::System, "HVXAGENT.DLL"}, {F::System, "HVXAGINI.DLL"},
};
constexpr FileRow sharedSystem[] = {
    {F::System, "HVXHCI.DLL"},           {F::System, "HVXDSRC.DLL"},
    {F::System, "HVXRWTCH.DLL"},         {F::System, "HVXPCARD.DLL"},
    {F::System, "HVXCI.DLL"},            {F::System, "IOSUBSYS\\HVXIDE.VXD"},
    {F::System, "IOSUBSYS\\HVXSCSI.VXD"}, {F::System, "IOSUBSYS\\HVXDFP.VXD"},
};
constexpr FileRow intelClient[] = {
    {F::System, "DMIAPI32.DLL"}, {F::System, "WCDMI.DLL"},
    {F::System, "WCDMICE.DLL"},  {F::System, "WDMIUTIL.DLL"},
};
// BIOS server program; BIOS DLL and driver.
constexpr FileRow biosNt[] = {
    {F::WindowsSystem, "HVXBIOSS.EXE"}, {F::System, "HVXBIOS.DLL"}, {F::System, "HVXBIOS.SYS"},
};
constexpr FileRow bios9x[] = {
    {F::System, "HVXBIOS.DLL"}, {F::System, "HVXBIOS.VXD"}, {F::System, "HVXBIOS.386"},
    {F::Windows, "HVXBIOSW.EXE"},
};
constexpr FileRow eccHelp[] = {{F::WindowsHelp, "NEXMGMT.GID"}};
// Help, contents, index and full-text search files; the manager's DLL and
// program.
constexpr FileRow hcm[] = {
    {F::Windows, "Help\\NEXMGMT.HLP"}, {F::Windows, "Help\\NEXMGMT.CNT"},
    {F::Windows, "Help\\NEXMGMT.GID"}, {F::Windows, "Help\\NEXMGMT.FTS"},
    {F::Windows, "SYSTEM\\HVXHCM.DLL"}, {F::Windows, "HVXHCM.EXE"},
};
constexpr FileRow winRtHcm[] = {{F::WindowsSys32, "HVXHCM.DLL"}};
// Browser help and programs, databases, MIF files of "mifs", "backup", "db".
constexpr FileRow svaDmi[] = {
    {F::DmiPath, "BROWSER.HLP"},       {F::DmiPath, "BROWSER.EXE"},
    {F::DmiPath, "DMISL.EXE"},         {F::DmiPath, "MIFCHECK.EXE"},
    {F::DmiPath, "DMIINST.EXE"},       {F::DmiPath, "SVADMI.EXE"},
    {F::DmiPath, "db\\MIF.DB"},        {F::DmiPath, "db\\MIF.IDX"},
    {F::DmiPath, "db\\SVA.DB"},        {F::DmiPath, "db\\SVA.IDX"},
    {F::DmiPath, "mifs\\SVA.MIF"},     {F::DmiPath, "mifs\\SVABIOS.MIF"},
    {F::DmiPath, "mifs\\SVASYS.MIF"},  {F::DmiPath, "mifs\\SVAEVT.MIF"},
    {F::DmiPath, "backup\\MIF.DB"},    {F::DmiPath, "backup\\MIF.IDX"},
    {F::DmiPath, "backup\\SVA.MIF"},   {F::DmiPath, "backup\\SVASYS.MIF"},
};
// Service layer, API and instrumentation DLLs.
constexpr FileRow svaSystem[] = {
    {F::System, "SVASL32.DLL"},  {F::System, "SVAAPI32.DLL"}, {F::System, "SVAMI32.DLL"},
    {F::System, "SVACI32.DLL"},  {F::System, "SVAEVT32.DLL"}, {F::System, "SVADB32.DLL"},
    {F::System, "SVAMIF32.DLL"}, {F::System, "SVAIDX32.DLL"}, {F::System, "SVABIOS.DLL"},
    {F::System, "SVASYS.DLL"},   {F::System, "SVAUTIL.DLL"},  {F::System, "SVAMSG.DLL"},
    {F::System, "MONCI.DLL"},
};
constexpr FileRow deskInf[] = {{F::Windows, "INF\\HVXDMI.INF"}, {F::Windows, "INF\\HVXDMI.REG"}};

// In the order of FileSet.
constexpr FileList bySet[] = {
    webUnit,   oldDlls, oldProgsNt, oldProgs9x, pervueCi,  pervueDmiNt, pervueDmi9x,
    shared9x,  sharedNt, sharedSystem, intelClient, biosNt, bios9x,     eccHelp,
    hcm,       winRtHcm, svaDmi,    svaSystem,  deskInf,
};
static_assert(std::size(bySet) == static_cast<size_t>(FileSet::kDeskMgmtInfFiles) + 1);

} // namespace

const FileList kWebUnitDll = webUnit;
const FileList kOldAgentDlls = oldDlls;
const FileList kOldAgentProgramsNt = oldProgsNt;
const FileList kOldAgentPrograms9x = oldProgs9x;
const FileList kPervueInstrumentation = pervueCi;
const FileList kPervueDmiProgramsNt = pervueDmiNt;
const FileList kPervueDmiPrograms9x = pervueDmi9x;
const FileList kSharedAgentFiles9x = shared9x;
const FileList kSharedAgentFilesNt = sharedNt;
const FileList kSharedSystemFiles = sharedSystem;
const FileList kIntelDmiClientFiles = intelClient;
const FileList kBiosFilesNt = biosNt;
const FileList kBiosFiles9x = bios9x;
const FileList kEccHelpIndex = eccHelp;
const FileList kHwComponentManager = hcm;
const FileList kWinRtHcmDll = winRtHcm;
const FileList kSvaDmiFiles = svaDmi;
const FileList kSvaSystemFiles = svaSystem;
const FileList kDeskMgmtInfFiles = deskInf;

FileList FilesOf(FileSet set) {
    const auto index = static_cast<size_t>(set);
    return index < std::size(bySet) ? bySet[index] : FileList();
}

} // namespace agt
