// The steps' names, for tests and traces. In a file of their own: a binary
// that never names a step carries none of these texts.
#include <iterator>

#include "agtsetup/removal_steps.h"

namespace agtsetup::steps {

namespace {

constexpr const char* kNames[] = {
    "RemoveAlertSubkeys",     "StopWebAgents",
    "RemoveWebAgents",        "RemoveWebSnapIn",
    "RemoveWebSnapInKeys",    "RemoveOldAgentFiles",
    "RemoveOldPervueAgents",  "RemoveInt15VxdKey",
    "RemoveSharedDllEntries", "RemoveBiosService",
    "RemoveEccAlertSettings", "RemoveHwComponentManager",
    "RemoveWinRT",            "StopAlerterAndSnmp",
    "RemoveDmiServiceLayer",  "RemoveDmiInstrumentation",
    "RemoveDeskMgmtComponent", "RemoveDeskMgmtOptionalComponents",
    "RemoveIbmSva",           "RemoveDmiServiceProvider",
    "RemovePvmAgent",         "RemoveUninstallScript",
    "RemoveSettings",         "PruneDmiSettings",
    "RemoveAlerterRegistration", "RestoreAutoexec",
    "ForceIrqSharing",        "ResetDeskMgmtInf",
    "ReleaseInt15Count",      "ProtectIdeDriverCounts",
    "RemoveDmiPathAndClientDriver",
};
static_assert(std::size(kNames) == kStepCount);

}  // namespace

const char* StepName(Step step) {
    const auto index = static_cast<size_t>(step);
    return index < kStepCount ? kNames[index] : "?";
}

}  // namespace agtsetup::steps
