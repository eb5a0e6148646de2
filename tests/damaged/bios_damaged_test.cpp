// The platform probes of agtsetup.dll on BIOS images whose tables loop or
// run away: SMBIOS structures of formatted length 0, thousands of
// header-only structures, a structure table running past the first
// megabyte with a 64 KB window, !SIT entries that never end and a !SIT
// table at the very end of the first megabyte; and an image where every
// table, call and text is damaged. Served by the setup driver stand-in of
// the personality (kernel driver on NT 4.0, VxD on Windows 98). Every probe
// must answer within the bound, with its failure value where the damaged
// table decides it and the healthy answer where another source does.
#include <cstring>
#include <functional>

#include "fixtures.h"
#include "server.h"
#include "probe_exports.h"
#include "wine_support.h"

using agtsetup::test::IsWin9xPersonality;

namespace {

using Probe = WORD(WINAPI*)();
using KrvProbe = WORD(WINAPI*)(BYTE*);
using Image = std::vector<uint8_t>;

constexpr uint16_t OK = 0, NO = 5;
constexpr DWORD kBoundMs = 30000;   // one probe call

// Byte access to the memory of an image file (header, then the first MB).
void Put(Image& img, uint32_t addr, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size() && addr + i < HVXIMG_MEMORY; ++i)
        img[HVXIMG_HEADER + addr + i] = bytes[i];
}
void Fill(Image& img, uint32_t from, uint32_t to, uint8_t v) {
    for (uint32_t a = from; a < to && a < HVXIMG_MEMORY; ++a) img[HVXIMG_HEADER + a] = v;
}
void Put32At(Image& img, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) img[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// The desktop fixture's layout (standins/hvxsetup/images).
constexpr uint32_t kEntryPoint = 0xF1000, kTable = 0xF1100, kSit = 0xFA000;
constexpr uint32_t kSignatureAt = 0xFFFEA, kSitPointerAt = 0xF8026, kKrvAt = 0xF0C40;

// An SMBIOS entry point at kEntryPoint naming a table.
void EntryPoint(Image& img, uint32_t table, uint16_t length, uint16_t max_size) {
    // Structure count 0xFFFF: far more than the table holds.
    Put(img, kEntryPoint, hvximg::SmbiosEntryPoint(table, length, max_size, 0xFFFF));
}
// A !SIT signature at addr, reachable through the request and the pointer.
void SitAt(Image& img, uint32_t addr) {
    Put(img, addr, Text("!SIT"));
    img[8] |= HVXIMG_F_SIT_REQUEST;
    Put32At(img, 16, addr);
    uint16_t seg = static_cast<uint16_t>((addr >> 4) & 0xF000);
    uint16_t off = static_cast<uint16_t>(addr - (uint32_t(seg) << 4));
    Put(img, kSitPointerAt, {uint8_t(off), uint8_t(off >> 8), uint8_t(seg), uint8_t(seg >> 8)});
}
void Signature(Image& img) { Put(img, kSignatureAt, Text("HALVEX")); }

// A table whose second structure has formatted length 0 and no double NUL
// in its window.
void SmbiosLengthZeroLater(Image& img) {
    Fill(img, kTable, kTable + 0x400, 'A');
    Put(img, kTable, {0, 4, 0, 0, 0, 0, 1, 0});
    EntryPoint(img, kTable, 0x400, 0x40);
}
// !SIT entries of 257 bytes (type 0xFF, length 0xFF) from the first entry
// to the end of the first megabyte and beyond.
void SitRunaway(Image& img) {
    Fill(img, kSit + 4, HVXIMG_MEMORY, 0xFF);
    SitAt(img, kSit);
    Signature(img);
}

struct Case {
    const char* name;
    std::function<void(Image&)> damage;
    hvximg::Answers nt, win9x;
};

const hvximg::Answers kNtDesktop = {OK, NO, 0x0100, 0, OK, OK, OK, OK, "KRV1234"};
const hvximg::Answers k9xDesktop = {OK, NO, 0x0101, 0, OK, OK, OK, OK, "KRV1234-AB"};
const hvximg::Answers kAllFail = {NO, NO, 0x0000, 0, NO, NO, NO, NO, ""};

hvximg::Answers With(hvximg::Answers a, uint16_t portable, uint16_t dfp, uint16_t cm) {
    a.is_portable = portable;
    a.dfp = dfp;
    a.cm = cm;
    return a;
}

std::vector<Case> Cases() {
    return {
        {"SMBIOS structure of length 0 after a sound one; !SIT entries that run past 1 MB",
         [](Image& img) {
             SmbiosLengthZeroLater(img);
             SitRunaway(img);
         },
         With(kNtDesktop, NO, NO, NO), With(k9xDesktop, NO, NO, NO)},
        {"1365 header-only SMBIOS structures, no enclosure: the sound !SIT decides",
         [](Image& img) {
             std::vector<uint8_t> t;
             for (int i = 0; i < 1365; ++i) t.insert(t.end(), {0x7E, 4, uint8_t(i), uint8_t(i >> 8), 0, 0});
             Put(img, 0xE0000, t);
             EntryPoint(img, 0xE0000, static_cast<uint16_t>(t.size()), 6);
         },
         With(kNtDesktop, OK, OK, OK), With(k9xDesktop, OK, OK, OK)},
        {"SMBIOS table at 0xFFFF0 of 64 KB with a 64 KB window; no !SIT",
         [](Image& img) {
             Put(img, 0xFFFF0, {1, 4, 0, 0});
             EntryPoint(img, 0xFFFF0, 0xFFFF, 0xFFFF);
             img[8] &= static_cast<uint8_t>(~HVXIMG_F_SIT_REQUEST);
             Put32At(img, 16, 0);
             Put(img, kSitPointerAt, {0, 0, 0, 0});
             Fill(img, kSit, kSit + 4, 0);
         },
         With(kNtDesktop, NO, NO, NO), With(k9xDesktop, NO, NO, NO)},
        {"!SIT at the last four bytes of the first megabyte; no SMBIOS entry point",
         [](Image& img) {
             Fill(img, kEntryPoint, kEntryPoint + 4, 0);
             Fill(img, kSit, kSit + 4, 0);
             SitAt(img, 0xFFFFC);
         },
         With(kNtDesktop, NO, NO, NO), With(k9xDesktop, NO, NO, NO)},
        {"every table, BIOS call, identifier, signature and KRV record damaged",
         [](Image& img) {
             SmbiosLengthZeroLater(img);
             SitRunaway(img);
             Fill(img, kSignatureAt, kSignatureAt + 6, 'x');
             Fill(img, kKrvAt, kKrvAt + 10, 0);
             img[8] &= static_cast<uint8_t>(~HVXIMG_F_ID_REQUEST);
             for (size_t row = 0; row < HVXIMG_CALLS; ++row) {
                 size_t at = HVXIMG_CALL_AT + row * HVXIMG_CALL_SIZE + 4;
                 if (img[at] & HVXIMG_C_VALID) img[at] |= HVXIMG_C_FAIL;
             }
         },
         kAllFail, kAllFail},
    };
}

// A probe call on a thread of its own, so that a hang fails the test
// instead of stopping the run.
struct Call {
    std::function<WORD()> fn;
    WORD result = 0xBEEF;
    static DWORD WINAPI Run(LPVOID p) {
        auto* c = static_cast<Call*>(p);
        c->result = c->fn();
        return 0;
    }
};
bool Bounded(std::function<WORD()> fn, WORD* result) {
    auto* c = new Call{std::move(fn)};
    HANDLE t = CreateThread(nullptr, 0, Call::Run, c, 0, nullptr);
    if (!t) {
        delete c;
        return false;
    }
    bool done = WaitForSingleObject(t, kBoundMs) == WAIT_OBJECT_0;
    CloseHandle(t);
    if (!done) return false;   // the thread keeps its call block
    *result = c->result;
    delete c;
    return true;
}

class DamagedBios : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lib_ = agtsetup::test::LoadServingImage(hvximg::BuildImage("desktop"));
        ASSERT_NE(lib_, nullptr) << GetLastError();
    }
    static void TearDownTestSuite() { agtsetup::test::ReleaseServingImage(lib_); }
    static agtsetup::test::Library* lib_;
    agtsetup::test::StandIn standin_;
};
agtsetup::test::Library* DamagedBios::lib_;

