// monci.dll driven by the stand-in DMI service provider under Wine:
// command blocks through the command window thread, the attribute groups
// from HVXHCI fixtures, the DmiEvent settings, and the library's life cycle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "monci/modes.h"
#include "provider.h"
#include "descriptors.h"
#include "edid_fixtures.h"
#include "eracheck.h"

namespace {

using namespace dmisp;
using monci::test::Edid;
using monci::test::MakeRecord;
using monci::test::Record;
using monci::test::RecordFields;
using monci::test::KeyWire;
using monci::test::IntValue;
using monci::test::TextValue;

constexpr char kClass[] = "HvxDmiCmdWin";

std::string TempFile(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// Writes an HVXHCI fixture serving rec as request 20 and points the
// stand-in library at it (it reads the fixture when it is loaded).
void Serve(const Record& rec, const char* extra = "") {
    std::string text = monci::test::FixtureText(rec);
    text += extra;
    const std::string path = TempFile("monci-test.fix");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    SetEnvironmentVariableA("HVXHCI_FIXTURE", path.c_str());
}
void ServeFailure(int result) {
    const std::string path = TempFile("monci-test.fix");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "fail 20 %d\n", result);
    std::fclose(f);
    SetEnvironmentVariableA("HVXHCI_FIXTURE", path.c_str());
}

using monci::test::GoodEdid;

// A thread that has left the library may still be on its way out of the
// system when the unload returns: give it time to end. (Threads of Wine's
// own may end meanwhile too, so callers check for no more than before.)
int SettledThreadCount(int want) {
    int n = thread_count();
    for (int i = 0; i < 1000 && n > want; ++i) {
        Sleep(10);
        n = thread_count();
    }
    return n;
}

// Command windows owned by this process.
int OurWindows() {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, kClass, nullptr); w; w = FindWindowExA(nullptr, w, kClass, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId()) ++n;
    }
    return n;
}
// The unload does not wait for the command window thread: its window goes
// a moment later.
int SettledWindows() {
    int n = OurWindows();
    for (int i = 0; i < 1000 && n > 0; ++i) {
        Sleep(10);
        n = OurWindows();
    }
    return n;
}

// The library goes when its command window thread ends, a moment after
// the window: true once no module of the name is loaded.
bool SettledUnload(const char* name = "monci.dll") {
    for (int i = 0; i < 1000 && GetModuleHandleA(name); ++i) Sleep(10);
    return GetModuleHandleA(name) == nullptr;
}

// Every test begins without the library: a load of an earlier test lives
// on until its command window thread ends, and a load made meanwhile is
// that same load.
struct AwaitUnload : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { SettledUnload(); }
};
// When the tests run the shipped library, every load runs under the era
// check: each call monci makes that NT 4.0 or 95 would refuse fails the
// test that made it.
const bool g_await_unload = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AwaitUnload);
#if HVX_MONCI_ERA_CHECK
    Library::after_load = [](HMODULE m) { hvx::eracheck::InstallInTest(m); };
#endif
    return true;
}();

struct Monci : ::testing::Test {
    Library lib;
    void SetUp() override {
        Serve(MakeRecord(GoodEdid()));
        ASSERT_TRUE(lib.load()) << "monci.dll from " << default_library_path();
    }
    void TearDown() override { lib.unload(); }
    const void* Get(DWORD group, DWORD attr, DWORD key) {
        KeyWire k{1, 5, &key};
        return lib.get(1, group, attr, 1, &k);
    }
};

TEST_F(Monci, CommandsRunOnTheWindowThreadAndAnswer) {
    Provider sp(lib);
    Command c(0x300, 41);
    c.attribute(3, 2, {2});
    const Outcome o = sp.run(c);
    ASSERT_TRUE(o.answered);
    EXPECT_EQ(o.invoke_result, 0u) << "queued to the window";
    EXPECT_NE(o.callback_thread, o.invoking_thread);
    EXPECT_EQ(o.confirm.signature, kSignature);
    EXPECT_EQ(o.confirm.block, c.block());
    EXPECT_EQ(o.confirm.status, 0u);
    EXPECT_EQ(c.area_word(12), c.end_offset(4));
    EXPECT_EQ(c.value_word(c.area_word(12)), 800u);
    EXPECT_TRUE(c.guards_intact());
    EXPECT_EQ(OurWindows(), 1);
}

TEST_F(Monci, EveryCommandCode) {
    // what, code, group, attribute, keys, buffer length, status
    struct Row {
        const char* what;
        DWORD code, group, attr;
        std::vector<DWORD> keys;
        DWORD length, status;
    };
    const Row rows[] = {
        {"get integer", 0x300, 1, 6, {}, 256, 0},
        {"get string", 0x300, 1, 1, {}, 256, 0},
        {"get, buffer one byte short", 0x300, 1, 1, {}, 4 + 27 + 15, 0x200},
        {"get, no such attribute", 0x300, 1, 9, {}, 256, 0x100},
        {"set", 0x301, 1, 1, {}, 256, 0x100},
        {"release", 0x302, 1, 1, {}, 256, 0},
        {"reserve", 0x303, 1, 1, {}, 256, 0},
        {"unknown 0x307", 0x307, 1, 1, {}, 256, 0x202},
        {"unknown 0x2FF", 0x2FF, 1, 1, {}, 256, 0x202},
    };
    Provider sp(lib);
    DWORD handle = 1;
    for (const Row& r : rows) {
        Command c(r.code, handle++, r.length);
        c.attribute(r.group, r.attr, r.keys);
        const Outcome o = sp.run(c);
        ASSERT_TRUE(o.answered) << r.what;
        EXPECT_EQ(o.confirm.signature, kSignature) << r.what;
        EXPECT_EQ(o.confirm.block, c.block()) << r.what;
        EXPECT_EQ(o.confirm.status, r.status) << r.what;
        EXPECT_TRUE(c.guards_intact()) << r.what;
    }
    Command c(0x300, 99);
    c.attribute(1, 1);
    ASSERT_TRUE(sp.run(c).answered);
    EXPECT_EQ(c.value_string(c.area_word(12)), "Halvex Computer Corporation");
}

