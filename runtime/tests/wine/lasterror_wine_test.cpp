// The runtime of the shipped binaries and the edge's handle owners leave the
// thread's last error as the system call before them set it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "eracheck.h"

namespace {

HMODULE Library() {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string dir(self, n);
    dir = dir.substr(0, dir.find_last_of('\\'));
    static HMODULE m = [&] {
        HMODULE lib = LoadLibraryA((dir + "\\rtlasterror.dll").c_str());
        if (lib) hvx::eracheck::InstallInTest(lib);
        return lib;
    }();
    return m;
}

TEST(LastError, KeptThroughOwnersAllocationLocksAndBoundaries) {
    ASSERT_NE(Library(), nullptr);
    HANDLE held = CreateEventA(nullptr, FALSE, FALSE, "HVX_RT_LASTERROR_EVENT");
    ASSERT_NE(held, nullptr);
    struct Case {
        const char* name;
        DWORD want;
    } cases[] = {
        {"OwnerAfterCreate", ERROR_ALREADY_EXISTS},
        {"ResetAfterCreate", ERROR_ALREADY_EXISTS},
        {"AllocationAfterCall", ERROR_FILE_NOT_FOUND},
        {"LockAfterCall", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        auto fn = reinterpret_cast<DWORD(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(Library(), c.name)));
        ASSERT_NE(fn, nullptr) << c.name;
        SetLastError(0);
        EXPECT_EQ(fn(), c.want) << c.name;
    }
    auto out = reinterpret_cast<BOOL(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(Library(), "BoundaryPassesErrorOut")));
    ASSERT_NE(out, nullptr);
    SetLastError(0);
    EXPECT_FALSE(out());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));
    CloseHandle(held);
}

}  // namespace
