// The era check of the Wine tests: every call a shipped binary makes to the
// system is held to what Windows NT 4.0 and Windows 95 accept, where Wine
// accepts later values.
//
// Install(module) replaces the whole import address table of a loaded
// module by wrappers that check each call (flags within the masks those
// systems know, their structure sizes, no later pseudo-handles), and make
// what the running personality's system lacks fail as it fails there (under
// win98: the service manager and the security calls, MoveFileEx; under
// nt40: Toolhelp looked up with GetProcAddress). Every breach is recorded;
// an import that has no contract here is one too, so a new import gets its
// contract reviewed before it passes.
//
// Usage:
// - A library under test (GoogleTest, link hvx_eracheck_gtest):
//       HMODULE m = LoadLibraryA(path);
//       hvx::eracheck::InstallInTest(m);   // after every load
//   each breach is a failure of the running test. Calls made by DllMain at
//   the attach run before the check is in place.
// - A program (collect.exe): run it through erarun.exe, most simply with
//       tools/wine-run --era [--os win98|nt40] collect.exe args...
//   or "$HVX_WINE_RUN" "$HVX_BIN/erarun.exe" collect.exe args... (then set
//   the personality for collect.exe yourself). erarun starts the command
//   line that follows its own name unchanged (same module, arguments,
//   standard handles, inherited environment), with eracheck.dll loaded
//   before the program's entry; it exits with the program's exit code, or
//   with 125 after printing "era check: ..." lines on standard error when a
//   breach was found or the check could not be installed.
//   From C++, StartChecked() is CreateProcessA under the check, for a test
//   program that starts the binary itself (see erarun.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace hvx::eracheck {

// Replaces every import of `module`. Returns the number of imports
// replaced or left as they are under their contract; an import without one
// is recorded as a breach.
int Install(HMODULE module);

// The breaches recorded so far in this process, oldest first.
std::vector<std::string> Breaches();
void ClearBreaches();

// Called with each breach as it is recorded (from the calling thread).
void OnBreach(void (*report)(const char* text));

// The GoogleTest form: Install, with each breach an ADD_FAILURE of the
// running test (hvx_eracheck_gtest).
int InstallInTest(HMODULE module);

// CreateProcessA of `commandLine` (the application name null, as a shell
// starts it) suspended, eracheck.dll of `checkDll` made to load before the
// program's entry, breaches logged to `log`, then resumed. False when the
// process could not be started or prepared (it is then ended).
bool StartChecked(const char* application, char* commandLine, BOOL inherit, DWORD flags,
                  STARTUPINFOA* startup, PROCESS_INFORMATION* out, const char* checkDll,
                  const char* log);

}  // namespace hvx::eracheck
