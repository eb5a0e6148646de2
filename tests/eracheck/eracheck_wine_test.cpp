// The era check catches what NT 4.0 and Windows 95 refuse and Wine takes,
// makes fail what the personality's system lacks, and through erarun runs
// a program unchanged but for that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "eracheck.h"

namespace {

std::string Bin() {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string s(self, n);
    return s.substr(0, s.find_last_of('\\'));
}

bool Win9x() {
    OSVERSIONINFOA os = {};
    os.dwOSVersionInfoSize = sizeof os;
    GetVersionExA(&os);
    return os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

class EraCheck : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA((Bin() + "\\erabreach.dll").c_str());
        ASSERT_NE(module_, nullptr);
        hvx::eracheck::ClearBreaches();
        EXPECT_GT(hvx::eracheck::Install(module_), 0);
        EXPECT_EQ(hvx::eracheck::Breaches().size(), 0u);
    }
    void TearDown() override {
        hvx::eracheck::ClearBreaches();
        FreeLibrary(module_);
    }
    template <class F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    // The one breach recorded since the last call, or "".
    std::string TakeBreach() {
        auto b = hvx::eracheck::Breaches();
        hvx::eracheck::ClearBreaches();
        EXPECT_LE(b.size(), 1u);
        return b.empty() ? "" : b[0];
    }
    HMODULE module_ = nullptr;
};

TEST_F(EraCheck, TheToolchainsWakeMaskIsRefusedAsAValidatingUser32Does) {
    EXPECT_EQ(Get<DWORD(WINAPI*)()>("BreachWait")(), WAIT_FAILED);
    EXPECT_EQ(TakeBreach(),
              "MsgWaitForMultipleObjects wake mask: 0x4FF outside 0xFF (bits 0x400 unknown to NT 4.0/95)");
    EXPECT_EQ(Get<DWORD(WINAPI*)()>("EraWait")(), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(TakeBreach(), "");
}

TEST_F(EraCheck, TheToolchainsDevModeSizeIsRefused) {
    EXPECT_FALSE(Get<BOOL(WINAPI*)()>("BreachDevMode")());
    EXPECT_EQ(TakeBreach(), "EnumDisplaySettingsA DEVMODEA: size 156, NT 4.0/95 know 148");
}

TEST_F(EraCheck, ShareDeleteIsNtsAlone) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    HANDLE h = Get<HANDLE(WINAPI*)(const char*)>("BreachShareDelete")(self);
    if (Win9x()) {
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(TakeBreach(), "CreateFileA share mode: 0x5 outside 0x3 (bits 0x4 unknown to NT 4.0/95)");
    } else {
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        EXPECT_EQ(TakeBreach(), "");
    }
}

TEST_F(EraCheck, ToolhelpIsThereOnWindows95AloneAndWrapped) {
    void* fn = Get<void*(WINAPI*)()>("LookUpToolhelp")();
    if (Win9x()) {
        EXPECT_NE(fn, nullptr);
        EXPECT_NE(fn, reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"),
                                                             "CreateToolhelp32Snapshot")));
    } else {
        EXPECT_EQ(fn, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_EQ(TakeBreach(), "");
}

TEST_F(EraCheck, AWrapperKeepsTheLastErrorOfTheCall) {
    EXPECT_EQ(Get<DWORD(WINAPI*)()>("LastErrorKept")(), 1234u);
}

TEST(EraCheckInstall, AnImportWithoutContractIsABreach) {
    // This test program's own imports (its C runtime's) have none.
    hvx::eracheck::ClearBreaches();
    hvx::eracheck::Install(GetModuleHandleA(nullptr));
    auto b = hvx::eracheck::Breaches();
    hvx::eracheck::ClearBreaches();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0].rfind("import ", 0), 0u) << b[0];
    EXPECT_NE(b[0].find(" has no contract"), std::string::npos) << b[0];
}

// erarun: the program's exit code and output through the check; a breach
// makes it 125 with the breach on standard error.
struct Outcome {
    DWORD code;
    std::string err;
};

Outcome RunUnderCheck(const std::string& args) {
    char tmp[MAX_PATH], errFile[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    GetTempFileNameA(tmp, "ert", 0, errFile);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE err = CreateFileA(errFile, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = err;
    si.hStdError = err;
    std::string line = "\"" + Bin() + "\\erarun.exe\" \"" + Bin() + "\\erabreach_main.exe\" " + args;
    PROCESS_INFORMATION pi = {};
    Outcome out{255, ""};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &out.code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(err);
    HANDLE f = CreateFileA(errFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[2048];
    DWORD got = 0;
    if (f != INVALID_HANDLE_VALUE && ReadFile(f, buf, sizeof buf, &got, nullptr)) out.err.assign(buf, got);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    DeleteFileA(errFile);
    return out;
}

TEST(EraRun, AProgramWithinTheEraKeepsItsExitCode) {
    Outcome r = RunUnderCheck("clean");
    EXPECT_EQ(r.code, 7u);
    EXPECT_EQ(r.err, "");
}

TEST(EraRun, ABreachOfTheProgramFailsTheRun) {
    Outcome r = RunUnderCheck("wait");
    EXPECT_EQ(r.code, 125u);
    EXPECT_EQ(r.err,
              "era check: MsgWaitForMultipleObjects wake mask: 0x4FF outside 0xFF (bits 0x400 unknown to NT "
              "4.0/95)\r\n");
}

}  // namespace
