// Fixed lists of the maker's older agent files that the clean-up removes,
// in one table (src/filelists.cpp): each row names its list, the folder
// the file lives in and its path below that folder; a list's rows are in
// its order of deletion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace agtsetup {

enum class Folder : unsigned char {
    System,         // the system directory
    Windows,        // the Windows directory
    WindowsSystem,  // Windows directory + "\SYSTEM"
    WindowsHelp,    // Windows directory + "\HELP"
    WindowsSys32,   // Windows directory + "\system32"
    DmiPath,        // IBM SVA's DMIPATH
};

// The lists, one per role, by the step that deletes them.
enum class FileSet : unsigned char {
    kWebUnitDll,             // StopWebAgents
    kOldAgentDlls,           // RemoveOldAgentFiles
    kOldAgentProgramsNt,
    kOldAgentPrograms9x,
    kPervueInstrumentation,  // RemoveOldPervueAgents
    kPervueDmiProgramsNt,
    kPervueDmiPrograms9x,
    kSharedAgentFiles9x,     // RemoveSharedDllEntries
    kSharedAgentFilesNt,
    kSharedSystemFiles,      // 5 DLLs, 3 VxDs in IOSubSys
    kIntelDmiClientFiles,
    kBiosFilesNt,            // RemoveBiosService
    kBiosFiles9x,
    kEccHelpIndex,           // RemoveEccAlertSettings
    kHwComponentManager,     // RemoveHwComponentManager
    kWinRtHcmDll,            // RemoveWinRT
    kSvaDmiFiles,            // RemoveIbmSva
    kSvaSystemFiles,
    kDeskMgmtInfFiles,       // RemoveDeskMgmtOptionalComponents
};

struct FileRow {
    FileSet set;
    Folder folder;
    const char* name;  // below the folder, no leading "\"
};

using FileList = std::span<const FileRow>;

// The rows of one list, in the table's order (none for a number out of
// range); the lists follow each other in the order of FileSet.
FileList FilesOf(FileSet set);

} // namespace agtsetup
