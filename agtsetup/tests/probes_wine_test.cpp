// The probe exports of agtsetup.dll against every fixture image, through the
// real setup driver stand-in: the kernel driver in the NT personality, the
// VxD in the Windows 98 one.
#include <cstring>

#include "fixtures.h"
#include "probe_exports.h"
#include "wine_support.h"

using agtsetup::test::IsWin9xPersonality;

namespace {

using Probe = WORD(WINAPI*)();
using KrvProbe = WORD(WINAPI*)(BYTE*);

class ProbesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library installs the driver from its own folder, whatever
        // the current directory is.
        lib_ = agtsetup::test::LoadServingImage(hvximg::BuildImage("desktop"));
        ASSERT_NE(lib_, nullptr) << GetLastError();
    }
    static void TearDownTestSuite() { agtsetup::test::ReleaseServingImage(lib_); }
    bool Serve(const char* fixture) {
        return agtsetup::test::WriteFileBytes(agtsetup::test::ImageFile(), hvximg::BuildImage(fixture)) &&
               standin_.Reload();
    }

    static agtsetup::test::Library* lib_;
    agtsetup::test::StandIn standin_;
};
agtsetup::test::Library* ProbesTest::lib_;

TEST_F(ProbesTest, EveryFixture) {
    bool win9x = IsWin9xPersonality();
    const auto& probes = agtsetup::test::kProbeExports;
    auto krv_probe = lib_->Get<KrvProbe>("GetHalvexKRVId");
    ASSERT_NE(krv_probe, nullptr);
    for (const auto& f : hvximg::Fixtures()) {
        ASSERT_TRUE(Serve(f.name)) << f.name;
        const hvximg::Answers& want = win9x ? f.win9x : f.nt;
        for (const auto& p : probes) {
            auto fn = lib_->Get<Probe>(p.name);
            ASSERT_NE(fn, nullptr);
            EXPECT_EQ(fn(), want.*p.want) << f.name << " " << p.name;
        }
        BYTE krv[16];
        std::memset(krv, 0xEF, sizeof krv);
        size_t n = win9x ? 10 : 7;
        EXPECT_EQ(krv_probe(krv), want.krv_status) << f.name << " GetHalvexKRVId";
        std::string got = want.krv_status == 0 ? std::string(reinterpret_cast<char*>(krv), n) : "";
        EXPECT_EQ(got, want.krv) << f.name << " KRV bytes";
        for (size_t i = want.krv_status == 0 ? n : 0; i < sizeof krv; ++i)
            EXPECT_EQ(krv[i], 0xEF) << f.name << " KRV byte " << i << " written";
    }
    EXPECT_EQ(krv_probe(nullptr), 5);
}

// The KRV scan reads the BIOS segment in a few large requests.
TEST_F(ProbesTest, KrvScanRequests) {
    if (IsWin9xPersonality()) GTEST_SKIP() << "one BIOS call on Windows 95/98";
    ASSERT_TRUE(Serve("nokrv"));
    standin_.TakeServed();
    BYTE krv[10];
    EXPECT_EQ(lib_->Get<KrvProbe>("GetHalvexKRVId")(krv), 5);
    DWORD served = standin_.TakeServed();
    EXPECT_LE(served, 4u);
    EXPECT_GE(served, 1u);
}

TEST_F(ProbesTest, DriverServiceFromLibraryFolder) {
    if (IsWin9xPersonality()) {
        // No service control manager: the service commands fail.
        EXPECT_EQ(lib_->Get<WORD(WINAPI*)(const char*)>("CmdStartService")("HVXSETUP.SYS"), 5);
        return;
    }
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    SC_HANDLE svc = OpenServiceA(scm, "HVXSETUP.SYS", SERVICE_ALL_ACCESS);
    ASSERT_NE(svc, nullptr) << GetLastError();
    std::vector<DWORD> buf(2048);
    DWORD need = 0;
    auto* cfg = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buf.data());
    ASSERT_TRUE(QueryServiceConfigA(svc, cfg, buf.size() * 4, &need)) << GetLastError();
    EXPECT_STRCASEEQ(cfg->lpBinaryPathName, (lib_->folder() + "\\HVXSETUP.SYS").c_str());
    EXPECT_EQ(cfg->dwServiceType, DWORD(SERVICE_KERNEL_DRIVER));
    EXPECT_EQ(cfg->dwStartType, DWORD(SERVICE_DEMAND_START));
    EXPECT_STREQ(cfg->lpDisplayName, "Halvex Installation Driver");
    SERVICE_STATUS st = {};
    EXPECT_TRUE(QueryServiceStatus(svc, &st));
    EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_RUNNING));
    CloseServiceHandle(svc);
    CloseServiceHandle(scm);
}

TEST_F(ProbesTest, AdministratorAndBuildNumber) {
    OSVERSIONINFOA os = {};
    os.dwOSVersionInfoSize = sizeof os;
    ASSERT_TRUE(GetVersionExA(&os));
    DWORD want = IsWin9xPersonality() ? (os.dwBuildNumber & 0xFFFF) : os.dwBuildNumber;
    EXPECT_EQ(lib_->Get<DWORD(WINAPI*)()>("Hvx32GetOsBuildNumber")(), want);
    if (!IsWin9xPersonality()) {
        EXPECT_EQ(os.dwBuildNumber, 1381u);
    }
    // Wine gives every process a full administrator token; Windows 95/98
    // have no token at all, and under the era check the token calls fail
    // there as on those systems: not an administrator.
    EXPECT_EQ(lib_->Get<Probe>("IsAdministrator")(), IsWin9xPersonality() ? 5 : 0);
}

}  // namespace
