// Install and uninstall hooks: the installer's and uninstall program's
// entry points into the clean-up.
#pragma once

#include <windows.h>

namespace agt::clean {

// The rights check of the hooks on Windows NT (IsAdministrator); tests set
// it to stand for a caller without administrator rights.
using AdminCheck = WORD(WINAPI*)();
extern AdminCheck g_adminCheck;

// Pieces of the hooks (see hooks.cpp).
void RemoveAlertSubkeys();
void RemoveSettings(bool withAlerterKey);
void ForceIrqSharing();
LONG RemoveUninstallScript();
void ProtectIdeDriverCounts();
void RemoveInt15SharedCount();

}  // namespace agt::clean

extern "C" {
LONG WINAPI InstInitialize(LONG keepSettings, LONG removeDmi);
LONG WINAPI UninstInitialize(HWND window, HINSTANCE instance, LONG reserved);
LONG WINAPI UninstUnInitialize(HWND window, HINSTANCE instance, LONG reserved);
WORD WINAPI CmdDeleteProgramFolder(const char* item);
}
