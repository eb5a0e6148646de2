#include "hooks.h"
#include <hvx/guard.h>

#include "apply.h"
#include "live_machine.h"
#include "probes.h"
#include "state.h"

namespace agtsetup::win32 {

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

}  // namespace agtsetup::win32

using agtsetup::win32::CallerIsAdministrator;
using agtsetup::Hook;
using agtsetup::win32::RunHook;

extern "C" LONG WINAPI InstInitialize(LONG keepSettings, LONG removeDmi) {
    return hvx::Guarded<LONG>(-1, [&] {
        return RunHook(Hook::kInstInitialize, {keepSettings != 0, removeDmi != 0}, &CallerIsAdministrator);
    });
}

extern "C" LONG WINAPI UninstInitialize(HWND, HINSTANCE, LONG) {
    return hvx::Guarded<LONG>(-1, [&] { return RunHook(Hook::kUninstInitialize, {}, &CallerIsAdministrator); });
}

extern "C" LONG WINAPI UninstUnInitialize(HWND, HINSTANCE, LONG) {
    return hvx::Guarded<LONG>(-1, [&] { return RunHook(Hook::kUninstUnInitialize, {}, &CallerIsAdministrator); });
}
