// Registry keys the setup library reads, writes or removes, spelled once.
// All lie below HKEY_LOCAL_MACHINE unless the comment names another root.
#pragma once

namespace agt::keys {

inline constexpr const char* kCurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const char* kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
inline constexpr const char* kAlerterAppPath =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HvxAlert.exe";
inline constexpr const char* kServiceLayerAppPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe";
inline constexpr const char* kRunServices = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
inline constexpr const char* kRun = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUN";
inline constexpr const char* kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
inline constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kOptionalComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents";
inline constexpr const char* kServices = "SYSTEM\\CurrentControlSet\\Services";
// The alerter's service key, spelled as the INI defaults create it.
inline constexpr const char* kAlerterService = "System\\CurrentControlSet\\Services\\HVXALERT";
inline constexpr const char* kAlerterParameters = "System\\CurrentControlSet\\Services\\HVXALERT\\Parameters";
inline constexpr const char* kSnmpCommunities =
    "System\\CurrentControlSet\\Services\\SNMP\\Parameters\\ValidCommunities";
inline constexpr const char* kSnmpTraps = "System\\CurrentControlSet\\Services\\SNMP\\Parameters\\TrapConfiguration";
inline constexpr const char* kSessionEnvironment =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr const char* kHalvex = "SOFTWARE\\Halvex";
// The hardware component manager's and the ISA access DLL's settings.
inline constexpr const char* kHcm = "SOFTWARE\\HALVEX\\HVXHCM.DLL";
inline constexpr const char* kIsa = "SOFTWARE\\Halvex\\HVXISA.DLL";
// Followed by the device number: the keys of the WinRT driver's devices.
inline constexpr const char* kWinRtDevice = "SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev";
inline constexpr const char* kHvxDeskMgmt =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\HvxDeskMgmt";
inline constexpr const char* kDeskMgmt =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\DeskMgmt";
inline constexpr const char* kSva = "SOFTWARE\\IBM\\SVA";
inline constexpr const char* kSvaParameters = "SOFTWARE\\IBM\\SVA\\Parameters";
inline constexpr const char* kNetServiceClass = "SYSTEM\\CurrentControlSet\\Services\\Class\\NetService";
inline constexpr const char* kNetworkEnum = "Enum\\Network";
inline constexpr const char* kHdcClass = "SYSTEM\\CurrentControlSet\\Services\\Class\\hdc";
inline constexpr const char* kNexMgmtUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt";
inline constexpr const char* kDesktopManagement = "SOFTWARE\\Halvex\\Desktop Management";
// The system's owner and location for the DMI inventory.
inline constexpr const char* kDmiInfo = "Software\\Halvex\\Desktop Management\\DMI\\4.20";
// Below HKEY_USERS: the start-menu folders of the default user (Windows 95/98).
inline constexpr const char* kDefaultShellFolders =
    ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The common start-menu folders (Windows NT).
inline constexpr const char* kUserShellFolders =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

}  // namespace agt::keys
