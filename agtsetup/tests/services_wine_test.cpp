// The service, device, self-registration and registry value commands of
// agtsetup.dll under Wine, in the NT 4.0 and Windows 98 personalities.
#include <cstring>
#include <string>
#include <vector>

#include "import_hook.h"
#include "wine_support.h"

using agtsetup::test::ImportHook;
using agtsetup::test::IsWin9xPersonality;

namespace {

using InstallAdvancedFn = WORD(WINAPI*)(const char*, const char*, const char*, const char*, DWORD,
                                        DWORD, DWORD, DWORD, const char*, DWORD*, const char*,
                                        const char*);
using InstallExFn = WORD(WINAPI*)(const char*, const char*, const char*, const char*, DWORD,
                                  DWORD);
using InstallFn = WORD(WINAPI*)(const char*, const char*, DWORD);
using NamedFn = WORD(WINAPI*)(const char*);
using OpenFn = HANDLE(WINAPI*)(const char*);
using CloseFn = HANDLE(WINAPI*)(HANDLE);
using RegisterFn = WORD(WINAPI*)(const char*, const char*);
using DeleteValueFn = WORD(WINAPI*)(HKEY, const char*, const char*);

constexpr char kService[] = "HvxSvcTest";

// What agtsetup passed to CreateServiceA, caught by replacing the entry of
// its import table (Wine's service manager keeps no dependency list).
struct CreateCall {
    int calls = 0;
    std::string name, display, image;
    DWORD access = 0xdeadbeef, type = 0xdeadbeef, start = 0xdeadbeef, error = 0xdeadbeef;
    bool group_null = false, account_null = false, password_null = false, deps_null = false;
    std::string deps;  // the whole list up to and including its double NUL
    DWORD fail_with = 0;
} g_call;

SC_HANDLE WINAPI RecordCreateService(SC_HANDLE, LPCSTR name, LPCSTR display, DWORD access,
                                     DWORD type, DWORD start, DWORD error, LPCSTR image,
                                     LPCSTR group, LPDWORD, LPCSTR deps, LPCSTR account,
                                     LPCSTR password) {
    ++g_call.calls;
    g_call.name = name ? name : "";
    g_call.display = display ? display : "";
    g_call.image = image ? image : "";
    g_call.access = access;
    g_call.type = type;
    g_call.start = start;
    g_call.error = error;
    g_call.group_null = group == nullptr;
    g_call.account_null = account == nullptr;
    g_call.password_null = password == nullptr;
    g_call.deps_null = deps == nullptr;
    g_call.deps.clear();
    if (deps) {
        size_t n = 0;
        while (deps[n] || deps[n + 1]) ++n;
        g_call.deps.assign(deps, n + 2);
    }
    SetLastError(g_call.fail_with);
    return nullptr;
}

// Stand-ins for the service manager calls of CmdStartService and
// CmdStopService, and for Sleep, counting what the commands do.
struct Polls {
    int queries = 0;
    std::vector<DWORD> sleeps;
} g_polls;

BOOL WINAPI StartAccepted(SC_HANDLE, DWORD, LPCSTR*) { return TRUE; }
BOOL WINAPI StopAccepted(SC_HANDLE, DWORD, LPSERVICE_STATUS st) {
    st->dwCurrentState = SERVICE_STOP_PENDING;
    return TRUE;
}
BOOL WINAPI ForeverPending(SC_HANDLE, LPSERVICE_STATUS st) {
    ++g_polls.queries;
    std::memset(st, 0, sizeof *st);
    st->dwCurrentState = SERVICE_START_PENDING;
    return TRUE;
}
void WINAPI RecordSleep(DWORD ms) { g_polls.sleeps.push_back(ms); }

class CommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lib_ = new agtsetup::test::Library;
        ASSERT_TRUE(lib_->Load()) << GetLastError();
    }
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
    }
    void TearDown() override {
        // Leave no test service behind, whatever failed.
        SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!scm) return;
        for (const char* name : {kService, "HvxSvcTestDrv"}) {
            if (SC_HANDLE s = OpenServiceA(scm, name, SERVICE_ALL_ACCESS)) {
                SERVICE_STATUS st;
                ControlService(s, SERVICE_CONTROL_STOP, &st);
                DeleteService(s);
                CloseServiceHandle(s);
            }
            // A service marked for deletion goes once its process has ended;
            // the next test installs the same name (at most 10 s).
            for (int tries = 0; tries < 1000; ++tries) {
                SC_HANDLE s = OpenServiceA(scm, name, SERVICE_QUERY_STATUS);
                if (!s) break;
                CloseServiceHandle(s);
                Sleep(10);
            }
        }
        CloseServiceHandle(scm);
    }

    // Replaces agtsetup's CreateServiceA for the life of the object.
    struct Hook : ImportHook {
        Hook()
            : ImportHook(lib_->module(), "advapi32.dll", "CreateServiceA",
                         reinterpret_cast<void*>(&RecordCreateService)) {
            g_call = CreateCall();
        }
    };

    static std::string ServiceImage(const char* args = "") {
        return "\"" + agtsetup::test::ExeDir() + "\\hvxsvctest.exe\"" + args;
    }
    static bool Config(const char* name, std::string* display, DWORD* start, DWORD* type) {
        SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        SC_HANDLE s = scm ? OpenServiceA(scm, name, SERVICE_ALL_ACCESS) : nullptr;
        std::vector<DWORD> buf(2048);
        DWORD need = 0;
        auto* cfg = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buf.data());
        bool ok = s && QueryServiceConfigA(s, cfg, buf.size() * 4, &need);
        if (ok) {
            *display = cfg->lpDisplayName ? cfg->lpDisplayName : "";
            *start = cfg->dwStartType;
            *type = cfg->dwServiceType;
        }
        if (s) CloseServiceHandle(s);
        if (scm) CloseServiceHandle(scm);
        return ok;
    }
    static DWORD State(const char* name) {
        SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        SC_HANDLE s = scm ? OpenServiceA(scm, name, SERVICE_QUERY_STATUS) : nullptr;
        SERVICE_STATUS st = {};
        st.dwCurrentState = 0xdeadbeef;
        if (s) QueryServiceStatus(s, &st);
        if (s) CloseServiceHandle(s);
        if (scm) CloseServiceHandle(scm);
        return s ? st.dwCurrentState : 0;
    }

    static agtsetup::test::Library* lib_;
};
agtsetup::test::Library* CommandsTest::lib_;

