// DMI service provider and browser registration exports.
#include "agtsetup/dmi_plan.h"
#include <hvx/guard.h>
#include <hvx/edge/handles.h>
#include <hvx/edge/path.h>
#include <hvx/edge/registry.h>
#include "apply.h"
#include "services.h"
#include "state.h"
#include "cleanup_ops.h"

using namespace agtsetup;
using namespace agtsetup::win32;

namespace {

// Short folder of the alerter program from its App Paths entry; empty when
// the entry is missing.
std::string AlerterFolder() {
    std::string path = hvx::edge::ReadString(HKEY_LOCAL_MACHINE, keys::kAlerterAppPath, "Path").value_or("");
    return path.empty() ? path : hvx::edge::ShortPathOr(path);
}

WORD InstallDmiSp(const char* root) {
    // The root is deleted again by the removal steps: one the folder guard
    // refuses (a system or program files folder in any spelling, a drive
    // root, a relative path) is never registered.
    if (!root || win32::IsGuardedFolder(root)) return kStatusFail;
    // Rights test: without full access to SOFTWARE nothing is written.
    hvx::edge::unique_hkey software = hvx::edge::OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE", KEY_ALL_ACCESS);
    if (!software) return kStatusFail;

    OsFamily platform = CurrentOsFamily();
    std::string alerter = AlerterFolder();
    std::string layer;
    if (platform == OsFamily::kWin9x) layer = hvx::edge::ShortPathOr(DmiServiceLayerFile(root));
    DmiSpPlan plan = DmiSpPlanFor(root, alerter, layer, platform);
    const std::string path = DmiPathAppend(hvx::edge::ReadEnv("PATH").value_or(""), root);

    win32::Apply(plan.registry);
    win32::Apply(plan.runServices);
    // Within this boundary: a failed allocation fails the registration.
    for (const DmiService& s : plan.services)
        InstallService(s.name.c_str(), s.display.c_str(), s.image.c_str(), s.dependencies.c_str(),
                       s.startType, s.serviceType, SERVICE_ALL_ACCESS, SERVICE_ERROR_NORMAL, nullptr,
                       nullptr, nullptr, nullptr);

    // Programs the installer starts next find the service provider. Last,
    // with nothing left to allocate: a registration that failed leaves the
    // environment as it was (its retry adds the folder once).
    SetEnvironmentVariableA("WIN32DMIPATH", root);
    SetEnvironmentVariableA("PATH", path.c_str());
    return kStatusOk;
}

}  // namespace

// The installer ignores the results: 0 when the registration was written,
// 5 when nothing was done.
extern "C" WORD WINAPI InstallIntelDmiSP(const char* root) {
    return hvx::Guarded<WORD>(kStatusFail, [&]() -> WORD {
        return InstallDmiSp(root);
    });
}

extern "C" WORD WINAPI InstallIntelDmiBrowser(const char* root) {
    return hvx::Guarded<WORD>(kStatusFail, [&]() -> WORD {
        if (!root) return kStatusFail;
        win32::Apply(DmiBrowserPlan(root));
        return kStatusOk;
    });
}