TEST_F(Monci, KeysOfZeroSixAndSevenEntries) {
    Provider sp(lib);
    // Vertical resolution; the first key picks the row (sorted: 640x480,
    // 800x600, 1024x768 twice, 1152x864, 1280x1024); seven keys are none.
    struct Row {
        size_t keys;
        DWORD want;
    };
    const Row rows[] = {{0, 480}, {6, 864}, {7, 480}};
    for (const Row& r : rows) {
        std::vector<DWORD> keys(r.keys, 1);
        if (!keys.empty()) keys[0] = 5;
        Command c(0x300, 1);
        c.attribute(3, 3, keys);
        const Outcome o = sp.run(c);
        ASSERT_TRUE(o.answered) << r.keys;
        EXPECT_EQ(o.confirm.status, 0u) << r.keys;
        EXPECT_EQ(c.value_word(c.area_word(12)), r.want) << r.keys << " keys";
    }
}

TEST_F(Monci, RowReadsFormAAndFormB) {
    Provider sp(lib);
    {
        Command c(0x304, 1);
        c.row_a(3, 4, {6}, 1);  // refresh of row 6: 1280x1024@60
        const Outcome o = sp.run(c);
        ASSERT_EQ(o.confirm.status, 0u);
        EXPECT_EQ(c.value_word(c.buffer_word(12)), 60u);
        EXPECT_EQ(c.area_word(12), 1u);
    }
    {
        Command c(0x305, 2);
        c.row_b(3, {1, 2, 3}, 1, {});  // slot 1: attribute 2 of row 0
        const Outcome o = sp.run(c);
        ASSERT_EQ(o.confirm.status, 0u);
        EXPECT_EQ(c.value_word(c.area_word(0x20 + 12 + 8)), 640u);
        EXPECT_EQ(c.area_word(4), 2u);
    }
    {
        Command c(0x306, 3);
        c.row_b(3, {1}, 0, {4});  // key after 4
        const Outcome o = sp.run(c);
        ASSERT_EQ(o.confirm.status, 0u);
        EXPECT_EQ(c.value_word(c.area_word(0x20 + 8)), 5u);
    }
    {
        Command c(0x306, 4);
        c.row_b(3, {1}, 0, {6});  // after the last row
        EXPECT_EQ(sp.run(c).confirm.status, 0x10Au);
    }
}

TEST_F(Monci, CommandsFromSeveralThreadsAreSerialised) {
    Provider sp(lib);
    std::vector<Command> cmds;
    for (DWORD i = 0; i < 20; ++i) {
        cmds.emplace_back(0x300, i);
        cmds.back().attribute(3, 2, {1 + i % 6});
    }
    for (Command& c : cmds) EXPECT_EQ(sp.post(c), 0u);
    ASSERT_TRUE(sp.wait_answers(cmds.size()));
    const DWORD want[] = {640, 800, 1024, 1024, 1152, 1280};
    for (DWORD i = 0; i < cmds.size(); ++i)
        EXPECT_EQ(cmds[i].value_word(cmds[i].area_word(12)), want[i % 6]) << "command " << i;
}

TEST_F(Monci, OddArgumentsAtTheExports) {
    EXPECT_EQ(lib.invoke(nullptr), 0x202u) << "no block";
    // A key count without a key list, and a key without a value: no keys.
    EXPECT_EQ(IntValue(lib.get(1, 3, 2, 3, nullptr)), 640u);
    KeyWire k{1, 5, nullptr};
    EXPECT_EQ(IntValue(lib.get(1, 3, 2, 1, &k)), 640u);
    EXPECT_EQ(IntValue(lib.get_next(1, 3, 1, 1, &k)), 1u);
    EXPECT_EQ(lib.cancel(), 0u) << "no command in progress";
}