TEST_F(CommandsTest, InstallStartStopDelete) {
    auto install = lib_->Get<InstallExFn>("CmdInstallServiceEx");
    auto start = lib_->Get<NamedFn>("CmdStartService");
    auto stop = lib_->Get<NamedFn>("CmdStopService");
    auto remove = lib_->Get<NamedFn>("CmdDeleteService");
    if (IsWin9xPersonality()) {
        // No service control manager on Windows 95/98.
        EXPECT_EQ(install(kService, "x", ServiceImage().c_str(), "", 3, 0x10), 5);
        EXPECT_EQ(start(kService), 5);
        EXPECT_EQ(stop(kService), 5);
        EXPECT_EQ(remove(kService), 5);
        return;
    }
    ASSERT_EQ(install(kService, "Halvex test service", ServiceImage().c_str(), "",
                      SERVICE_DEMAND_START, SERVICE_WIN32_OWN_PROCESS), 0);
    std::string display;
    DWORD start_type = 0, type = 0;
    ASSERT_TRUE(Config(kService, &display, &start_type, &type));
    EXPECT_EQ(display, "Halvex test service");
    EXPECT_EQ(start_type, DWORD(SERVICE_DEMAND_START));
    EXPECT_EQ(type, DWORD(SERVICE_WIN32_OWN_PROCESS));

    // Installing again changes nothing and succeeds.
    EXPECT_EQ(install(kService, "Another name", "C:\\other.exe", "", SERVICE_AUTO_START,
                      SERVICE_WIN32_OWN_PROCESS), 0);
    ASSERT_TRUE(Config(kService, &display, &start_type, &type));
    EXPECT_EQ(display, "Halvex test service");
    EXPECT_EQ(start_type, DWORD(SERVICE_DEMAND_START));

    EXPECT_EQ(start(kService), 0);
    EXPECT_EQ(State(kService), DWORD(SERVICE_RUNNING));
    EXPECT_EQ(start(kService), 0) << "already running";
    EXPECT_EQ(stop(kService), 0);
    EXPECT_EQ(State(kService), DWORD(SERVICE_STOPPED));
    EXPECT_EQ(stop(kService), 5) << "stop of a stopped service is refused";
    EXPECT_EQ(remove(kService), 0);
    EXPECT_EQ(State(kService), 0u) << "service still there";
}

