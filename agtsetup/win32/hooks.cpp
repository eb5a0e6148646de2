#include "hooks.h"
#include <hvx/guard.h>

#include "agtsetup/keynames.h"
#include "apply.h"
#include "live_machine.h"
#include "state.h"
#include "utilities.h"

extern "C" WORD WINAPI IsAdministrator();

namespace agt::clean {

namespace {

constexpr LONG kRefused = -1;

// On Windows NT only an administrator may run the hooks.
bool Refused(AdminCheck isAdministrator) {
    return State().IsNt() && (!isAdministrator || (isAdministrator() & 0xFFFF) != kStatusOk);
}

}  // namespace

LONG RunHook(Hook hook, const HookOptions& options, AdminCheck isAdministrator) {
    if (Refused(isAdministrator)) return kRefused;
    LiveMachine machine;
    for (Step step : HookSteps(hook, options, machine)) Apply(PlanStep(step, machine));
    return 0;
}

LONG RemoveUninstallScript() {
    LONG rc = ERROR_SUCCESS;
    const std::string key = std::string(keys::kUninstall) + "\\NexMgmt";
    if (!OpenKey(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ, &rc)) return rc;
    RunStep(Step::kRemoveUninstallScript);
    return ERROR_SUCCESS;
}

}  // namespace agt::clean

extern "C" LONG WINAPI InstInitialize(LONG keepSettings, LONG removeDmi) {
    return hvx::Guarded<LONG>(-1, [&]() -> LONG {
        agt::HookOptions options;
        options.keepSettings = keepSettings != 0;
        options.removeDmi = removeDmi != 0;
        return agt::clean::RunHook(agt::Hook::kInstInitialize, options, &IsAdministrator);
    });
}

extern "C" LONG WINAPI UninstInitialize(HWND, HINSTANCE, LONG) {
    return hvx::Guarded<LONG>(-1, [&]() -> LONG {
        return agt::clean::RunHook(agt::Hook::kUninstInitialize, {}, &IsAdministrator);
    });
}

extern "C" LONG WINAPI UninstUnInitialize(HWND, HINSTANCE, LONG) {
    return hvx::Guarded<LONG>(-1, [&]() -> LONG {
        return agt::clean::RunHook(agt::Hook::kUninstUnInitialize, {}, &IsAdministrator);
    });
}

extern "C" WORD WINAPI CmdDeleteProgramFolder(const char* item) {
    hvx::GuardedDo([&] {
        agt::clean::Apply(agt::PlanProgramFolders(agt::clean::LiveMachine(), item ? item : ""));
    });
    return 1;
}