TEST_F(Monci, ComponentGroupThroughTheExports) {
    EXPECT_EQ(TextValue(lib.get(1, 1, 1, 0, nullptr)), "Halvex Computer Corporation");
    EXPECT_EQ(TextValue(lib.get(1, 1, 2, 0, nullptr)), "HVX 1705 Color Monitor");
    EXPECT_EQ(TextValue(lib.get(1, 1, 3, 0, nullptr)), "EDID Version 1.3");
    EXPECT_EQ(TextValue(lib.get(1, 1, 4, 0, nullptr)), "SN-0042");
    EXPECT_EQ(IntValue(lib.get(1, 1, 6, 0, nullptr)), 7u);
    EXPECT_EQ(lib.reserve(0, 0, 0, 0, nullptr, nullptr), 1u);
    EXPECT_EQ(lib.release(0, 0, 0, 0, nullptr, nullptr), 1u);
    EXPECT_EQ(lib.set(0, 0, 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(lib.reserve, lib.release) << "one routine, two names";
}

TEST_F(Monci, QueryInterfaceThroughTheExports) {
    BYTE out[64];
    DWORD len = sizeof out;
    ASSERT_EQ(lib.query_scalar("DesktopManagement\\Data\\1\\3\\2", nullptr, 2, out, &len), 0u);
    EXPECT_EQ(len, 34u);
    BYTE req[20] = {};
    const DWORD id = 0x01030203;  // horizontal resolution, row 3
    std::memcpy(req + 4, &id, 4);
    len = sizeof out;
    ASSERT_EQ(lib.query_scalar("", req, 0, out, &len), 0u);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(out[0] | out[1] << 8, 1024);
    len = 0;
    EXPECT_EQ(lib.query_table("DesktopManagement\\Data\\1\\3\\2", nullptr, 2, nullptr, &len), 0u);
    EXPECT_EQ(len, 6u * 16 + 15);
    EXPECT_EQ(lib.query_scalar(nullptr, req, 0, out, &len), 87u);
}

// Mode tables through CiGetAttribute1x, one library load per fixture.
TEST(MonciModes, TablesFromEdidFixtures) {
    for (const monci::test::EdidCase& c : monci::test::EdidCases()) {
        Serve(MakeRecord(c.edid));
        Library lib;
        ASSERT_TRUE(lib.load());
        for (DWORD r = 0; r < c.want.size(); ++r) {
            const monci::test::Want& w = c.want[r];
            const DWORD want[7] = {r + 1, w.h, w.v, w.refresh, monci::test::ScanCodeOf(w.scan), w.lo, w.hi};
            for (DWORD a = 1; a <= 7; ++a) {
                DWORD key = r + 1;
                KeyWire k{1, 5, &key};
                EXPECT_EQ(IntValue(lib.get(1, 3, a, 1, &k)), want[a - 1])
                    << c.name << " row " << r << " attribute " << a;
            }
        }
        DWORD beyond = static_cast<DWORD>(c.want.size()) + 1;
        KeyWire k{1, 5, &beyond};
        EXPECT_EQ(lib.get(1, 3, 1, 1, &k), nullptr) << c.name;
        lib.unload();
    }
}

// The display driver's modes, as the library should see them.
struct DriverList : monci::DriverModes {
    bool Mode(uint32_t n, monci::DisplayMode& out) override {
        DEVMODEA dm;
        std::memset(&dm, 0, sizeof dm);
        dm.dmSize = sizeof dm;
        if (!EnumDisplaySettingsA(nullptr, n, &dm)) return false;
        out = {dm.dmPelsWidth, dm.dmPelsHeight, dm.dmDisplayFrequency};
        return true;
    }
};

TEST(MonciModes, FallbackUsesTheDisplayModes) {
    Record bad = MakeRecord(GoodEdid());
    bad[132 + 127] ^= 0x55;  // checksum
    DriverList driver;
    const monci::ModeTable want = monci::BuildModeTable(hvx::ByteView(), driver);
    ASSERT_GT(monci::SupportedCount(want), 0u) << "the display driver lists modes";
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) Serve(bad); else ServeFailure(5);
        Library lib;
        ASSERT_TRUE(lib.load());
        const uint32_t rows = monci::SupportedCount(want);
        for (DWORD r = 0; r < rows; ++r) {
            DWORD key = r + 1;
            KeyWire k{1, 5, &key};
            EXPECT_EQ(IntValue(lib.get(1, 3, 2, 1, &k)), want[r].h) << "variant " << variant << " row " << r;
            EXPECT_EQ(IntValue(lib.get(1, 3, 3, 1, &k)), want[r].v) << "row " << r;
            EXPECT_EQ(IntValue(lib.get(1, 3, 4, 1, &k)), want[r].refresh) << "row " << r;
            EXPECT_EQ(IntValue(lib.get(1, 3, 6, 1, &k)), want[r].lowest) << "row " << r;
        }
        DWORD beyond = rows + 1;
        KeyWire k{1, 5, &beyond};
        EXPECT_EQ(lib.get(1, 3, 1, 1, &k), nullptr);
        if (variant == 1) {
            EXPECT_EQ(TextValue(lib.get(1, 1, 1, 0, nullptr)), "Unknown");
            EXPECT_EQ(IntValue(lib.get(1, 1, 6, 0, nullptr)), 2u);
        }
        lib.unload();
    }
}

// Points monci.dll's import of one function at another for the life of the
// object.
struct ImportPatch {
    void** slot = nullptr;
    void* old = nullptr;
    ImportPatch(HMODULE module, const char* dll, const char* name, void* replacement) {
        auto* base = reinterpret_cast<BYTE*>(module);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), dll) != 0) continue;
            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
                base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
            auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++addresses) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
                slot = reinterpret_cast<void**>(&addresses->u1.Function);
                DWORD was = 0;
                VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
                old = *slot;
                *slot = replacement;
                VirtualProtect(slot, sizeof *slot, was, &was);
                return;
            }
        }
    }
    ~ImportPatch() {
        if (!slot) return;
        DWORD was = 0;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
        *slot = old;
        VirtualProtect(slot, sizeof *slot, was, &was);
    }
};

std::vector<DWORD> g_devmode_sizes;
BOOL WINAPI SpyEnumDisplaySettings(LPCSTR device, DWORD n, DEVMODEA* dm) {
    g_devmode_sizes.push_back(dm->dmSize);
    return EnumDisplaySettingsA(device, n, dm);
}