TEST_F(CommandsTest, StartWaitsWhileStartPending) {
    if (IsWin9xPersonality()) GTEST_SKIP() << "no services";
    // The service stays start-pending for 1.5 s before it runs.
    ASSERT_EQ(lib_->Get<InstallExFn>("CmdInstallServiceEx")(
                  kService, kService, ServiceImage(" 1500").c_str(), nullptr,
                  SERVICE_DEMAND_START, SERVICE_WIN32_OWN_PROCESS), 0);
    EXPECT_EQ(lib_->Get<NamedFn>("CmdStartService")(kService), 0);
    EXPECT_EQ(State(kService), DWORD(SERVICE_RUNNING));
}

// A service that never leaves the start-pending state is polled 30 times,
// once a second, and then counts as started.
TEST_F(CommandsTest, StartPollingIsBounded) {
    if (IsWin9xPersonality()) GTEST_SKIP() << "no services";
    ASSERT_EQ(lib_->Get<InstallExFn>("CmdInstallServiceEx")(
                  kService, kService, ServiceImage().c_str(), "", SERVICE_DEMAND_START,
                  SERVICE_WIN32_OWN_PROCESS), 0);
    g_polls = Polls();
    {
        HMODULE m = lib_->module();
        ImportHook start(m, "advapi32.dll", "StartServiceA", reinterpret_cast<void*>(&StartAccepted));
        ImportHook query(m, "advapi32.dll", "QueryServiceStatus",
                         reinterpret_cast<void*>(&ForeverPending));
        ImportHook sleep(m, "kernel32.dll", "Sleep", reinterpret_cast<void*>(&RecordSleep));
        ASSERT_TRUE(start.slot && query.slot && sleep.slot);
        EXPECT_EQ(lib_->Get<NamedFn>("CmdStartService")(kService), 0);
    }
    EXPECT_EQ(g_polls.queries, 31) << "one query at once, then one after each pause";
    EXPECT_EQ(g_polls.sleeps, std::vector<DWORD>(30, 1000));

    // Stopping: the control accepted, one pause of 2 s, no waiting for the
    // stopped state.
    g_polls = Polls();
    {
        HMODULE m = lib_->module();
        ImportHook control(m, "advapi32.dll", "ControlService", reinterpret_cast<void*>(&StopAccepted));
        ImportHook query(m, "advapi32.dll", "QueryServiceStatus",
                         reinterpret_cast<void*>(&ForeverPending));
        ImportHook sleep(m, "kernel32.dll", "Sleep", reinterpret_cast<void*>(&RecordSleep));
        ASSERT_TRUE(control.slot && sleep.slot);
        EXPECT_EQ(lib_->Get<NamedFn>("CmdStopService")(kService), 0);
    }
    EXPECT_EQ(g_polls.queries, 0);
    EXPECT_EQ(g_polls.sleeps, std::vector<DWORD>{2000});
}

TEST_F(CommandsTest, MissingService) {
    for (const char* fn : {"CmdStartService", "CmdStopService", "CmdDeleteService"})
        EXPECT_EQ(lib_->Get<NamedFn>(fn)("HvxNoSuchService"), 5) << fn;
}

TEST_F(CommandsTest, ShortFormInstallsKernelDriver) {
    if (IsWin9xPersonality()) GTEST_SKIP() << "no services";
    std::string sys = agtsetup::test::ExeDir() + "\\HVXSETUP.SYS";
    ASSERT_EQ(lib_->Get<InstallFn>("CmdInstallService")("HvxSvcTestDrv", sys.c_str(),
                                                         SERVICE_DEMAND_START), 0);
    std::string display;
    DWORD start_type = 0, type = 0;
    ASSERT_TRUE(Config("HvxSvcTestDrv", &display, &start_type, &type));
    EXPECT_EQ(display, "HvxSvcTestDrv");
    EXPECT_EQ(type, DWORD(SERVICE_KERNEL_DRIVER));
    EXPECT_EQ(start_type, DWORD(SERVICE_DEMAND_START));
    EXPECT_EQ(lib_->Get<NamedFn>("CmdDeleteService")("HvxSvcTestDrv"), 0);
}

