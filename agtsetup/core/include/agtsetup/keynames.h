// Registry keys the setup library reads, writes or removes, spelled once.
// All lie below HKEY_LOCAL_MACHINE unless the comment names another root.
// Arrays, not pointers: each text is kept once in the library, however
// many files name it.
#pragma once

namespace agtsetup::keys {

inline constexpr char kCurrentVersion[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline constexpr char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
inline constexpr char kAlerterAppPath[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HvxAlert.exe";
inline constexpr char kServiceLayerAppPath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe";
inline constexpr char kRunServices[] = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
inline constexpr char kRun[] = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUN";
inline constexpr char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
inline constexpr char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr char kOptionalComponents[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents";
inline constexpr char kServices[] = "SYSTEM\\CurrentControlSet\\Services";
// The alerter's service key, spelled as the INI defaults create it.
inline constexpr char kAlerterService[] = "System\\CurrentControlSet\\Services\\HVXALERT";
inline constexpr char kAlerterParameters[] = "System\\CurrentControlSet\\Services\\HVXALERT\\Parameters";
inline constexpr char kSnmpCommunities[] =
    "System\\CurrentControlSet\\Services\\SNMP\\Parameters\\ValidCommunities";
inline constexpr char kSnmpTraps[] = "System\\CurrentControlSet\\Services\\SNMP\\Parameters\\TrapConfiguration";
inline constexpr char kSessionEnvironment[] =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr char kHalvex[] = "SOFTWARE\\Halvex";
// The hardware component manager's and the ISA access DLL's settings.
inline constexpr char kHcm[] = "SOFTWARE\\HALVEX\\HVXHCM.DLL";
inline constexpr char kIsa[] = "SOFTWARE\\Halvex\\HVXISA.DLL";
// Followed by the device number: the keys of the WinRT driver's devices.
inline constexpr char kWinRtDevice[] = "SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev";
inline constexpr char kHvxDeskMgmt[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\HvxDeskMgmt";
inline constexpr char kDeskMgmt[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\DeskMgmt";
// The DMI browser's configuration.
inline constexpr char kDmiExplorer[] = "SOFTWARE\\INTEL\\DMI Explorer";
inline constexpr char kSva[] = "SOFTWARE\\IBM\\SVA";
inline constexpr char kSvaParameters[] = "SOFTWARE\\IBM\\SVA\\Parameters";
inline constexpr char kNetServiceClass[] = "SYSTEM\\CurrentControlSet\\Services\\Class\\NetService";
inline constexpr char kNetworkEnum[] = "Enum\\Network";
inline constexpr char kHdcClass[] = "SYSTEM\\CurrentControlSet\\Services\\Class\\hdc";
inline constexpr char kNexMgmtUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt";
inline constexpr char kDesktopManagement[] = "SOFTWARE\\Halvex\\Desktop Management";
// The system's owner and location for the DMI inventory.
inline constexpr char kDmiInfo[] = "Software\\Halvex\\Desktop Management\\DMI\\4.20";
// Below HKEY_USERS: the start-menu folders of the default user (Windows 95/98).
inline constexpr char kDefaultShellFolders[] =
    ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The common start-menu folders (Windows NT).
inline constexpr char kUserShellFolders[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

}  // namespace agtsetup::keys
