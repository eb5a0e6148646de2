// Loading HVXHCI, looking up its entry points and calling through them,
// with the stand-in library and with one that lacks HHCIRequest.
#include <gtest/gtest.h>

#include <string>

#include "hvx/bytes.h"
#include "hvx/edge/handles.h"
#include "hvx/edge/hci.h"
#include "hvx/hcirecord.h"

namespace {

namespace mon = hvx::hci::monitor;
using namespace hvx::edge;

std::string BesideExe(const char* rel) {
    char exe[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string p(exe, n < sizeof exe ? n : 0);
    return p.substr(0, p.find_last_of('\\') + 1) + rel;
}

// A fixture file for the stand-in, named by HVXHCI_FIXTURE while it lives.
class FixtureFile {
public:
    explicit FixtureFile(const std::string& text) {
        char dir[MAX_PATH], name[MAX_PATH];
        if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "hci", 0, name)) return;
        path_ = name;
        unique_file f(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD wrote = 0;
        if (!f || !WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr))
            path_.clear();
        SetEnvironmentVariableA("HVXHCI_FIXTURE", path_.c_str());
    }
    ~FixtureFile() {
        SetEnvironmentVariableA("HVXHCI_FIXTURE", nullptr);
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

TEST(HciBinding, BothEntryPointsOfTheLibrary) {
    FixtureFile fixture("version 3.30\nu32 20 key 00 128 1\ntext 20 key 00 260 \"HVX M17\"\n");
    ASSERT_TRUE(fixture.ok());
    unique_module lib(LoadHciLibrary(BesideExe("hvxhci.dll").c_str()));
    ASSERT_TRUE(lib);
    const HHCIRequestFn request = FindHciRequest(lib.get());
    const HHCIGetVersionFn version = FindHciVersion(lib.get());
    ASSERT_NE(request, nullptr);
    ASSERT_NE(version, nullptr);

    uint32_t word = 0;
    EXPECT_EQ(CallHciVersion(version, &word), 0);
    EXPECT_EQ(word, hvx::hci::VersionWord(3, 30));
    EXPECT_EQ(CallHciVersion(version, nullptr), 0) << "the word is optional";

    uint8_t image[mon::kRecordSize] = {};
    const uint8_t key[4] = {0, 0, 0, 0};
    EXPECT_EQ(CallHciRequest(request, mon::kRequest, 0, mon::kRecordSize, key, image), 0);
    const hvx::ByteView v(image, sizeof image);
    EXPECT_EQ(v.le32(mon::kPresent), 1u);
    EXPECT_EQ(v.text_view(mon::kName, mon::kNameMax), "HVX M17");
    const uint8_t other[4] = {1, 0, 0, 0};
    EXPECT_NE(CallHciRequest(request, mon::kRequest, 0, 4, other, image), 0) << "no monitor 1";
}

TEST(HciBinding, MissingEntryPointsAnswerUnavailable) {
    unique_module lib(LoadHciLibrary(BesideExe("noreq\\hvxhci.dll").c_str()));
    ASSERT_TRUE(lib);
    EXPECT_EQ(FindHciRequest(lib.get()), nullptr);
    const HHCIGetVersionFn version = FindHciVersion(lib.get());
    ASSERT_NE(version, nullptr);

    uint32_t word = 0xA5A5A5A5;
    EXPECT_EQ(CallHciVersion(version, &word), 1) << "the library's own failure";
    EXPECT_EQ(word, 0xA5A5A5A5u) << "a failed call leaves the word";
    EXPECT_EQ(CallHciVersion(nullptr, &word), hvx::hci::kUnavailable);
    EXPECT_EQ(word, 0xA5A5A5A5u);
    uint8_t buf[4] = {7, 7, 7, 7};
    EXPECT_EQ(CallHciRequest(FindHciRequest(lib.get()), mon::kRequest, 0, 4, nullptr, buf),
              hvx::hci::kUnavailable);
    EXPECT_EQ(buf[0], 7) << "nothing written";

    EXPECT_EQ(FindHciRequest(nullptr), nullptr);
    EXPECT_EQ(FindHciVersion(nullptr), nullptr);
    EXPECT_EQ(LoadHciLibrary(BesideExe("no-such-hvxhci.dll").c_str()), nullptr);
}

}  // namespace