// Windows 95 and NT 4.0 know the 148-byte DEVMODEA only.
TEST(MonciModes, DisplayModesAskedWithTheDevModeOfWindows95) {
    Record bad = MakeRecord(GoodEdid());
    bad[132 + 127] ^= 0x55;  // checksum: the display driver's modes are used
    Serve(bad);
    Library lib;
    ASSERT_TRUE(lib.load());
    g_devmode_sizes.clear();
    ImportPatch patch(lib.module, "user32.dll", "EnumDisplaySettingsA",
                      reinterpret_cast<void*>(&SpyEnumDisplaySettings));
    ASSERT_NE(patch.slot, nullptr) << "monci.dll imports EnumDisplaySettingsA";
    DWORD key = 1;
    KeyWire k{1, 5, &key};
    EXPECT_NE(lib.get(1, 3, 2, 1, &k), nullptr);
    ASSERT_FALSE(g_devmode_sizes.empty());
    for (size_t i = 0; i < g_devmode_sizes.size(); ++i) EXPECT_EQ(g_devmode_sizes[i], 148u) << "mode " << i;
}

// DmiEvent settings in HKLM\System\CurrentControlSet\Services\DmiEvent.
struct EventKey {
    HKEY key = nullptr;
    bool created = false;
    EventKey() {
        DWORD disp = 0;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\DmiEvent", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, &disp);
        created = disp == REG_CREATED_NEW_KEY;
    }
    void Put(const void* data, DWORD size, DWORD type = REG_BINARY) {
        RegSetValueExA(key, "6", 0, type, static_cast<const BYTE*>(data), size);
    }
    ~EventKey() {
        RegDeleteValueA(key, "6");
        RegCloseKey(key);
        if (created) RegDeleteKeyA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\DmiEvent");
    }
};

// The words, then zeros up to size bytes.
std::vector<BYTE> Padded(std::vector<BYTE> words, size_t size) {
    words.resize(size, 0);
    return words;
}

TEST_F(Monci, EventSettingsFromTheRegistry) {
    struct Row {
        const char* what;
        std::vector<BYTE> data;
        DWORD g109_1, g109_2, g126_3, g126_4;
    };
    const Row rows[] = {
        {"four words", {11, 0, 0, 0, 22, 0, 0, 0, 33, 0, 0, 0, 44, 0, 0, 0}, 11, 22, 11, 22},
        {"two words", {5, 0, 0, 0, 6, 0, 0, 0}, 5, 6, 5, 6},
        {"one word: defaults", {9, 0, 0, 0}, 0, 4, 2, 4},
        {"empty: defaults", {}, 0, 4, 2, 4},
        {"1024 bytes", Padded({7, 0, 0, 0, 8, 0, 0, 0}, 1024), 7, 8, 7, 8},
        {"1025 bytes: defaults", Padded({7, 0, 0, 0, 8, 0, 0, 0}, 1025), 0, 4, 2, 4},
    };
    EventKey ev;
    ASSERT_NE(ev.key, nullptr);
    for (const Row& r : rows) {
        ev.Put(r.data.data(), static_cast<DWORD>(r.data.size()));
        EXPECT_EQ(IntValue(Get(109, 1, 1)), r.g109_1) << r.what;
        EXPECT_EQ(IntValue(Get(109, 2, 1)), r.g109_2) << r.what;
        EXPECT_EQ(IntValue(Get(126, 3, 1)), r.g126_3) << r.what;
        EXPECT_EQ(IntValue(Get(126, 4, 1)), r.g126_4) << r.what;
        EXPECT_EQ(TextValue(Get(126, 2, 0)), "DMTF|ComponentID|001") << r.what;
    }
    RegDeleteValueA(ev.key, "6");
    EXPECT_EQ(IntValue(Get(109, 2, 1)), 4u) << "missing value";
}

// HVXHCI is loaded at the first request and released with the library.
TEST(MonciLife, HvxhciBoundOnFirstUseAndReleased) {
    Serve(MakeRecord(GoodEdid()));
    ASSERT_EQ(GetModuleHandleA("hvxhci.dll"), nullptr);
    Library lib;
    ASSERT_TRUE(lib.load());
    EXPECT_EQ(GetModuleHandleA("hvxhci.dll"), nullptr) << "not at load";
    EXPECT_EQ(TextValue(lib.get(1, 1, 4, 0, nullptr)), "SN-0042");
    EXPECT_NE(GetModuleHandleA("hvxhci.dll"), nullptr);
    lib.unload();
    EXPECT_EQ(GetModuleHandleA("hvxhci.dll"), nullptr) << "released at unload";
}

