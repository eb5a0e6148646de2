#include "agtsetup/filelists.h"

#include <iterator>

namespace agtsetup {

namespace {

using F = Folder;
using S = FileSet;

// In the order of FileSet; each list in its order of deletion.
constexpr FileRow kFileRows[] = {
    {S::kWebUnitDll, F::Windows, "HVXWEBU.DLL"},
    // HVXHCI, data source, rights watch, PC card; the I2C DLL.
    {S::kOldAgentDlls, F::System, "HVXHCI.DLL"},
    {S::kOldAgentDlls, F::System, "HVXDSRC.DLL"},
    {S::kOldAgentDlls, F::System, "HVXRWTCH.DLL"},
    {S::kOldAgentDlls, F::System, "HVXPCARD.DLL"},
    {S::kOldAgentDlls, F::Windows, "HVXI2C.DLL"},
    // Alerter, trap test, inventory collector, agent DLL, agent initialisation.
    {S::kOldAgentProgramsNt, F::System, "HVXALERT.EXE"},
    {S::kOldAgentProgramsNt, F::System, "HVXTRAP.EXE"},
    {S::kOldAgentProgramsNt, F::System, "COLLECT.EXE"},
    {S::kOldAgentProgramsNt, F::System, "HVXAGENT.DLL"},
    {S::kOldAgentProgramsNt, F::System, "HVXAGINI.DLL"},
    {S::kOldAgentPrograms9x, F::Windows, "HVXALERT.EXE"},
    {S::kOldAgentPrograms9x, F::Windows, "HVXTRAP.EXE"},
    {S::kOldAgentPrograms9x, F::Windows, "HVXAGENT.DLL"},
    {S::kOldAgentPrograms9x, F::Windows, "HVXAGINI.DLL"},
    // Monitor instrumentation and component instrumentation DLL.
    {S::kPervueInstrumentation, F::System, "MONCI.DLL"},
    {S::kPervueInstrumentation, F::System, "HVXCI.DLL"},
    // DMI instrumentation program and its event DLL.
    {S::kPervueDmiProgramsNt, F::System, "HVXDMI.EXE"},
    {S::kPervueDmiProgramsNt, F::System, "HVXDMIEV.DLL"},
    {S::kPervueDmiPrograms9x, F::Windows, "HVXDMI.EXE"},
    {S::kPervueDmiPrograms9x, F::Windows, "HVXDMIEV.DLL"},
    {S::kSharedAgentFiles9x, F::Windows, "HVXALERT.EXE"},
    {S::kSharedAgentFiles9x, F::Windows, "HVXAGENT.DLL"},
    {S::kSharedAgentFiles9x, F::Windows, "HVXAGINI.DLL"},
    {S::kSharedAgentFilesNt, F::System, "HVXALERT.EXE"},
    {S::kSharedAgentFilesNt, F::System, "HVXTRAP.EXE"},
    {S::kSharedAgentFilesNt, F::System, "COLLECT.EXE"},
    {S::kSharedAgentFilesNt, F::System, "HVXAGENT.DLL"},
    {S::kSharedAgentFilesNt, F::System, "HVXAGINI.DLL"},
    {S::kSharedSystemFiles, F::System, "HVXHCI.DLL"},
    {S::kSharedSystemFiles, F::System, "HVXDSRC.DLL"},
    {S::kSharedSystemFiles, F::System, "HVXRWTCH.DLL"},
    {S::kSharedSystemFiles, F::System, "HVXPCARD.DLL"},
    {S::kSharedSystemFiles, F::System, "HVXCI.DLL"},
    {S::kSharedSystemFiles, F::System, "IOSUBSYS\\HVXIDE.VXD"},
    {S::kSharedSystemFiles, F::System, "IOSUBSYS\\HVXSCSI.VXD"},
    {S::kSharedSystemFiles, F::System, "IOSUBSYS\\HVXDFP.VXD"},
    {S::kIntelDmiClientFiles, F::System, "DMIAPI32.DLL"},
    {S::kIntelDmiClientFiles, F::System, "WCDMI.DLL"},
    {S::kIntelDmiClientFiles, F::System, "WCDMICE.DLL"},
    {S::kIntelDmiClientFiles, F::System, "WDMIUTIL.DLL"},
    // BIOS server program; BIOS DLL and driver.
    {S::kBiosFilesNt, F::WindowsSystem, "HVXBIOSS.EXE"},
    {S::kBiosFilesNt, F::System, "HVXBIOS.DLL"},
    {S::kBiosFilesNt, F::System, "HVXBIOS.SYS"},
    {S::kBiosFiles9x, F::System, "HVXBIOS.DLL"},
    {S::kBiosFiles9x, F::System, "HVXBIOS.VXD"},
    {S::kBiosFiles9x, F::System, "HVXBIOS.386"},
    {S::kBiosFiles9x, F::Windows, "HVXBIOSW.EXE"},
    {S::kEccHelpIndex, F::WindowsHelp, "NEXMGMT.GID"},
    // Help, contents, index and full-text search files; the manager's DLL and
    // program.
    {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.HLP"},
    {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.CNT"},
    {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.GID"},
    {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.FTS"},
    {S::kHwComponentManager, F::Windows, "SYSTEM\\HVXHCM.DLL"},
    {S::kHwComponentManager, F::Windows, "HVXHCM.EXE"},
    {S::kWinRtHcmDll, F::WindowsSys32, "HVXHCM.DLL"},
    // Browser help and programs, databases, MIF files of "mifs", "backup", "db".
    {S::kSvaDmiFiles, F::DmiPath, "BROWSER.HLP"},
    {S::kSvaDmiFiles, F::DmiPath, "BROWSER.EXE"},
    {S::kSvaDmiFiles, F::DmiPath, "DMISL.EXE"},
    {S::kSvaDmiFiles, F::DmiPath, "MIFCHECK.EXE"},
    {S::kSvaDmiFiles, F::DmiPath, "DMIINST.EXE"},
    {S::kSvaDmiFiles, F::DmiPath, "SVADMI.EXE"},
    {S::kSvaDmiFiles, F::DmiPath, "db\\MIF.DB"},
    {S::kSvaDmiFiles, F::DmiPath, "db\\MIF.IDX"},
    {S::kSvaDmiFiles, F::DmiPath, "db\\SVA.DB"},
    {S::kSvaDmiFiles, F::DmiPath, "db\\SVA.IDX"},
    {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVA.MIF"},
    {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVABIOS.MIF"},
    {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVASYS.MIF"},
    {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVAEVT.MIF"},
    {S::kSvaDmiFiles, F::DmiPath, "backup\\MIF.DB"},
    {S::kSvaDmiFiles, F::DmiPath, "backup\\MIF.IDX"},
    {S::kSvaDmiFiles, F::DmiPath, "backup\\SVA.MIF"},
    {S::kSvaDmiFiles, F::DmiPath, "backup\\SVASYS.MIF"},
    // Service layer, API and instrumentation DLLs.
    {S::kSvaSystemFiles, F::System, "SVASL32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAAPI32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAMI32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVACI32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAEVT32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVADB32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAMIF32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAIDX32.DLL"},
    {S::kSvaSystemFiles, F::System, "SVABIOS.DLL"},
    {S::kSvaSystemFiles, F::System, "SVASYS.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAUTIL.DLL"},
    {S::kSvaSystemFiles, F::System, "SVAMSG.DLL"},
    {S::kSvaSystemFiles, F::System, "MONCI.DLL"},
    {S::kDeskMgmtInfFiles, F::Windows, "INF\\HVXDMI.INF"},
    {S::kDeskMgmtInfFiles, F::Windows, "INF\\HVXDMI.REG"},
};

constexpr bool InSetOrder() {
    for (size_t i = 1; i < std::size(kFileRows); ++i)
        if (kFileRows[i].set < kFileRows[i - 1].set) return false;
    return true;
}
static_assert(InSetOrder(), "kFileRows lists the sets in the order of FileSet");

} // namespace

FileList FilesOf(FileSet set) {
    size_t first = 0;
    while (first < std::size(kFileRows) && kFileRows[first].set != set) ++first;
    size_t end = first;
    while (end < std::size(kFileRows) && kFileRows[end].set == set) ++end;
    return FileList(kFileRows + first, end - first);
}

} // namespace agtsetup
