// Install and uninstall hooks: the installer's and uninstall program's
// entry points into the clean-up.
#pragma once

#include <windows.h>

#include "agtsetup/removal_plan.h"

namespace agtsetup::win32 {

// The rights check of the hooks on Windows NT: CallerIsAdministrator for
// the exports; a test passes a check of its own.
using AdminCheck = WORD (*)();

// A hook's steps on the live machine: -1 when the caller may not run it
// (Windows NT, `isAdministrator` does not answer 0), else 0. Each export of
// the family is one call of it inside the export's boundary.
LONG RunHook(Hook hook, const HookOptions& options, AdminCheck isAdministrator);

}  // namespace agtsetup::win32

extern "C" {
LONG WINAPI InstInitialize(LONG keepSettings, LONG removeDmi);
LONG WINAPI UninstInitialize(HWND window, HINSTANCE instance, LONG reserved);
LONG WINAPI UninstUnInitialize(HWND window, HINSTANCE instance, LONG reserved);
}