// The arguments reach CreateServiceA as the service manager expects them.
TEST_F(CommandsTest, CreateServiceArguments) {
    if (IsWin9xPersonality()) GTEST_SKIP() << "no services";
    Hook hook;
    ASSERT_NE(hook.slot, nullptr) << "agtsetup imports no CreateServiceA";
    auto advanced = lib_->Get<InstallAdvancedFn>("CmdInstallServiceAdvanced");
    struct {
        const char* row;
        const char* deps;
        const char* group;
        const char* account;
        std::string want_deps;  // "" with deps_null
        DWORD fail_with;
        WORD want;
    } rows[] = {
        {"two names", "A;B", "", "", std::string("A\0B\0\0", 5), ERROR_ACCESS_DENIED, 5},
        {"one name", "RPCSS", nullptr, nullptr, std::string("RPCSS\0\0", 7), ERROR_SERVICE_EXISTS, 0},
        {"none", "", "Extended base", ".\\agent", "", ERROR_INVALID_NAME, 5},
        {"null", nullptr, "", "", "", ERROR_SERVICE_EXISTS, 0},
    };
    for (const auto& r : rows) {
        g_call = CreateCall();
        g_call.fail_with = r.fail_with;
        EXPECT_EQ(advanced("Svc", "Disp", "C:\\x.exe", r.deps, 2, 0x110, 0xF01FF, 1, r.group,
                           nullptr, r.account, r.account ? "" : nullptr), r.want)
            << r.row;
        ASSERT_EQ(g_call.calls, 1) << r.row;
        EXPECT_EQ(g_call.deps_null, r.want_deps.empty()) << r.row;
        EXPECT_EQ(g_call.deps, r.want_deps) << r.row;
        EXPECT_EQ(g_call.group_null, !r.group || !*r.group) << r.row;
        EXPECT_EQ(g_call.account_null, !r.account || !*r.account) << r.row;
        EXPECT_TRUE(g_call.password_null) << r.row;
        EXPECT_EQ(g_call.access, 0xF01FFu) << r.row;
        EXPECT_EQ(g_call.type, 0x110u) << r.row;
        EXPECT_EQ(g_call.start, 2u) << r.row;
        EXPECT_EQ(g_call.error, 1u) << r.row;
    }
    g_call = CreateCall();
    g_call.fail_with = ERROR_SERVICE_EXISTS;
    EXPECT_EQ(lib_->Get<InstallFn>("CmdInstallService")("Drv", "C:\\d.sys", 3), 0);
    EXPECT_EQ(g_call.name, "Drv");
    EXPECT_EQ(g_call.display, "Drv");
    EXPECT_EQ(g_call.image, "C:\\d.sys");
    EXPECT_TRUE(g_call.deps_null);
    EXPECT_EQ(g_call.type, DWORD(SERVICE_KERNEL_DRIVER));
    EXPECT_EQ(g_call.start, 3u);
    EXPECT_EQ(g_call.access, DWORD(SERVICE_ALL_ACCESS));
    EXPECT_EQ(g_call.error, DWORD(SERVICE_ERROR_NORMAL));
}