std::string BesideExe(const char* rel) {
    char exe[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string p(exe, n);
    return p.substr(0, p.find_last_of('\\') + 1) + rel;
}

TEST(MonciLife, HvxhciBindingRetriedWhileItFails) {
    Serve(MakeRecord(GoodEdid()));
    HMODULE noreq = LoadLibraryA(BesideExe("noreq\\hvxhci.dll").c_str());
    ASSERT_NE(noreq, nullptr);
    Library lib;
    ASSERT_TRUE(lib.load());
    EXPECT_EQ(TextValue(lib.get(1, 1, 1, 0, nullptr)), "Unknown") << "no request entry point";
    EXPECT_EQ(IntValue(lib.get(1, 1, 6, 0, nullptr)), 2u);
    FreeLibrary(noreq);
    EXPECT_EQ(GetModuleHandleA("hvxhci.dll"), nullptr) << "the failed binding holds nothing";
    EXPECT_EQ(TextValue(lib.get(1, 1, 1, 0, nullptr)), "Halvex Computer Corporation") << "bound at the retry";
    lib.unload();
}

TEST(MonciLife, CancelDuringACommand) {
    HANDLE inside = CreateEventA(nullptr, FALSE, FALSE, "HvxDmispGateInside");
    HANDLE open = CreateEventA(nullptr, TRUE, FALSE, "HvxDmispGateOpen");
    ASSERT_TRUE(inside && open);
    // The blocking HVXHCI, loaded first, is the one the library then finds.
    const std::string gate = BesideExe("gate\\hvxhci.dll");
    HMODULE gate_module = LoadLibraryA(gate.c_str());
    ASSERT_NE(gate_module, nullptr) << gate;
    {
        Library lib;
        ASSERT_TRUE(lib.load());
        Provider sp(lib);
        Command c(0x300, 5);
        c.attribute(1, 2);
        EXPECT_EQ(sp.post(c), 0u);
        ASSERT_EQ(WaitForSingleObject(inside, 10000), WAIT_OBJECT_0) << "request in progress";
        EXPECT_EQ(lib.cancel(), 0u);
        SetEvent(open);
        ASSERT_TRUE(sp.wait_answers(1));
        const Outcome cancelled = sp.answer(0);
        EXPECT_EQ(cancelled.confirm.signature, kSignature);
        EXPECT_EQ(cancelled.confirm.block, c.block());
        EXPECT_EQ(cancelled.confirm.status, 0x20Au);
        Command next(0x300, 6);
        next.attribute(1, 2);
        const Outcome o = sp.run(next);
        EXPECT_EQ(o.confirm.status, 0u) << "the flag ends with its command";
        EXPECT_EQ(next.value_string(next.area_word(12)), "Unknown");
        lib.unload();
    }
    FreeLibrary(gate_module);
    CloseHandle(inside);
    CloseHandle(open);
}

TEST(MonciLife, LoadCommandsUnloadManyTimes) {
    Serve(MakeRecord(GoodEdid()));
    int threads = -1;
    for (int i = 0; i < 40; ++i) {
        if (i == 1) threads = thread_count();  // after one cycle has warmed up the process
        Library lib;
        ASSERT_TRUE(lib.load()) << "cycle " << i;
        {
            Provider sp(lib);
            for (DWORD h = 0; h < 3; ++h) {
                Command c(0x300, h);
                c.attribute(3, 4, {h + 1});
                const Outcome o = sp.run(c);
                ASSERT_TRUE(o.answered) << "cycle " << i;
                ASSERT_EQ(o.confirm.status, 0u) << "cycle " << i;
            }
        }
        lib.unload();
        ASSERT_EQ(SettledWindows(), 0) << "window gone after unload, cycle " << i;
        ASSERT_TRUE(SettledUnload()) << "cycle " << i;
    }
    EXPECT_LE(SettledThreadCount(threads), threads) << "every command window thread ended";
}

TEST(MonciLife, QuickUnloadAfterLoad) {
    int threads = -1;
    for (int i = 0; i < 100; ++i) {
        if (i == 1) threads = thread_count();
        Library lib;
        ASSERT_TRUE(lib.load()) << "cycle " << i;
        lib.unload();
    }
    EXPECT_LE(SettledThreadCount(threads), threads);
    EXPECT_EQ(SettledWindows(), 0);
}

TEST(MonciLife, UnloadWithCommandsStillQueued) {
    Serve(MakeRecord(GoodEdid()));
    int threads = -1;
    for (int i = 0; i < 20; ++i) {
        if (i == 1) threads = thread_count();
        Library lib;
        ASSERT_TRUE(lib.load());
        Provider sp(lib);
        std::vector<Command> cmds;
        for (DWORD h = 0; h < 8; ++h) {
            cmds.emplace_back(0x300, h);
            cmds.back().attribute(1, 1 + h % 4);
        }
        for (Command& c : cmds) sp.post(c);
        lib.unload();  // whatever was not answered yet is dropped
        // A command running at the unload is still answered, before its
        // window goes: count once the window is gone, so that no answer of
        // this round reaches the next round's provider.
        EXPECT_EQ(SettledWindows(), 0) << "cycle " << i;
        EXPECT_LE(sp.answers(), cmds.size()) << "cycle " << i;
    }
    EXPECT_LE(SettledThreadCount(threads), threads);
    // And the library still works in this process afterwards.
    Library lib;
    ASSERT_TRUE(lib.load());
    Provider sp(lib);
    Command c(0x300, 1);
    c.attribute(1, 6);
    EXPECT_EQ(sp.run(c).confirm.status, 0u);
}

// The provider's FreeLibrary while another program holds a global hook,
// from the provider's thread and from inside a response callback (on the
// command window thread). Each case runs the stand-in provider (dmisp
// unload) in a process of its own, with a bound: a hang or a crash fails
// the case, not the run.
// The stand-in provider's own loads under the era check too (its exit code
// is then 125 with "era check:" lines on a breach).
#if HVX_MONCI_ERA_CHECK
constexpr char kDmispEra[] = "--era ";
#else
constexpr char kDmispEra[] = "";
#endif

struct ChildRun {
    DWORD exit_code = 0;
    bool ended = false;  // within the bound
    std::string output;
};

ChildRun RunChild(const std::string& command, DWORD timeout_ms) {
    ChildRun r;
    static int runs = 0;
    const std::string out_path = TempFile(("monci-child-" + std::to_string(++runs) + ".txt").c_str());
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        r.output = "cannot open " + out_path + ": error " + std::to_string(GetLastError());
        return r;
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::string line = command;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        r.output = "cannot start " + command + ": error " + std::to_string(GetLastError());
    } else {
        r.ended = WaitForSingleObject(pi.hProcess, timeout_ms) == WAIT_OBJECT_0;
        if (!r.ended) {
            TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, 5000);
        }
        GetExitCodeProcess(pi.hProcess, &r.exit_code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    if (FILE* f = std::fopen(out_path.c_str(), "rb")) {
        r.output.clear();
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.output.append(buf, n);
        std::fclose(f);
    }
    DeleteFileA(out_path.c_str());
    return r;
}

// Another program (hookhold) holding a global hook of one kind while it
// lives.
struct HookHolder {
    HANDLE process = nullptr;
    HANDLE held = nullptr;
    HANDLE release = nullptr;
    explicit HookHolder(const char* kind) {
        const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + kind;
        const std::string held_name = "HvxHookHeld-" + tag, release_name = "HvxHookRelease-" + tag;
        held = CreateEventA(nullptr, TRUE, FALSE, held_name.c_str());
        release = CreateEventA(nullptr, TRUE, FALSE, release_name.c_str());
        std::string line = "\"" + BesideExe("hookhold.exe") + "\" " + held_name + " " + release_name + " " + kind;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        CloseHandle(pi.hThread);
        process = pi.hProcess;
        HANDLE either[2] = {held, process};
        if (WaitForMultipleObjects(2, either, FALSE, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process, 99);
            CloseHandle(process);
            process = nullptr;
        }
    }
    bool holding() const { return process != nullptr; }
    ~HookHolder() {
        if (process) {
            SetEvent(release);
            if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 99);
            CloseHandle(process);
        }
        CloseHandle(held);
        CloseHandle(release);
    }
};

