// Fixed lists of the maker's older agent files that the clean-up removes.
// Each row names the folder it lives in and its path below that folder;
// the order of a list is the order of deletion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace agt {

enum class Folder {
    System,         // the system directory
    Windows,        // the Windows directory
    WindowsSystem,  // Windows directory + "\SYSTEM"
    WindowsHelp,    // Windows directory + "\HELP"
    WindowsSys32,   // Windows directory + "\system32"
    DmiPath,        // IBM SVA's DMIPATH
};

struct FileRow {
    Folder folder;
    const char* name;  // below the folder, no leading "\"
};

using FileList = std::span<const FileRow>;

// One list per role; see the clean-up step that deletes it.
extern const FileList kWebUnitDll;           // StopWebAgents: 1, Windows
extern const FileList kOldAgentDlls;         // RemoveOldAgentFiles: 4 system + 1 Windows
extern const FileList kOldAgentProgramsNt;   // 5, system
extern const FileList kOldAgentPrograms9x;   // 4, Windows
extern const FileList kPervueInstrumentation;    // RemoveOldPervueAgents: 2, system
extern const FileList kPervueDmiProgramsNt;  // 2, system
extern const FileList kPervueDmiPrograms9x;  // 2, Windows
extern const FileList kSharedAgentFiles9x;   // RemoveSharedDllEntries: 3, Windows
extern const FileList kSharedAgentFilesNt;   // 5, system
extern const FileList kSharedSystemFiles;    // 8, system (5 DLLs, 3 VxDs in IOSubSys)
extern const FileList kIntelDmiClientFiles;  // 4, system
extern const FileList kBiosFilesNt;          // RemoveBiosService: 1 Windows\SYSTEM + 2 system
extern const FileList kBiosFiles9x;          // 3 system + 1 Windows
extern const FileList kEccHelpIndex;         // RemoveEccAlertSettings: 1, Windows\HELP
extern const FileList kHwComponentManager;   // RemoveHwComponentManager: 6, Windows
extern const FileList kWinRtHcmDll;          // RemoveWinRT: 1, Windows\system32
extern const FileList kSvaDmiFiles;          // RemoveIbmSva: 18, DMIPATH
extern const FileList kSvaSystemFiles;       // 13, system
extern const FileList kDeskMgmtInfFiles;     // RemoveDeskMgmtOptionalComponents: 2, Windows

// The lists above by number, for the removal steps' rows.
enum class FileSet : uint16_t {
    kWebUnitDll,
    kOldAgentDlls,
    kOldAgentProgramsNt,
    kOldAgentPrograms9x,
    kPervueInstrumentation,
    kPervueDmiProgramsNt,
    kPervueDmiPrograms9x,
    kSharedAgentFiles9x,
    kSharedAgentFilesNt,
    kSharedSystemFiles,
    kIntelDmiClientFiles,
    kBiosFilesNt,
    kBiosFiles9x,
    kEccHelpIndex,
    kHwComponentManager,
    kWinRtHcmDll,
    kSvaDmiFiles,
    kSvaSystemFiles,
    kDeskMgmtInfFiles,
};
// The list of a number (an empty list for one out of range).
FileList FilesOf(FileSet set);

} // namespace agt