TEST_F(CommandsTest, OpenAndCloseDevices) {
    auto open = lib_->Get<OpenFn>("CmdOpenService");
    auto close = lib_->Get<CloseFn>("CmdCloseService");
    // The setup driver the library bound at load.
    const char* device = IsWin9xPersonality() ? "\\\\.\\HVXSETUP.VXD" : HVX_CTL_DEVICE;
    HANDLE h = open(device);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << device << " " << GetLastError();
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(close(h), INVALID_HANDLE_VALUE);
    EXPECT_EQ(close(INVALID_HANDLE_VALUE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open("\\\\.\\HVXNOSUCHDEVICE"), INVALID_HANDLE_VALUE);
}

// Opening and closing a path that is not a device name leaves the file: on
// Windows 95/98 the open (with the delete-on-close flag that loads a VxD)
// is refused, on NT the file is opened and closed as it is.
TEST_F(CommandsTest, OpenAndCloseLeaveFiles) {
    auto open = lib_->Get<OpenFn>("CmdOpenService");
    auto close = lib_->Get<CloseFn>("CmdCloseService");
    char win[MAX_PATH] = {};
    GetWindowsDirectoryA(win, MAX_PATH);
    const std::string dir = "C:\\HvxOpenTest\\some";
    CreateDirectoryA("C:\\HvxOpenTest", nullptr);
    CreateDirectoryA(dir.c_str(), nullptr);
    struct {
        std::string file;  // the file staged
        std::string path;  // what CmdOpenService is given
    } rows[] = {
        {dir + "\\file.txt", dir + "\\file.txt"},
        {std::string(win) + "\\hvxopen.ini", std::string(win) + "\\hvxopen.ini"},
        {dir + "\\dev.txt", "\\\\.\\" + dir + "\\dev.txt"},
        {"C:\\HvxOpenTest\\x.vxd", "\\\\.\\C:\\HvxOpenTest\\x.vxd"},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(agtsetup::test::WriteFileBytes(r.file, {'x'})) << r.file;
        HANDLE h = open(r.path.c_str());
        if (IsWin9xPersonality()) EXPECT_EQ(h, INVALID_HANDLE_VALUE) << r.path;
        EXPECT_EQ(close(h), INVALID_HANDLE_VALUE) << r.path;
        EXPECT_NE(GetFileAttributesA(r.file.c_str()), INVALID_FILE_ATTRIBUTES) << r.path << ": file deleted";
        DeleteFileA(r.file.c_str());
    }
    RemoveDirectoryA(dir.c_str());
    RemoveDirectoryA("C:\\HvxOpenTest");
}

TEST_F(CommandsTest, SelfRegistration) {
    auto reg = lib_->Get<RegisterFn>("CmdDllRegisterServer");
    auto unreg = lib_->Get<RegisterFn>("CmdDllUnregisterServer");
    std::string dir = agtsetup::test::ExeDir();
    const char* key = "Software\\HalvexTest\\RegDll";
    auto registered = [&] {
        HKEY k;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        DWORD v = 0, size = sizeof v;
        bool there = RegQueryValueExA(k, "Registered", nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS;
        RegCloseKey(k);
        return there;
    };
    struct {
        std::string dir;
        const char* file;
        WORD want_reg, want_unreg;
    } rows[] = {
        {dir, "hvxregtest.dll", 0, 0x0201},
        {dir + "\\", "hvxregtest.dll", 0, 0x0201},
        {"", "hvxregtest.dll", 0, 0x0201},  // the normal DLL search: the program's folder
        {dir, "hvxnosuch.dll", 0xFFFF, 0xFFFF},
        {dir, "hvxsetup.vxd", 0xFFFF, 0xFFFF},  // no entry points
    };
    for (const auto& r : rows) {
        std::string row = "'" + r.dir + "' + " + r.file;
        // (the Windows 98 personality holds the VxD loaded for its device)
        bool loaded_before = GetModuleHandleA(r.file) != nullptr;
        EXPECT_EQ(reg(r.file, r.dir.c_str()), r.want_reg) << row;
        EXPECT_EQ(registered(), r.want_reg == 0) << row;
        if (!loaded_before) {
            EXPECT_EQ(GetModuleHandleA(r.file), nullptr) << row << ": still loaded";
        }
        EXPECT_EQ(unreg(r.file, r.dir.c_str()), r.want_unreg) << row;
        EXPECT_FALSE(registered()) << row;
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
}

TEST_F(CommandsTest, DeleteRegistryValue) {
    auto del = lib_->Get<DeleteValueFn>("RegDBDeleteKeyValue");
    const char* key = "Software\\HalvexTest\\RegDB";
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegSetValueExA(k, "Other", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2);
    EXPECT_EQ(del(HKEY_CURRENT_USER, key, "Value"), 0);
    EXPECT_NE(RegQueryValueExA(k, "Value", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(k, "Other", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(del(HKEY_CURRENT_USER, key, "Value"), 0xFFFF) << "already gone";
    EXPECT_EQ(del(HKEY_CURRENT_USER, "Software\\HalvexTest\\NoSuchKey", "Value"), 0xFFFF);
    RegCloseKey(k);
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\HalvexTest");
}

}  // namespace