TEST_F(DamagedBios, EveryProbeAnswersItsFailureValue) {
    const bool win9x = IsWin9xPersonality();
    const auto& probes = agtsetup::test::kProbeExports;
    auto krv_probe = lib_->Get<KrvProbe>("GetHalvexKRVId");
    ASSERT_NE(krv_probe, nullptr);
    for (const Case& c : Cases()) {
        Image img = hvximg::BuildImage("desktop");
        ASSERT_EQ(img.size(), size_t(HVXIMG_FILE));
        c.damage(img);
        ASSERT_TRUE(agtsetup::test::WriteFileBytes(agtsetup::test::ImageFile(), img) && standin_.Reload()) << c.name;
        const hvximg::Answers& want = win9x ? c.win9x : c.nt;
        for (const auto& p : probes) {
            auto fn = lib_->Get<Probe>(p.name);
            ASSERT_NE(fn, nullptr);
            WORD got = 0xBEEF;
            ASSERT_TRUE(Bounded(fn, &got)) << c.name << ": " << p.name << " gave no answer within "
                                           << kBoundMs / 1000 << " s";
            EXPECT_EQ(got, want.*p.want) << c.name << ": " << p.name;
        }
        BYTE krv[16];
        std::memset(krv, 0xEF, sizeof krv);
        WORD got = 0xBEEF;
        ASSERT_TRUE(Bounded([&] { return krv_probe(krv); }, &got)) << c.name << ": GetHalvexKRVId hangs";
        EXPECT_EQ(got, want.krv_status) << c.name << ": GetHalvexKRVId";
        size_t n = win9x ? 10 : 7;
        std::string bytes = got == 0 ? std::string(reinterpret_cast<char*>(krv), n) : "";
        EXPECT_EQ(bytes, want.krv) << c.name << ": KRV bytes";
        for (size_t i = got == 0 ? n : 0; i < sizeof krv; ++i)
            EXPECT_EQ(krv[i], 0xEF) << c.name << ": KRV byte " << i << " written";
    }
}

}  // namespace
