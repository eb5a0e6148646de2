// File, registry and process primitives of the clean-up: delete now or at
// the next restart, tree deletes, shared-DLL counts, programs, processes.
#pragma once

#include <windows.h>

#include <hvx/edge/handles.h>
#include <hvx/edge/registry.h>

#include <optional>
#include <string>
#include <vector>

#include "agtsetup/keynames.h"

namespace agtsetup::win32 {

using hvx::edge::ExpandText;
using hvx::edge::OpenKey;
using hvx::edge::ReadString;
using hvx::edge::SystemDir;
using hvx::edge::WindowsDir;

// --- folders of the machine --------------------------------------------

// The Windows, system, Program Files and Common Files directories in long
// and short forms: the folders no folder delete may reach.
std::vector<std::string> GuardedFolders();
// A path as the system resolves it: the full path (GetFullPathNameA) in
// its short form when it exists, so that every mix of long and short names
// of one path resolves alike. The path itself when it cannot be resolved.
std::string ResolvedPath(const std::string& path);
// True when `path` names one of `folders` or a folder above one by the
// folder the system opens (volume serial number and file index), whatever
// name, drive letter or share leads there; and for a path on a network
// share, which a clean-up never deletes. False when the path cannot be
// opened as a folder (Windows 95/98 open no folders: there the guard has
// the spellings, long and short, alone).
bool ReachesByIdentity(const std::string& path, const std::vector<std::string>& folders);
// True when `path` must not be deleted as a folder: the one guard
// (IsRefusedFolder) on the path as written and as resolved, and on the
// folder it opens.
bool IsGuardedFolder(const std::string& path);

// --- registry ----------------------------------------------------------

inline constexpr const char* kSharedDlls = keys::kSharedDlls;

void DeleteValue(HKEY root, const char* path, const char* value);
// Tree and single-key deletes: hvx/edge/registry.h.
using hvx::edge::DeleteRegistryTree;
using hvx::edge::DeleteSingleKey;

// --- files and folders -------------------------------------------------

// Deletes the file directory\name (or `directory` itself when name is
// null); a file in use is renamed to a "~De" temporary name in its folder
// and deleted at the next restart. One that can be neither deleted nor
// renamed stays, with nothing scheduled (the installer copies its new file
// to that path next). Files only: a folder of that name stays (folders go
// through DeleteFolderOrSchedule and its guard), and so does a name that
// would resolve outside `directory`. A file already gone whose temporary
// name is still there (a call that ended before it wrote the restart
// delete) has that name scheduled.
void DeleteFileOrSchedule(const char* directory, const char* name);
// Appends "target=source" to the [rename] section of wininit.ini.
bool ScheduleWininitRename(const char* target, const char* source);
// Deletes a folder tree; what stays of it goes at the next restart: a
// folder that holds restart deletes under its own name, after them; one
// that nothing inside holds under a temporary name. A folder that still
// holds a file that can be neither deleted nor renamed is not scheduled.
void DeleteFolderOrSchedule(const char* path);

// --- programs and processes --------------------------------------------

// 0 when the program started and ended; else the error of its start.
// The wait has no time limit and dispatches the calling thread's messages
// meanwhile (a WM_QUIT it meets is posted again after the wait).
DWORD RunProgram(const char* commandLine);
// The process walk looks Toolhelp up by name in KERNEL32.DLL: Windows NT
// 4.0 has none, and there no process is found.
DWORD FindProcessByName(const char* name);  // 0 when none
int KillProcessByName(const char* name);    // 0 found, 1 none

} // namespace agtsetup::win32
