// Removal steps of the install and uninstall hooks. Each step takes away
// one earlier or conflicting component; whatever it does not find it skips,
// so every step can run any number of times.
#pragma once

#include <string>

#include "filelists.h"

namespace agt::clean {

// The folder a file list row lives in; `dmiPath` serves Folder::DmiPath.
std::string FolderOf(Folder folder, const std::string& dmiPath = std::string());
// Deletes every file of a list, in order (DeleteFileOrSchedule).
void DeleteFiles(FileList files, const std::string& dmiPath = std::string());

void StopWebAgents();
void RemoveWebAgents();
void RemoveWebSnapIn();
void RemoveWebSnapInKeys();
void RemoveOldAgentFiles();
void RemoveOldPervueAgents();
void RemoveInt15VxdKey();
void RemoveSharedDllEntries();
void RemoveBiosService();
void RemoveEccAlertSettings();
void RemoveHwComponentManager();
void RemoveWinRT();
void StopAlerterAndSnmp();
void StopRightsWatch();
void RemoveDmiServiceLayer();
void RemoveDmiInstrumentation();
void RemoveDeskMgmtComponent();
void RemoveDeskMgmtOptionalComponents();
void RemoveIbmSva();
void RemoveDmiServiceProvider();
void RemovePvmAgent();
void RestoreAutoexec();
void ResetDeskMgmtInf();
void RemoveDmiPathAndClientDriver();

// The DMI root of the Intel service provider, from the App Paths entry of
// its service layer program; empty when unknown.
std::string FindDmiRoot();

// Where RestoreAutoexec works; tests point it at a staged file.
extern const char* g_autoexecPath;  // default "c:\Autoexec.bat"
extern const char* g_autoexecBackup;  // default "c:\Autoexec.bak"

}  // namespace agt::clean
