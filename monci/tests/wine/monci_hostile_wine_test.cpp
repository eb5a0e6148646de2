// monci.dll under Wine with careless and hostile service providers: blocks
// with wild pointers and offsets (each case in a process of its own, so a
// crash fails that case and not the run), and eight threads of commands,
// queries and direct lookups at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "descriptors.h"
#include "edid_fixtures.h"
#include "provider.h"

namespace {

using namespace dmisp;

constexpr DWORD kBufferTooSmall = 0x200;
constexpr DWORD kIllFormed = 0x201;
constexpr char kCaseVariable[] = "HVX_MONCI_WILD_CASE";

void ServeGoodMonitor() {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    const std::string path = std::string(dir) + "monci-hostile.fix";
    const std::string text = monci::test::FixtureText(monci::test::MakeRecord(monci::test::GoodEdid()));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    SetEnvironmentVariableA("HVXHCI_FIXTURE", path.c_str());
}

void Put(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

using monci::test::IntValue;
using monci::test::KeyWire;
using monci::test::TextValue;

// The provider's memory around a command: the block region, the request
// area and the data buffer with its guards, as they were before.
struct Snapshot {
    std::vector<BYTE> block, area, buffer;
    explicit Snapshot(Command& c)
        : block(reinterpret_cast<BYTE*>(c.block()), reinterpret_cast<BYTE*>(c.block()) + 0x200),
          area(c.area(), c.area() + 0x100), buffer(c.buffer(), c.buffer() + c.buffer_length()) {}
    bool same(Command& c) const { return Snapshot(c).block == block && Snapshot(c).area == area &&
                                         Snapshot(c).buffer == buffer && c.guards_intact(); }
};

// One wild block: what it is, how it is spoilt, what DmiCiInvoke answers.
struct WildCase {
    const char* what;
    DWORD code;
    void (*spoil)(Command&);
    DWORD status;
};

BYTE* NoMemory(DWORD addr) { return reinterpret_cast<BYTE*>(static_cast<uintptr_t>(addr)); }

// A page that was there and is gone, and one that can only be read.
BYTE* FreedPage() {
    void* p = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    VirtualFree(p, 0, MEM_RELEASE);
    return static_cast<BYTE*>(p);
}
BYTE* ReadOnlyPage() {
    void* p = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READONLY);
    return static_cast<BYTE*>(p);
}

// A page in front of a guard page (as a thread's stack or a guarded heap
// region has one): back bytes before the guard.
BYTE* g_guard = nullptr;
BYTE* BeforeAGuardPage(size_t back) {
    auto* p = static_cast<BYTE*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD was = 0;
    VirtualProtect(p + 4096, 4096, PAGE_READWRITE | PAGE_GUARD, &was);
    g_guard = p + 4096;
    return p + 4096 - back;
}

const WildCase kWild[] = {
    {"area at 0x1000", 0x300, [](Command& c) { c.block()->request_area = NoMemory(0x1000); }, kIllFormed},
    {"buffer at 0x2000", 0x300, [](Command& c) { c.block()->buffer = NoMemory(0x2000); }, kBufferTooSmall},
    {"buffer freed", 0x300, [](Command& c) { c.block()->buffer = FreedPage(); }, kBufferTooSmall},
    {"buffer read-only", 0x300, [](Command& c) { c.block()->buffer = ReadOnlyPage(); }, kBufferTooSmall},
    {"buffer reaching a guard page", 0x300, [](Command& c) { c.block()->buffer = BeforeAGuardPage(32); },
     kBufferTooSmall},
    {"request area reaching a guard page", 0x300,
     [](Command& c) {
         BYTE* area = BeforeAGuardPage(8);
         std::memcpy(area, c.area(), 8);
         c.block()->request_area = area;
     },
     kIllFormed},
    {"buffer length 0xFFFFFFFF for 64 bytes", 0x300, [](Command& c) { c.block()->buffer_length = 0xFFFFFFFF; },
     kBufferTooSmall},
    {"request entry offset near 2^31", 0x300, [](Command& c) { c.block()->entry_offset = 0x7FFFFFF0; },
     kIllFormed},
    {"key list offset 2^31", 0x300,
     [](Command& c) { Put(reinterpret_cast<BYTE*>(c.block()) + 0x80 + 8, 0x80000000); }, kIllFormed},
    {"key value offset near 2^31", 0x300,
     [](Command& c) { Put(reinterpret_cast<BYTE*>(c.block()) + 0xA0 + 8, 0x7FFFFF00); }, kIllFormed},
    {"index wraps the area entry", 0x300, [](Command& c) { c.block()->index = 0x0FFFFFFF; }, kIllFormed},
    {"form A: descriptor list 2^31", 0x304, [](Command& c) { Put(c.area() + 8, 0x80000000); }, kIllFormed},
    {"form B: slot number wraps", 0x305,
     [](Command& c) {
         c.block()->key_count = 0xFFFFFFFF;
         Put(c.area() + 4, 0x15555556);
     },
     kIllFormed},
    {"form B: block key list near 2^31", 0x306, [](Command& c) { c.block()->key_list = 0x7FFFFFF0; }, kIllFormed},
};
constexpr int kBlockAt0x10 = 100;  // the block itself is wild
constexpr int kCallbackAt0x3000 = 101;

std::atomic<int> g_wild_answers{0};
void WINAPI count_answer(void*) { ++g_wild_answers; }

std::string CaseName(int n) {
    if (n == kBlockAt0x10) return "block at 0x10";
    if (n == kCallbackAt0x3000) return "callback at 0x3000";
    return kWild[n].what;
}

// The child's side: one wild block, refused with its status and never
// answered; then the provider and the library go on working.
LONG WINAPI EndWithTheException(EXCEPTION_POINTERS* e) {
    // A crash anywhere in the child (the window thread included) ends it
    // at once with the exception's code, without a debugger.
    TerminateProcess(GetCurrentProcess(), e->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

TEST(MonciWildChild, DISABLED_OneCase) {
    SetUnhandledExceptionFilter(EndWithTheException);
    char value[16] = {};
    ASSERT_GT(GetEnvironmentVariableA(kCaseVariable, value, sizeof value), 0u);
    const int n = std::atoi(value);
    Library lib;
    ASSERT_TRUE(lib.load());
    Provider sp(lib);
    if (n == kBlockAt0x10) {
        EXPECT_EQ(lib.invoke(NoMemory(0x10)), kIllFormed);
    } else if (n == kCallbackAt0x3000) {
        Command c(0x300, 7, 64);
        c.attribute(3, 2, {1});
        c.block()->callback = reinterpret_cast<void(WINAPI*)(void*)>(0x3000);
        const Snapshot before(c);
        EXPECT_EQ(lib.invoke(c.block()), kIllFormed);
        Sleep(200);
        EXPECT_TRUE(before.same(c)) << "the provider's memory changed";
    } else {
        const WildCase& w = kWild[n];
        Command c(w.code, 7, 64);
        if (w.code == 0x300) c.attribute(3, 2, {1});
        if (w.code == 0x304) c.row_a(3, 2, {1}, 1);
        if (w.code >= 0x305) c.row_b(3, {1, 2}, 1, {1, 1});
        w.spoil(c);
        c.block()->callback = count_answer;
        const Snapshot before(c);
        EXPECT_EQ(lib.invoke(c.block()), w.status) << "refused by DmiCiInvoke";
        Sleep(200);
        EXPECT_EQ(g_wild_answers.load(), 0) << "a refused block is never answered";
        EXPECT_TRUE(before.same(c)) << "the provider's memory changed";
        if (g_guard) {
            MEMORY_BASIC_INFORMATION mbi = {};
            VirtualQuery(g_guard, &mbi, sizeof mbi);
            EXPECT_TRUE(mbi.Protect & PAGE_GUARD) << "the guard page keeps its guard";
        }
    }
    // The window thread and the library are still there.
    Command good(0x300, 8);
    good.attribute(3, 2, {2});
    const Outcome o = sp.run(good);
    ASSERT_TRUE(o.answered);
    EXPECT_EQ(o.confirm.status, 0u);
    EXPECT_EQ(good.value_word(good.area_word(12)), 800u);
    lib.unload();
}

TEST(MonciWild, EachBlockRefusedInAProcessOfItsOwn) {
    ServeGoodMonitor();
    char exe[MAX_PATH];
    const DWORD len = GetModuleFileNameA(nullptr, exe, sizeof exe);
    ASSERT_GT(len, 0u);
    std::vector<int> cases = {kBlockAt0x10, kCallbackAt0x3000};
    for (int i = 0; i < static_cast<int>(sizeof kWild / sizeof kWild[0]); ++i) cases.push_back(i);
    for (int n : cases) {
        SetEnvironmentVariableA(kCaseVariable, std::to_string(n).c_str());
        std::string line = std::string("\"") + exe +
                           "\" --gtest_filter=MonciWildChild.DISABLED_OneCase --gtest_also_run_disabled_tests";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessA(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << CaseName(n);
        const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0xdeadbeef;
        if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 0xdead);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_EQ(waited, WAIT_OBJECT_0) << CaseName(n) << ": hangs";
        EXPECT_EQ(code, 0u) << CaseName(n) << ": exit code 0x" << std::hex << code;
    }
    SetEnvironmentVariableA(kCaseVariable, nullptr);
}

// Eight threads: four hand get commands to DmiCiInvoke and wait for each
// answer, four call DM_QueryScalar, DM_QueryTable, CiGetAttribute1x and
// CiGetNextAttribute1x directly. Every answer is checked.
struct Waiter {
    std::atomic<void*> block{nullptr};
    HANDLE answered = nullptr;
    DWORD status = 0;
};
Waiter g_waiters[4];

void WINAPI OnConfirm(void* confirm) {
    Confirm c;
    std::memcpy(&c, confirm, sizeof c);
    for (Waiter& w : g_waiters)
        if (w.block.load() == c.block) {
            w.status = c.status;
            SetEvent(w.answered);
        }
}

// The good monitor's sorted widths and its group 1 texts.
constexpr DWORD kWidth[] = {640, 800, 1024, 1024, 1152, 1280};
const char* const kTexts[] = {"Halvex Computer Corporation", "HVX 1705 Color Monitor", "EDID Version 1.3",
                              "SN-0042"};

struct Mixed {
    Library* lib;
    int index;
    int wrong = 0;
    int done = 0;
};

DWORD WINAPI CommandThread(LPVOID arg) {
    auto* m = static_cast<Mixed*>(arg);
    Waiter& w = g_waiters[m->index];
    for (int i = 0; i < 150; ++i, ++m->done) {
        const int k = (i + m->index) % 10;
        Command c(0x300, static_cast<DWORD>(i));
        if (k < 6) c.attribute(3, 2, {static_cast<DWORD>(k + 1)}); else c.attribute(1, static_cast<DWORD>(k - 5));
        c.block()->callback = OnConfirm;
        w.block.store(c.block());
        const DWORD r = m->lib->invoke(c.block());
        const bool came = r == 0 && WaitForSingleObject(w.answered, 10000) == WAIT_OBJECT_0;
        w.block.store(nullptr);
        if (!came || w.status != 0) {
            ++m->wrong;
            continue;
        }
        const bool right = k < 6 ? c.value_word(c.area_word(12)) == kWidth[k]
                                 : c.value_string(c.area_word(12)) == kTexts[k - 6];
        if (!right) ++m->wrong;
    }
    return 0;
}

DWORD WINAPI QueryThread(LPVOID arg) {
    auto* m = static_cast<Mixed*>(arg);
    Library& lib = *m->lib;
    for (int i = 0; i < 1000; ++i) {
        const DWORD k = static_cast<DWORD>((i + m->index) % 6);
        bool right = true;
        // DM_QueryScalar: the width of row k + 1.
        BYTE req[20] = {}, out[64] = {};
        const DWORD id = 0x01030200 | (k + 1);
        std::memcpy(req + 4, &id, 4);
        DWORD len = sizeof out;
        right &= lib.query_scalar("", req, 0, out, &len) == 0 && len == 4 &&
                 (out[0] | out[1] << 8) == static_cast<int>(kWidth[k]);
        // DM_QueryTable: a text and a width.
        BYTE table[4 + 32] = {};
        const DWORD count = 2, text_id = 0x01010001 | ((k % 4 + 1) << 8), width_id = 0x01030201;
        std::memcpy(table, &count, 4);
        std::memcpy(table + 4, &text_id, 4);
        std::memcpy(table + 20, &width_id, 4);
        len = sizeof out;
        const std::string want = kTexts[k % 4];
        right &= lib.query_table(nullptr, table, 0, out, &len) == 0 && len == want.size() + 5 &&
                 std::string(reinterpret_cast<char*>(out)) == want && out[want.size() + 1] == (640 & 0xFF);
        // The routines themselves; each thread's answer is its own.
        DWORD key = k + 1;
        KeyWire kw{1, 5, &key};
        right &= IntValue(lib.get(1, 3, 2, 1, &kw)) == kWidth[k];
        const void* text = lib.get(1, 1, k % 4 + 1, 0, nullptr);
        key = k % 5;
        const void* next = lib.get_next(1, 3, 1, 1, &kw);
        // Both still hold: get and get-next answer in storage of their own.
        right &= IntValue(next) == k % 5 + 1 && TextValue(text) == want;
        if (!right) ++m->wrong;
        ++m->done;
    }
    return 0;
}

TEST(MonciThreads, CommandsAndQueriesAtOnceAnswerRight) {
    ServeGoodMonitor();
    Library lib;
    ASSERT_TRUE(lib.load());
    for (Waiter& w : g_waiters) w.answered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    Mixed commands[4], queries[4];
    HANDLE threads[8];
    for (int i = 0; i < 4; ++i) {
        commands[i] = Mixed{&lib, i};
        queries[i] = Mixed{&lib, i};
        threads[2 * i] = CreateThread(nullptr, 0, CommandThread, &commands[i], 0, nullptr);
        threads[2 * i + 1] = CreateThread(nullptr, 0, QueryThread, &queries[i], 0, nullptr);
        ASSERT_TRUE(threads[2 * i] && threads[2 * i + 1]);
    }
    ASSERT_EQ(WaitForMultipleObjects(8, threads, TRUE, 300000), WAIT_OBJECT_0);
    for (HANDLE t : threads) CloseHandle(t);
    for (Waiter& w : g_waiters) CloseHandle(w.answered);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(commands[i].done, 150) << "command thread " << i;
        EXPECT_EQ(commands[i].wrong, 0) << "command thread " << i;
        EXPECT_EQ(queries[i].done, 1000) << "query thread " << i;
        EXPECT_EQ(queries[i].wrong, 0) << "query thread " << i;
    }
    lib.unload();
}

}  // namespace
