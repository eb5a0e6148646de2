// InstallDefaultIni against the registry, in the personality the test
// program runs with (Windows NT 4.0 or Windows 98).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dmi_testreg.h"

using namespace agtsetup::test;

namespace {

using InstallFn = WORD(WINAPI*)(const char*);

const char* const kDmi = "Software\\Halvex\\Desktop Management\\DMI\\4.20";
const char* const kAlerter = "System\\CurrentControlSet\\Services\\HVXALERT";
const char* const kSnmp = "System\\CurrentControlSet\\Services\\SNMP\\Parameters";

// Keys the test may create, outermost first; each is removed afterwards
// when it did not exist before.
const char* const kOwned[] = {
    "Software\\Halvex",
    "Software\\Halvex\\Desktop Management",
    "Software\\Halvex\\Desktop Management\\DMI\\4.20",
    "System\\CurrentControlSet\\Services\\HVXALERT",
    "System\\CurrentControlSet\\Services\\SNMP",
    "System\\CurrentControlSet\\Services\\SNMP\\Parameters",
};

const char kSiteIni[] =
    "[SYSTEM]\r\n"
    "PrimaryUserPhone=555-0100\r\n"
    "PrimaryUserName=Ann Smith\r\n"
    "Location=Building 4, room 12\r\n"
    "HideTaskbarIcon=TRUE\r\n"
    "DisableSnmpEdit=true\r\n"
    "\r\n"
    "[ALERTS]\r\n"
    "Plain=just text\r\n"
    "Typed=REG_SZ,a,b\r\n"
    "Count=REG_DWORD,1e\r\n"
    "NotHex=REG_DWORD,none\r\n"
    "Message=SECTION,MessageText\r\n"
    "Other=UNKNOWN,rest\r\n"
    "\r\n"
    "[MessageText]\r\n"
    "First line\r\n"
    ";\r\n"
    "Third line\r\n"
    "\r\n"
    "[SNMP.Community]\r\n"
    "1=public\r\n"
    "2=admins\r\n"
    "\r\n"
    "[SNMP.public]\r\n"
    "1=10.0.0.1\r\n"
    "2=10.0.0.2\r\n"
    "\r\n"
    "[SNMP.admins]\r\n"
    "1=mgmt.example\r\n";

class DefaultSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Export("InstallDefaultIni"), nullptr);
        for (const char* k : kOwned) existed_.push_back(KeyExists(HKEY_LOCAL_MACHINE, k));
        Clean();
    }
    void TearDown() override {
        Clean();
        for (size_t i = sizeof kOwned / sizeof kOwned[0]; i-- > 0;)
            if (!existed_[i]) DeleteTree(HKEY_LOCAL_MACHINE, kOwned[i]);
        for (const std::string& f : files_) DeleteFileA(f.c_str());
    }
    static void Clean() {
        DeleteTree(HKEY_LOCAL_MACHINE, kDmi);
        DeleteTree(HKEY_LOCAL_MACHINE, kAlerter);
        DeleteTree(HKEY_LOCAL_MACHINE, std::string(kSnmp) + "\\ValidCommunities");
        DeleteTree(HKEY_LOCAL_MACHINE, std::string(kSnmp) + "\\TrapConfiguration");
    }
    static std::string Snapshot() {
        return DumpTree(HKEY_LOCAL_MACHINE, kDmi) + DumpTree(HKEY_LOCAL_MACHINE, kAlerter) +
               DumpTree(HKEY_LOCAL_MACHINE, kSnmp);
    }
    std::string Ini(const std::string& name, const std::string& text) {
        files_.push_back(WriteTempFile(name, text));
        return files_.back();
    }
    static WORD Install(const char* path) { return ExportAs<InstallFn>("InstallDefaultIni")(path); }

    std::vector<bool> existed_;
    std::vector<std::string> files_;
};

}  // namespace

TEST_F(DefaultSettings, SiteFileTwice) {
    // An existing switch value stays when the INI text is not "TRUE".
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kAlerter) + "\\Parameters").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD seven = 7;
    RegSetValueExA(key, "DisableSnmpEdit", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4);
    RegCloseKey(key);

    std::string path = Ini("agtreg_site.ini", kSiteIni);
    EXPECT_EQ(Install(path.c_str()), 0);
    std::string first = Snapshot();
    EXPECT_EQ(CompareGolden("defaults_site", first), "");

    RawValue count = ReadValue(HKEY_LOCAL_MACHINE, kAlerter, "Count");
    EXPECT_EQ(count.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(count.data, std::string("\x1e\0\0\0", 4));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kAlerter, "NotHex").present);
    RawValue msg = ReadValue(HKEY_LOCAL_MACHINE, kAlerter, "Message");
    EXPECT_EQ(msg.data.substr(0, msg.data.find('\0')), "First line\r\n \r\nThird line");

    EXPECT_EQ(Install(path.c_str()), 0);
    EXPECT_EQ(Snapshot(), first);
}

TEST_F(DefaultSettings, MissingFile) {
    EXPECT_EQ(Install("C:\\no such folder\\none.ini"), 0);
    EXPECT_EQ(CompareGolden("defaults_missing", Snapshot()), "");
}

