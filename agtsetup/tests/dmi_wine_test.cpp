// InstallIntelDmiSP and InstallIntelDmiBrowser against the registry, in the
// personality the test program runs with (Windows NT 4.0 or Windows 98).
#include <gtest/gtest.h>

#include <string>

#include "dmi_testreg.h"

using namespace agtsetup::test;

namespace {

using InstallFn = WORD(WINAPI*)(const char*);

const char* const kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const char* const kRunServices = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
const char* const kTrees[] = {
    "SOFTWARE\\INTEL\\DMI Explorer",
    "SOFTWARE\\Intel\\DMI 2.0 SDK",
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\win32slService",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe",
};

class DmiRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Export("InstallIntelDmiSP"), nullptr);
        hadIntel_ = KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Intel");
        hadRunServices_ = KeyExists(HKEY_LOCAL_MACHINE, kRunServices);
        path_ = Env("PATH");
        Clean();
    }
    void TearDown() override {
        Clean();
        if (!hadIntel_) DeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Intel");
        if (!hadRunServices_) DeleteTree(HKEY_LOCAL_MACHINE, kRunServices);
        SetEnvironmentVariableA("PATH", path_.c_str());
        SetEnvironmentVariableA("WIN32DMIPATH", nullptr);
    }
    static void Clean() {
        for (const char* t : kTrees) DeleteTree(HKEY_LOCAL_MACHINE, t);
        DeleteTree(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "\\HvxAlert.exe");
        DeleteTree(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "\\iDmi.exe");
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunServices, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Win32SL");
            RegDeleteValueA(key, "HVXDMI");
            RegCloseKey(key);
        }
        DeleteService("hvxdmi");
        DeleteService("WIN32SL");
    }
    // Everything InstallIntelDmiSP writes.
    static std::string Snapshot() {
        std::string out;
        for (const char* t : kTrees) out += DumpTree(HKEY_LOCAL_MACHINE, t);
        out += DumpValues(HKEY_LOCAL_MACHINE, kRunServices, {"Win32SL", "HVXDMI"});
        out += DumpService("WIN32SL");
        out += DumpService("hvxdmi");
        return out;
    }
    static WORD Sp(const char* root) {
        return ExportAs<InstallFn>("InstallIntelDmiSP")(root);
    }

    bool hadIntel_ = false;
    bool hadRunServices_ = false;
    std::string path_;
};

}  // namespace

TEST_F(DmiRegistration, ServiceProviderTwice) {
    SetText(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "\\HvxAlert.exe", "Path", "C:\\HvxAlert");
    // Longer than any fixed buffer the environment used to be read into.
    std::string longPath = path_ + ";" + std::string(3000, 'x');
    SetEnvironmentVariableA("PATH", longPath.c_str());

    EXPECT_EQ(Sp("C:\\DMI"), 0);
    std::string first = Snapshot();
    EXPECT_EQ(CompareGolden("dmi_sp", first), "");
    EXPECT_EQ(Env("WIN32DMIPATH"), "C:\\DMI");
    EXPECT_EQ(Env("PATH"), longPath + ";C:\\DMI\\bin");

    EXPECT_EQ(Sp("C:\\DMI"), 0);
    EXPECT_EQ(Snapshot(), first);
}

TEST_F(DmiRegistration, ServiceProviderWithoutAlerter) {
    EXPECT_EQ(Sp("C:\\DMI"), 0);
    std::string snap = Snapshot();
    EXPECT_EQ(CompareGolden("dmi_sp_noalerter", snap), "");
    if (IsWin9x()) {
        RawValue v = ReadValue(HKEY_LOCAL_MACHINE, kRunServices, "HVXDMI");
        EXPECT_EQ(v.data.substr(0, v.data.find('\0')), "\\HVXDMI.EXE");
    } else {
        EXPECT_NE(snap.find("image=\\hvxdmi.exe"), std::string::npos) << snap;
    }
}

TEST_F(DmiRegistration, RootWithBlanks) {
    EXPECT_EQ(Sp("C:\\Program Files\\DMI"), 0);
    RawValue path = ReadValue(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "\\Win32sl.exe", "Path");
    EXPECT_EQ(path.data.substr(0, 24), "C:\\Program Files\\DMI\\bin");
    if (IsWin9x()) {
        RawValue run = ReadValue(HKEY_LOCAL_MACHINE, kRunServices, "Win32SL");
        std::string text = run.data.substr(0, run.data.find('\0'));
        // The short path has no blank; a long one is quoted.
        if (text.find(' ') < text.find(" -i -p -r")) {
            EXPECT_EQ(text.front(), '"') << text;
        }
        EXPECT_NE(text.find(" -i -p -r"), std::string::npos) << text;
    } else {
        EXPECT_NE(DumpService("WIN32SL").find("image=\"C:\\Program Files\\DMI\\bin\\Win32sl.exe\""),
                  std::string::npos)
            << DumpService("WIN32SL");
    }
}

TEST_F(DmiRegistration, NullRootWritesNothing) {
    std::string before = Snapshot();
    EXPECT_EQ(Sp(nullptr), 5);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DmiRegistration, BrowserTwice) {
    auto browser = ExportAs<InstallFn>("InstallIntelDmiBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser("C:\\Browser"), 0);
    std::string key = std::string(kAppPaths) + "\\iDmi.exe";
    std::string first = DumpTree(HKEY_LOCAL_MACHINE, key);
    EXPECT_EQ(CompareGolden("dmi_browser", first), "");
    EXPECT_EQ(browser("C:\\Browser"), 0);
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, key), first);
}
