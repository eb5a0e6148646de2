// The exports of monci.dll's fault-injecting twin (build/ship/fault, the
// shipped runtime with hvx_fault_arm and HVX_FAIL_ALLOC) under Wine, with
// the stand-in HVXHCI serving a good monitor record: the library's attach,
// then each export on a freshly loaded library, once to count its
// allocations and then with each allocation failing in turn, every one. A
// failed attach must fail the load, and the next load must succeed; a
// failed call must return its failure value, a command handed to
// DmiCiInvoke must be answered, and the same call made again on that
// library with nothing failing must answer as a clean one did. (The direct
// attribute routines allocate the calling thread's answer storage at its
// first call; the other paths make no heap allocation: the sweep then
// reports 0 points and guards against one appearing unchecked.)
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edid_fixtures.h"
#include "eracheck.h"
#include "provider.h"
#include "support.h"
#include "wine_sweep.h"

namespace {

// Every load through the stand-in provider runs under the era check: a
// failure path that makes a call NT 4.0 or 95 refuses fails the sweep.
const bool g_era = [] {
    dmisp::Library::after_load = [](HMODULE m) { hvx::eracheck::InstallInTest(m); };
    return true;
}();

using Arm = void(WINAPI*)(LONG);
using Count = LONG(WINAPI*)();

constexpr DWORD kQueryBadParameter = 87;
constexpr DWORD kBadCommand = 0x202;
// DmiCiInvoke took the command, yet no answer came.
constexpr DWORD kUnanswered = 0xDEADBEEF;

std::string FaultLibrary() {
    char dir[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("HVX_FAULT_DIST", dir, sizeof dir);
    std::string p(dir, n < sizeof dir ? n : 0);
    for (char& c : p)
        if (c == '/') c = '\\';
    if (!p.empty() && p[0] == '\\') p = "Z:" + p;
    return p + "\\monci.dll";
}

// The stand-in HVXHCI reads this fixture when it is loaded.
void Serve() {
    const monci::test::Record rec = monci::test::MakeRecord(monci::test::GoodEdid());
    const std::string text = monci::test::FixtureText(rec);
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    const std::string path = std::string(dir) + "monci-allocfail.fix";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    SetEnvironmentVariableA("HVXHCI_FIXTURE", path.c_str());
}

struct Key {
    DWORD id, type;
    const void* value;
};

struct Call {
    std::string name;
    DWORD failure;
    std::function<DWORD(dmisp::Library&)> run;
    bool fixed = false;  // the export documents this result for every call
};

TEST(AllocationFailure, MonciAttachAndExports) {
    Serve();
    const std::string path = FaultLibrary();

    // The attach: a failure there fails LoadLibrary.
    {
        SetEnvironmentVariableA("HVX_FAIL_ALLOC", "0");
        dmisp::Library lib;
        ASSERT_TRUE(lib.load(path)) << path;
        const LONG total = reinterpret_cast<Count>(GetProcAddress(lib.module, "hvx_fault_count"))();
        lib.unload();
        for (long n = 1; n <= total; ++n) {
            SetEnvironmentVariableA("HVX_FAIL_ALLOC", std::to_string(n).c_str());
            HMODULE m = LoadLibraryA(path.c_str());
            EXPECT_EQ(m, nullptr) << "attach: allocation " << n << " of " << total << " failed";
            if (m) FreeLibrary(m);
            SetEnvironmentVariableA("HVX_FAIL_ALLOC", "0");
            m = LoadLibraryA(path.c_str());
            EXPECT_NE(m, nullptr) << "attach after allocation " << n << " of " << total << " failed";
            if (m) FreeLibrary(m);
        }
        SetEnvironmentVariableA("HVX_FAIL_ALLOC", nullptr);
        allocfail::WineReport("monci attach", total, static_cast<int>(total));
    }

    std::vector<Call> calls;
    for (DWORD group : {1u, 3u, 109u, 126u}) {
        for (bool next : {false, true}) {
            calls.push_back({std::string(next ? "CiGetNextAttribute1x" : "CiGetAttribute1x") + " group " +
                                 std::to_string(group),
                             0, [group, next](dmisp::Library& l) -> DWORD {
                                 DWORD key = 1;
                                 Key k{1, 5, &key};
                                 const void* d = (next ? l.get_next : l.get)(1, group, 1, 1, &k);
                                 return d ? 1 : 0;
                             }});
        }
    }
    calls.push_back({"DM_QueryScalar", kQueryBadParameter, [](dmisp::Library& l) -> DWORD {
                         BYTE out[256];
                         DWORD len = sizeof out;
                         return l.query_scalar("DesktopManagement\\Data\\1\\3\\2", nullptr, 2, out, &len);
                     }});
    calls.push_back({"DM_QueryTable", kQueryBadParameter, [](dmisp::Library& l) -> DWORD {
                         DWORD len = 0;
                         return l.query_table("DesktopManagement\\Data\\1\\3\\2", nullptr, 2, nullptr, &len);
                     }});
    // A get command through the command window thread: a failure before it
    // is queued gives 0x202, and a queued command is always answered.
    calls.push_back({"DmiCiInvoke", kBadCommand, [](dmisp::Library& l) -> DWORD {
                         dmisp::Provider sp(l);
                         dmisp::Command c(0x300, 41);
                         c.attribute(3, 2, {2});
                         const dmisp::Outcome o = sp.run(c, 2000);
                         if (o.invoke_result == 0 && !o.answered) return kUnanswered;
                         return o.answered && o.confirm.status == 0 ? o.invoke_result : kBadCommand;
                     }});
    // The exports with a fixed result.
    calls.push_back({"DmiCiCancel", 0, [](dmisp::Library& l) -> DWORD { return l.cancel(); }, true});
    calls.push_back({"CiReserveAttribute1x", 1, [](dmisp::Library& l) -> DWORD {
                         return l.reserve(1, 1, 1, 0, nullptr, nullptr);
                     }, true});
    calls.push_back({"CiReleaseAttribute1x", 1, [](dmisp::Library& l) -> DWORD {
                         return l.release(1, 1, 1, 0, nullptr, nullptr);
                     }, true});
    calls.push_back({"CiSetAttribute1x", 0, [](dmisp::Library& l) -> DWORD {
                         DWORD value = 1;
                         return l.set(1, 1, 1, 0, nullptr, &value);
                     }, true});

    for (const Call& c : calls) {
        LONG total = 0;
        DWORD unfailed = 0;
        {
            dmisp::Library lib;
            ASSERT_TRUE(lib.load(path));
            auto arm = reinterpret_cast<Arm>(GetProcAddress(lib.module, "hvx_fault_arm"));
            auto count = reinterpret_cast<Count>(GetProcAddress(lib.module, "hvx_fault_count"));
            arm(0);
            unfailed = c.run(lib);
            total = count();
            if (c.fixed) {
                EXPECT_EQ(unfailed, c.failure) << c.name << ": no allocation failed";
            }
            lib.unload();
        }
        int tried = 0;
        for (long n = 1; n <= total; ++n) {
            dmisp::Library lib;
            ASSERT_TRUE(lib.load(path));
            auto arm = reinterpret_cast<Arm>(GetProcAddress(lib.module, "hvx_fault_arm"));
            auto count = reinterpret_cast<Count>(GetProcAddress(lib.module, "hvx_fault_count"));
            arm(n);
            const DWORD got = c.run(lib);
            const LONG made = count();
            arm(0);
            const DWORD again = c.run(lib);
            lib.unload();
            if (made < n) continue;
            ++tried;
            EXPECT_EQ(got, c.failure) << c.name << ": allocation " << n << " of " << total << " failed";
            EXPECT_EQ(again, unfailed) << c.name << ": allocation " << n << " of " << total
                                       << " failed, then the call was made again";
        }
        allocfail::WineReport(c.name.c_str(), total, tried);
    }
}

}  // namespace