TEST_F(DefaultSettings, ManyKeysAndALongValue) {
    std::string text = "[ALERTS]\r\n";
    for (int i = 0; i < 300; ++i) text += "Setting" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    std::string longValue;
    while (longValue.size() < 4000) longValue += "0123456789";
    longValue.resize(4000);
    text += "Long=REG_SZ," + longValue + "\r\n";
    std::string path = Ini("agtreg_big.ini", text);
    EXPECT_EQ(Install(path.c_str()), 0);

    for (int i = 0; i < 300; ++i) {
        RawValue v = ReadValue(HKEY_LOCAL_MACHINE, kAlerter, "Setting" + std::to_string(i));
        EXPECT_EQ(v.data.substr(0, v.data.find('\0')), "value " + std::to_string(i)) << "Setting" << i;
    }
    RawValue v = ReadValue(HKEY_LOCAL_MACHINE, kAlerter, "Long");
    EXPECT_EQ(v.data.substr(0, v.data.find('\0')), longValue);
}

TEST_F(DefaultSettings, Utf16File) {
    const char ansi[] = "[SYSTEM]\r\nLocation=Wide room\r\n";
    std::string wide = "\xFF\xFE";
    for (const char* p = ansi; *p; ++p) {
        wide.push_back(*p);
        wide.push_back('\0');
    }
    std::string path = Ini("agtreg_wide.ini", wide);
    EXPECT_EQ(Install(path.c_str()), 0);
    RawValue v = ReadValue(HKEY_LOCAL_MACHINE, kDmi, "SystemLocation");
    EXPECT_EQ(v.data.substr(0, v.data.find('\0')), "Wide room");
}

TEST_F(DefaultSettings, BareNameIsLookedUpInTheWindowsFolder) {
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    std::string path = std::string(win) + "\\agtreg_bare.ini";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const char text[] = "[SYSTEM]\r\nLocation=Windows folder\r\n";
    DWORD put = 0;
    WriteFile(h, text, sizeof text - 1, &put, nullptr);
    CloseHandle(h);
    files_.push_back(path);

    EXPECT_EQ(Install("agtreg_bare.ini"), 0);
    RawValue v = ReadValue(HKEY_LOCAL_MACHINE, kDmi, "SystemLocation");
    EXPECT_EQ(v.data.substr(0, v.data.find('\0')), "Windows folder");
}

TEST_F(DefaultSettings, NulInACommentEndsNothing) {
    using namespace std::string_literals;
    std::string path = Ini("agtreg_nul.ini",
                           "[SYSTEM]\r\n; written by\0 a tool\r\nLocation=After the NUL\r\n"
                           "[ALERTS]\r\nPlain=read too\r\n"s);
    EXPECT_EQ(Install(path.c_str()), 0);
    RawValue location = ReadValue(HKEY_LOCAL_MACHINE, kDmi, "SystemLocation");
    EXPECT_EQ(location.data.substr(0, location.data.find('\0')), "After the NUL");
    RawValue plain = ReadValue(HKEY_LOCAL_MACHINE, kAlerter, "Plain");
    EXPECT_EQ(plain.data.substr(0, plain.data.find('\0')), "read too");
}

// Code page 932: communities ア (83 41) and ヂ (83 61), whose trail bytes
// differ only in case as single-byte letters, and ゾ (83 5D), whose trail
// byte is "]", each with its own trap destination.
TEST_F(DefaultSettings, EveryDoubleByteCommunityGetsItsOwnDestination) {
    if (GetACP() != 932) {
        char staged[16];
        DWORD n = GetEnvironmentVariableA("HVX_STAGED", staged, sizeof staged);
        ASSERT_FALSE(n == 5 && std::string(staged, n) == "cp932") << "code page 932 was staged";
        GTEST_SKIP() << "the test run gives code page " << GetACP() << ", not 932";
    }
    std::string path = Ini("agtreg_932.ini",
                           "[SNMP.Community]\r\n"
                           "1=\x83\x41\r\n"
                           "2=\x83\x61\r\n"
                           "3=\x83\x5D\r\n"
                           "[SNMP.\x83\x41]\r\n1=10.0.0.1\r\n"
                           "[SNMP.\x83\x61]\r\n1=10.0.0.2\r\n"
                           "[SNMP.\x83\x5D]\r\n1=10.0.0.3\r\n");
    EXPECT_EQ(Install(path.c_str()), 0);
    const std::string traps = std::string(kSnmp) + "\\TrapConfiguration\\";
    // community, its one destination
    const struct { const char* community; const char* destination; } rows[] = {
        {"\x83\x41", "10.0.0.1"}, {"\x83\x61", "10.0.0.2"}, {"\x83\x5D", "10.0.0.3"}};
    for (const auto& r : rows) {
        RawValue v = ReadValue(HKEY_LOCAL_MACHINE, traps + r.community, "1");
        EXPECT_EQ(v.data.substr(0, v.data.find('\0')), r.destination) << r.community;
    }
    for (const char* name : {"1", "2", "3"})
        EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, std::string(kSnmp) + "\\ValidCommunities", name).present)
            << "community " << name;
}