TEST(MonciLife, UnloadReturnsPromptlyWhateverHooksAreHeld) {
    Serve(MakeRecord(GoodEdid()));
    // what, hook kind held by another program (none: ""), dmisp's mode
    struct Row {
        const char* what;
        const char* hook;
        const char* mode;
    };
    const Row rows[] = {
        {"no hook, from the provider's thread", "", "unload"},
        {"no hook, from the response callback", "", "unload in-callback"},
        {"call-window-procedure hook, from the provider's thread", "callwndproc", "unload"},
        {"call-window-procedure hook, from the response callback", "callwndproc", "unload in-callback"},
        {"get-message hook, from the provider's thread", "getmessage", "unload"},
        {"window-creation (CBT) hook, from the response callback", "cbt", "unload in-callback"},
    };
    for (const Row& r : rows) {
        std::unique_ptr<HookHolder> hook;
        if (*r.hook) {
            hook = std::make_unique<HookHolder>(r.hook);
            ASSERT_TRUE(hook->holding()) << r.what << ": the other program could not set its hook";
        }
        const ChildRun run = RunChild("\"" + BesideExe("dmisp.exe") + "\" " + kDmispEra + r.mode, 20000);
        EXPECT_TRUE(run.ended) << r.what << ": the provider hung\n" << run.output;
        EXPECT_EQ(run.exit_code, 0u) << r.what << "\n" << run.output;
        EXPECT_NE(run.output.find("returned after"), std::string::npos) << r.what << "\n" << run.output;
    }
}

// A provider that ends its process with the library loaded, its command
// window thread started and another thread running: the detach at process
// end does nothing that waits or locks.
TEST(MonciLife, ProcessEndsWithTheLibraryLoaded) {
    Serve(MakeRecord(GoodEdid()));
    HookHolder hook("callwndproc");
    ASSERT_TRUE(hook.holding());
    const ChildRun run = RunChild("\"" + BesideExe("dmisp.exe") + "\" " + kDmispEra + "exit", 20000);
    EXPECT_TRUE(run.ended) << "the process did not end\n" << run.output;
    EXPECT_EQ(run.exit_code, 0u) << run.output;
}

// The blocking HVXHCI (gatehci), loaded first so that the library finds it:
// each request announces itself on `inside` and waits until `open` is set.
struct GatedHci {
    HANDLE inside = CreateEventA(nullptr, FALSE, FALSE, "HvxDmispGateInside");
    HANDLE open = CreateEventA(nullptr, TRUE, FALSE, "HvxDmispGateOpen");
    HMODULE module = LoadLibraryA(BesideExe("gate\\hvxhci.dll").c_str());
    bool ready() const { return inside && open && module; }
    bool entered() { return WaitForSingleObject(inside, 10000) == WAIT_OBJECT_0; }
    ~GatedHci() {
        SetEvent(open);
        if (module) FreeLibrary(module);
        CloseHandle(inside);
        CloseHandle(open);
    }
};

// A loaded library whose HVXHCI is the blocking one.
struct MonciGate : ::testing::Test {
    GatedHci gate;
    Library lib;
    void SetUp() override {
        Serve(MakeRecord(GoodEdid()));
        ASSERT_TRUE(gate.ready());
        ASSERT_TRUE(lib.load());
    }
};

std::string LibraryFile(HMODULE m) {
    char file[MAX_PATH];
    const DWORD n = GetModuleFileNameA(m, file, sizeof file);
    return std::string(file, n);
}

