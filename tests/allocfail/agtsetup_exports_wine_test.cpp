// The exports of agtsetup.dll's fault-injecting twin (build/ship/fault, the
// shipped runtime with hvx_fault_arm) under Wine, with the setup driver
// stand-in serving a desktop image: each call once to count its
// allocations, then with the 1st, the 2nd, ... allocation failing. A call
// whose allocation failed must return its failure value.
#include <cstdio>
#include <cstring>
#include <functional>

#include "fixtures.h"
#include "probe_exports.h"
#include "wine_support.h"

namespace {

using Arm = void(WINAPI*)(LONG);
using Count = LONG(WINAPI*)();
using Probe = WORD(WINAPI*)();
using Named = WORD(WINAPI*)(const char*);

constexpr WORD kStatusFail = 5;

struct Call {
    const char* name;
    DWORD failure;   // what the export returns when its work failed
    std::function<DWORD(const agtest::Library&)> run;
};

DWORD CallProbe(const agtest::Library& lib, const char* name) { return lib.Get<Probe>(name)(); }

TEST(AllocationFailure, AgtsetupExports) {
    agtest::Library* lib = agtest::LoadServingImage(hvximg::BuildImage("desktop"));
    ASSERT_NE(lib, nullptr) << GetLastError();
    auto arm = lib->Get<Arm>("hvx_fault_arm");
    auto count = lib->Get<Count>("hvx_fault_count");
    ASSERT_TRUE(arm && count) << "not the fault-injecting twin: " << agtest::DistDir();

    std::vector<Call> calls;
    // The probes: IsHalvex, IsPortableFormFactor and the supported-feature
    // probes fail with 5, GetMachineId and IsWorkstation with 0.
    for (const auto& p : agtest::kProbeExports) {
        const bool zero = std::strcmp(p.name, "GetMachineId") == 0 || std::strcmp(p.name, "IsWorkstation") == 0;
        calls.push_back({p.name, zero ? 0u : kStatusFail,
                         [name = p.name](const agtest::Library& l) { return CallProbe(l, name); }});
    }
    calls.push_back({"GetHalvexKRVId", kStatusFail, [](const agtest::Library& l) -> DWORD {
                         BYTE krv[16];
                         return l.Get<WORD(WINAPI*)(BYTE*)>("GetHalvexKRVId")(krv);
                     }});
    calls.push_back({"IsAdministrator", kStatusFail,
                     [](const agtest::Library& l) { return CallProbe(l, "IsAdministrator"); }});
    for (const char* name : {"CmdStartService", "CmdStopService", "CmdDeleteService"}) {
        calls.push_back({name, kStatusFail, [name](const agtest::Library& l) -> DWORD {
                             return l.Get<Named>(name)("HvxNoSuchService");
                         }});
    }

    for (const Call& c : calls) {
        arm(0);
        c.run(*lib);
        const LONG total = count();
        int tried = 0;
        for (LONG n = 1; n <= total; ++n) {
            arm(n);
            const DWORD got = c.run(*lib);
            const LONG made = count();
            arm(0);
            if (made < n) continue;   // this time the call made fewer allocations
            ++tried;
            EXPECT_EQ(got, c.failure) << c.name << ": allocation " << n << " of " << total << " failed";
        }
        std::printf("%-52s %6ld allocations, %4d failure points tried\n", c.name, total, tried);
    }
    agtest::ReleaseServingImage(lib);
}

}  // namespace
