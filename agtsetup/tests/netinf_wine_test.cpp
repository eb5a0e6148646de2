// DoNet2HVXInfUpdate against staged network service registrations, in the
// personality the test program runs with (Windows NT 4.0 or Windows 98).
#include <gtest/gtest.h>

#include <string>

#include "dmi_testreg.h"

using namespace agtsetup::test;

namespace {

using UpdateFn = WORD(WINAPI*)();

const char* const kClass = "System\\CurrentControlSet\\Services\\Class";
const char* const kNetService = "System\\CurrentControlSet\\Services\\Class\\NetService";

// Staged registrations: subkey, "InfPath" (nullptr: none).
struct Registration {
    const char* subkey;
    const char* infPath;
};
const Registration kRegistrations[] = {
    {"0000", "NETHVX2.INF"},
    {"0001", "netother.inf"},   // another INF: left alone, the walk goes on
    {"0002", "nethvx2.inf"},    // the name in any case
    {"0003", nullptr},          // no InfPath: the walk ends here
    {"0004", "NETHVX2.INF"},    // never reached
};

class NetInfDate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Export("DoNet2HVXInfUpdate"), nullptr);
        hadClass_ = KeyExists(HKEY_LOCAL_MACHINE, kClass);
        if (KeyExists(HKEY_LOCAL_MACHINE, kNetService)) GTEST_SKIP() << "network class key already present";
        for (const Registration& r : kRegistrations) {
            std::string key = std::string(kNetService) + "\\" + r.subkey;
            HKEY h = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &h, nullptr),
                      ERROR_SUCCESS);
            RegSetValueExA(h, "DriverDesc", 0, REG_SZ, reinterpret_cast<const BYTE*>("Net service"), 12);
            if (r.infPath)
                RegSetValueExA(h, "InfPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(r.infPath),
                               static_cast<DWORD>(strlen(r.infPath) + 1));
            RegCloseKey(h);
        }
        char win[MAX_PATH];
        GetWindowsDirectoryA(win, MAX_PATH);
        infDir_ = std::string(win) + "\\INF";
        madeDir_ = CreateDirectoryA(infDir_.c_str(), nullptr) != 0;
        infFile_ = infDir_ + "\\NETHVX2.INF";
        staged_ = true;
    }
    void TearDown() override {
        if (!staged_) return;
        DeleteTree(HKEY_LOCAL_MACHINE, kNetService);
        if (!hadClass_) DeleteTree(HKEY_LOCAL_MACHINE, kClass);
        DeleteFileA(infFile_.c_str());
        if (madeDir_) RemoveDirectoryA(infDir_.c_str());
    }
    // The INF file, last written at the given time (UTC).
    void WriteInf(WORD year, WORD month, WORD day, WORD hour) {
        HANDLE h = CreateFileA(infFile_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(h, "[Version]\r\n", 11, &put, nullptr);
        SYSTEMTIME st{};
        st.wYear = year;
        st.wMonth = month;
        st.wDay = day;
        st.wHour = hour;
        FILETIME ft{};
        SystemTimeToFileTime(&st, &ft);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
        CloseHandle(h);
    }
    static WORD Update() { return ExportAs<UpdateFn>("DoNet2HVXInfUpdate")(); }

    bool hadClass_ = false;
    bool madeDir_ = false;
    bool staged_ = false;
    std::string infDir_, infFile_;
};

}  // namespace

TEST_F(NetInfDate, DateOfTheInfFileTwice) {
    WriteInf(1999, 3, 5, 12);
    std::string before = DumpTree(HKEY_LOCAL_MACHINE, kNetService);
    EXPECT_EQ(Update(), 1);
    std::string after = DumpTree(HKEY_LOCAL_MACHINE, kNetService);
    if (!IsWin9x()) {
        EXPECT_EQ(after, before);  // Windows NT: nothing read or written
    } else {
        RawValue v = ReadValue(HKEY_LOCAL_MACHINE, std::string(kNetService) + "\\0000", "DriverDate");
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(v.data.substr(0, v.data.find('\0')), " 3- 5-1999");
    }
    EXPECT_EQ(CompareGolden("netinf_date", after), "");
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, kNetService), after);
}

TEST_F(NetInfDate, WithoutTheInfFileNothingIsWritten) {
    std::string before = DumpTree(HKEY_LOCAL_MACHINE, kNetService);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, kNetService), before);
}

TEST_F(NetInfDate, OddInfPathValues) {
    WriteInf(2000, 12, 31, 12);
    // 0000: the name as binary bytes without a NUL; 0001: a value longer
    // than the 260 bytes read, which cannot be read and ends the walk.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kNetService) + "\\0000").c_str(), 0,
                            KEY_ALL_ACCESS, &h),
              ERROR_SUCCESS);
    RegSetValueExA(h, "InfPath", 0, REG_BINARY, reinterpret_cast<const BYTE*>("nethvx2.inf"), 11);
    RegCloseKey(h);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kNetService) + "\\0001").c_str(), 0,
                            KEY_ALL_ACCESS, &h),
              ERROR_SUCCESS);
    std::string longPath(300, 'a');
    RegSetValueExA(h, "InfPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(longPath.c_str()), 301);
    RegCloseKey(h);

    EXPECT_EQ(Update(), 1);
    RawValue first = ReadValue(HKEY_LOCAL_MACHINE, std::string(kNetService) + "\\0000", "DriverDate");
    RawValue third = ReadValue(HKEY_LOCAL_MACHINE, std::string(kNetService) + "\\0002", "DriverDate");
    if (IsWin9x()) {
        EXPECT_EQ(first.data.substr(0, first.data.find('\0')), "12-31-2000");
    } else {
        EXPECT_FALSE(first.present);
    }
    EXPECT_FALSE(third.present);
}

TEST(NetInfDateNoClass, MissingClassKey) {
    if (KeyExists(HKEY_LOCAL_MACHINE, kNetService)) GTEST_SKIP() << "network class key present";
    EXPECT_EQ(ExportAs<UpdateFn>("DoNet2HVXInfUpdate")(), 1);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kNetService));
}