// A provider that frees the library with commands queued: FreeLibrary
// returns while the first still waits in HVXHCI, every queued command is
// answered in order, and the library goes once the window thread ends.
TEST_F(MonciGate, FreedWithCommandsQueuedAnswersThemThenGoes) {
    const std::string file = LibraryFile(lib.module);
    Provider sp(lib);
    std::vector<Command> cmds;
    for (DWORD h = 0; h < 5; ++h) {
        cmds.emplace_back(0x300, h);
        cmds.back().attribute(109, 1 + h % 4);
    }
    cmds[0].attribute(1, 2);  // the one that waits in HVXHCI
    ASSERT_EQ(sp.post(cmds[0]), 0u);
    ASSERT_TRUE(gate.entered());
    for (size_t i = 1; i < cmds.size(); ++i) ASSERT_EQ(sp.post(cmds[i]), 0u);
    lib.unload();
    EXPECT_EQ(sp.answers(), 0u) << "FreeLibrary returned with the first command still in HVXHCI";
    EXPECT_NE(GetModuleHandleA(file.c_str()), nullptr) << "held by the window thread";
    SetEvent(gate.open);
    ASSERT_TRUE(sp.wait_answers(cmds.size()));
    for (size_t i = 0; i < cmds.size(); ++i) {
        const Outcome o = sp.answer(i);
        EXPECT_EQ(o.confirm.block, cmds[i].block()) << "answer " << i << " in order";
        EXPECT_EQ(o.confirm.status, 0u) << "answer " << i;
    }
    EXPECT_EQ(cmds[0].value_string(cmds[0].area_word(12)), "Unknown");
    EXPECT_EQ(SettledWindows(), 0);
    EXPECT_TRUE(SettledUnload()) << "the library goes with the window thread";
}

// FreeLibrary and at once LoadLibrary while the window thread lives give
// back the same load: the same module, served by the same thread.
TEST_F(MonciGate, FreedAndLoadedAgainAtOnceIsTheSameLoad) {
    Command first(0x300, 1);
    first.attribute(1, 2);
    Command second(0x300, 2);
    second.attribute(109, 2);
    HMODULE was = lib.module;
    {
        Provider sp(lib);
        ASSERT_EQ(sp.post(first), 0u);
        ASSERT_TRUE(gate.entered());
        lib.unload();
    }
    Library again;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.module, was);
    Provider sp(again);  // answers of both come here
    ASSERT_EQ(sp.post(second), 0u);
    SetEvent(gate.open);
    ASSERT_TRUE(sp.wait_answers(2));
    EXPECT_EQ(sp.answer(0).confirm.block, first.block());
    EXPECT_EQ(sp.answer(1).confirm.block, second.block());
    EXPECT_EQ(sp.answer(1).confirm.status, 0u);
    EXPECT_EQ(sp.answer(0).callback_thread, sp.answer(1).callback_thread) << "one window thread";
    EXPECT_EQ(OurWindows(), 1);
}

// A lookup of a group that needs no HVXHCI answers while a command waits
// in HVXHCI: no lock is held across the request.
DWORD WINAPI LookUpEventWord(LPVOID lib) {
    const void* d = static_cast<Library*>(lib)->get(1, 109, 2, 0, nullptr);
    return d ? IntValue(d) : 0xdeadbeef;
}

TEST_F(MonciGate, LookupsOfOtherGroupsDoNotWaitForAMonitorRequest) {
    EventKey events;
    RegDeleteValueA(events.key, "6");  // no value: the defaults
    Provider sp(lib);
    Command c(0x300, 1);
    c.attribute(1, 1);
    ASSERT_EQ(sp.post(c), 0u);
    ASSERT_TRUE(gate.entered());
    HANDLE t = CreateThread(nullptr, 0, LookUpEventWord, &lib, 0, nullptr);
    ASSERT_NE(t, nullptr);
    const DWORD waited = WaitForSingleObject(t, 5000);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the group 109 lookup waited for the monitor request";
    SetEvent(gate.open);
    WaitForSingleObject(t, INFINITE);
    DWORD word = 0;
    GetExitCodeThread(t, &word);
    CloseHandle(t);
    EXPECT_EQ(word, 4u);
    EXPECT_TRUE(sp.wait_answers(1));
}

// What a validating user32 does with the wake masks and waits of the
// window thread, by replacing monci's imports.
int g_waits = 0, g_refused = 0, g_get_failures = 0;
DWORD WINAPI RefuseUnknownBits(DWORD n, const HANDLE* handles, BOOL all, DWORD ms, DWORD mask) {
    ++g_waits;
    if (mask & ~0xFFu) {
        ++g_refused;
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return MsgWaitForMultipleObjects(n, handles, all, ms, mask);
}
DWORD WINAPI EveryWaitFails(DWORD, const HANDLE*, BOOL, DWORD, DWORD) {
    ++g_waits;
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
}
UINT_PTR WINAPI NoTimer(HWND, UINT_PTR, UINT, TIMERPROC) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}
BOOL WINAPI GetFailsAtFirst(LPMSG msg, HWND w, UINT lo, UINT hi) {
    if (g_get_failures < 5) {
        ++g_get_failures;
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return GetMessageA(msg, w, lo, hi);
}

TEST(MonciWake, CommandsQueuedAndAnsweredOnTheWindowThreadWhateverTheWaitsDo) {
    Serve(MakeRecord(GoodEdid()));
    struct Row {
        const char* what;
        void* wait;       // for MsgWaitForMultipleObjects, or null
        bool timer;       // SetTimer works
        bool get_fails;   // GetMessageA fails five times first
    };
    const Row rows[] = {
        {"no timer, waits by a user32 that refuses unknown wake-mask bits",
         reinterpret_cast<void*>(&RefuseUnknownBits), false, false},
        {"no timer, every wait fails", reinterpret_cast<void*>(&EveryWaitFails), false, false},
        {"GetMessageA fails at first", nullptr, true, true},
        {"the timer, waits by a user32 that refuses unknown wake-mask bits",
         reinterpret_cast<void*>(&RefuseUnknownBits), true, false},
    };
    for (const Row& r : rows) {
        g_waits = g_refused = g_get_failures = 0;
        Library lib;
        ASSERT_TRUE(lib.load()) << r.what;
        {
            std::unique_ptr<ImportPatch> wait, timer, get;
            if (r.wait)
                wait = std::make_unique<ImportPatch>(lib.module, "user32.dll", "MsgWaitForMultipleObjects", r.wait);
            if (!r.timer)
                timer = std::make_unique<ImportPatch>(lib.module, "user32.dll", "SetTimer",
                                                      reinterpret_cast<void*>(&NoTimer));
            if (r.get_fails)
                get = std::make_unique<ImportPatch>(lib.module, "user32.dll", "GetMessageA",
                                                    reinterpret_cast<void*>(&GetFailsAtFirst));
            ASSERT_TRUE((!wait || wait->slot) && (!timer || timer->slot) && (!get || get->slot)) << r.what;
            Provider sp(lib);
            DWORD window_thread = 0;
            for (DWORD h = 0; h < 3; ++h) {
                Command c(0x300, h);
                c.attribute(3, 2, {h + 1});
                const Outcome o = sp.run(c);
                ASSERT_TRUE(o.answered) << r.what << ", command " << h;
                EXPECT_EQ(o.invoke_result, 0u) << r.what << ": queued";
                EXPECT_NE(o.callback_thread, o.invoking_thread) << r.what;
                if (h == 0) window_thread = o.callback_thread;
                EXPECT_EQ(o.callback_thread, window_thread) << r.what << ": one window thread";
                Sleep(20);  // the thread waits between commands
            }
            // The thread still ends when it has nothing to do.
            EXPECT_EQ(SettledWindows(), 0) << r.what;
            if (!r.timer) {
                EXPECT_GT(g_waits, 0) << r.what << ": the thread waited through the replacement";
            }
            EXPECT_EQ(g_refused, 0) << r.what << ": a wake mask the era does not know";
            if (r.get_fails) {
                EXPECT_EQ(g_get_failures, 5) << r.what;
            }
        }
        lib.unload();
    }
}

// A command handed over from inside a response callback, on the thread
// that runs the callback, waits until the command in progress is done:
// on the window thread, and on the provider's own thread when no window
// can be made.
struct Nesting {
    Library* lib = nullptr;
    Command* second = nullptr;
    DWORD inner_result = 0xdeadbeef;
    Confirm first_after{};  // the first command's record after the inner DmiCiInvoke
    bool first_done = false;
    bool second_after_first = false;
    Confirm second_seen{};
    DWORD first_thread = 0, second_thread = 0;
    HANDLE done = nullptr;
};
Nesting g_nest;
void WINAPI FirstAnswer(void* confirm) {
    g_nest.inner_result = g_nest.lib->invoke(g_nest.second->block());
    std::memcpy(&g_nest.first_after, confirm, sizeof g_nest.first_after);
    g_nest.first_thread = GetCurrentThreadId();
    g_nest.first_done = true;
}
void WINAPI SecondAnswer(void* confirm) {
    g_nest.second_after_first = g_nest.first_done;
    std::memcpy(&g_nest.second_seen, confirm, sizeof g_nest.second_seen);
    g_nest.second_thread = GetCurrentThreadId();
    SetEvent(g_nest.done);
}
HWND WINAPI NoWindow(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

TEST(MonciLife, ACommandFromInsideACallbackWaitsForTheOneInProgress) {
    Serve(MakeRecord(GoodEdid()));
    for (const bool window : {true, false}) {
        const char* what = window ? "window thread" : "provider's thread (no window)";
        Library lib;
        ASSERT_TRUE(lib.load()) << what;
        {
            std::unique_ptr<ImportPatch> refuse;
            if (!window)
                refuse = std::make_unique<ImportPatch>(lib.module, "user32.dll", "CreateWindowExA",
                                                       reinterpret_cast<void*>(&NoWindow));
            Command first(0x300, 1), second(0x300, 2);
            first.attribute(3, 2, {1});
            second.attribute(1, 6);
            first.block()->callback = FirstAnswer;
            second.block()->callback = SecondAnswer;
            g_nest = Nesting{};
            g_nest.lib = &lib;
            g_nest.second = &second;
            g_nest.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            EXPECT_EQ(lib.invoke(first.block()), 0u) << what;
            ASSERT_EQ(WaitForSingleObject(g_nest.done, 10000), WAIT_OBJECT_0) << what;
            CloseHandle(g_nest.done);
            EXPECT_EQ(g_nest.inner_result, 0u) << what << ": queued";
            EXPECT_EQ(g_nest.first_after.block, first.block()) << what << ": the record was not replaced";
            EXPECT_EQ(g_nest.first_after.status, 0u) << what;
            EXPECT_TRUE(g_nest.second_after_first) << what << ": ran after the first command's callback";
            EXPECT_EQ(g_nest.second_seen.block, second.block()) << what;
            EXPECT_EQ(g_nest.second_seen.status, 0u) << what;
            EXPECT_EQ(g_nest.first_thread, g_nest.second_thread) << what;
            if (window) {
                EXPECT_NE(g_nest.first_thread, GetCurrentThreadId()) << what;
            } else {
                EXPECT_EQ(g_nest.first_thread, GetCurrentThreadId()) << what;
            }
            EXPECT_EQ(SettledWindows(), 0) << what;
        }
        lib.unload();
    }
}

}  // namespace
