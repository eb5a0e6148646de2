#include "provider.h"

#include <tlhelp32.h>

#include <cstring>

namespace dmisp {
namespace {

constexpr size_t kBlockRegion = 0x200;
constexpr size_t kEntryAt = 0x80;
constexpr size_t kKeysAt = 0xA0;
constexpr size_t kKeyValuesAt = 0x100;
constexpr size_t kNewValueAt = 0x180;
constexpr size_t kAreaSize = 0x100;
constexpr size_t kAreaListAt = 0x20;
constexpr size_t kAreaValuesAt = 0x80;
constexpr DWORD kTypeInteger = 5;

DWORD rd(const BYTE* p) {
    return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}
void wr(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
}

Provider* g_provider = nullptr;

struct InvokeJob {
    Library* lib;
    void* block;
    DWORD result;
};

DWORD WINAPI invoke_thread(LPVOID p) {
    auto* job = static_cast<InvokeJob*>(p);
    job->result = job->lib->invoke(job->block);
    return 0;
}

}  // namespace

Command::Command(DWORD code, DWORD handle, DWORD buffer_length)
    : mem_(kBlockRegion, 0), area_(kAreaSize, 0), buffer_(buffer_length + 2 * kGuard, 0xEE),
      length_(buffer_length) {
    CommandBlock* b = block();
    b->command = code;
    b->handle = handle;
    b->request_area = area_.data();
    b->entry_offset = kEntryAt;
    b->buffer_length = buffer_length;
    b->buffer = buffer();
    b->component = 1;
}

void Command::put_keys(std::vector<BYTE>& owner, size_t list_off, size_t values_off,
                       const std::vector<DWORD>& vals) {
    for (size_t i = 0; i < vals.size(); ++i) {
        KeyEntry k{static_cast<DWORD>(i + 1), kTypeInteger, static_cast<DWORD>(values_off + 4 * i)};
        std::memcpy(owner.data() + list_off + sizeof(KeyEntry) * i, &k, sizeof k);
        wr(owner.data() + values_off + 4 * i, vals[i]);
    }
}

Command& Command::attribute(DWORD group, DWORD attr, const std::vector<DWORD>& key_values) {
    AttributeRequest r{group, static_cast<DWORD>(key_values.size()), kKeysAt, attr, kNewValueAt};
    std::memcpy(mem_.data() + kEntryAt, &r, sizeof r);
    put_keys(mem_, kKeysAt, kKeyValuesAt, key_values);
    wr(mem_.data() + kNewValueAt, 0x1234);
    return *this;
}

Command& Command::row_a(DWORD group, DWORD attr, const std::vector<DWORD>& area_keys, DWORD block_keys) {
    block()->key_count = block_keys;
    wr(buffer() + 0, group);
    wr(buffer() + 4, attr);
    wr(buffer() + 12, 0xdeadbeef);
    wr(area_.data() + 4, static_cast<DWORD>(area_keys.size()));
    wr(area_.data() + 8, kAreaListAt);
    put_keys(area_, kAreaListAt, kAreaValuesAt, area_keys);
    return *this;
}

Command& Command::row_b(DWORD group, const std::vector<DWORD>& slot_attrs, DWORD filled,
                        const std::vector<DWORD>& block_keys) {
    CommandBlock* b = block();
    b->group = group;
    b->key_count = static_cast<DWORD>(slot_attrs.size());
    b->key_list = kKeysAt;
    put_keys(mem_, kKeysAt, kKeyValuesAt, block_keys);
    b->key_count = static_cast<DWORD>(slot_attrs.size());
    wr(area_.data() + 4, filled);
    wr(area_.data() + 8, kAreaListAt);
    for (size_t i = 0; i < slot_attrs.size(); ++i) {
        wr(area_.data() + kAreaListAt + sizeof(KeyEntry) * i, slot_attrs[i]);
        wr(area_.data() + kAreaListAt + sizeof(KeyEntry) * i + 8, 0xdeadbeef);
    }
    return *this;
}

Command& Command::index(DWORD i) {
    block()->index = i;
    return *this;
}

DWORD Command::area_word(size_t off) const { return off + 4 <= area_.size() ? rd(area_.data() + off) : 0; }
DWORD Command::buffer_word(size_t off) const {
    return off + 4 <= length_ ? rd(buffer_.data() + kGuard + off) : 0;
}

DWORD Command::end_offset(DWORD size) const {
    const BYTE* at = buffer_.data() + kGuard + length_ - size;
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(at) - reinterpret_cast<uintptr_t>(area_.data()));
}

DWORD Command::value_word(DWORD offset_from_area) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(area_.data()) + offset_from_area;
    const uintptr_t lo = reinterpret_cast<uintptr_t>(buffer_.data() + kGuard);
    if (at < lo || at + 4 > lo + length_) return 0xdeadbeef;
    return rd(reinterpret_cast<const BYTE*>(at));
}

std::string Command::value_string(DWORD offset_from_area) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(area_.data()) + offset_from_area;
    const uintptr_t lo = reinterpret_cast<uintptr_t>(buffer_.data() + kGuard);
    if (at < lo || at + 4 > lo + length_) return "<outside the buffer>";
    const DWORD n = rd(reinterpret_cast<const BYTE*>(at));
    if (at + 4 + n > lo + length_) return "<string runs past the buffer>";
    return std::string(reinterpret_cast<const char*>(at + 4), n);
}

bool Command::guards_intact() const {
    for (size_t i = 0; i < kGuard; ++i)
        if (buffer_[i] != 0xEE || buffer_[kGuard + length_ + i] != 0xEE) return false;
    return true;
}

std::string default_library_path() {
    char dist[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("HVX_DIST", dist, sizeof dist);
    if (n == 0 || n >= sizeof dist) return "monci.dll";
    std::string p(dist, n);
    if (!p.empty() && p[0] == '/') {
        for (char& c : p)
            if (c == '/') c = '\\';
        p = "Z:" + p;
    }
    return p + "\\monci.dll";
}

int thread_count() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}

void (*Library::after_load)(HMODULE) = nullptr;

bool Library::load(const std::string& path) {
    unload();
    module = LoadLibraryA((path.empty() ? default_library_path() : path).c_str());
    if (!module) return false;
    if (after_load) after_load(module);
    auto sym = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
    invoke = reinterpret_cast<Invoke>(sym("DmiCiInvoke"));
    cancel = reinterpret_cast<Cancel>(sym("DmiCiCancel"));
    get = reinterpret_cast<Get>(sym("CiGetAttribute1x"));
    get_next = reinterpret_cast<Get>(sym("CiGetNextAttribute1x"));
    reserve = reinterpret_cast<Six>(sym("CiReserveAttribute1x"));
    release = reinterpret_cast<Six>(sym("CiReleaseAttribute1x"));
    set = reinterpret_cast<Six>(sym("CiSetAttribute1x"));
    query_scalar = reinterpret_cast<Query>(sym("DM_QueryScalar"));
    query_table = reinterpret_cast<Query>(sym("DM_QueryTable"));
    return invoke && cancel && get && get_next && reserve && release && set && query_scalar && query_table;
}

void Library::unload() {
    if (module) FreeLibrary(module);
    module = nullptr;
    invoke = nullptr;
    cancel = nullptr;
    get = get_next = nullptr;
    reserve = release = set = nullptr;
    query_scalar = query_table = nullptr;
}

Provider::Provider(Library& lib) : lib_(lib) {
    InitializeCriticalSection(&lock_);
    answered_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    g_provider = this;
}

Provider::~Provider() {
    if (g_provider == this) g_provider = nullptr;
    CloseHandle(answered_);
    DeleteCriticalSection(&lock_);
}

void WINAPI Provider::on_response(void* confirm) {
    Provider* p = g_provider;
    if (!p) return;
    Outcome o;
    o.answered = true;
    std::memcpy(&o.confirm, confirm, sizeof o.confirm);
    o.callback_thread = GetCurrentThreadId();
    EnterCriticalSection(&p->lock_);
    p->seen_.push_back(o);
    LeaveCriticalSection(&p->lock_);
    SetEvent(p->answered_);
}

size_t Provider::answers() const {
    EnterCriticalSection(&lock_);
    const size_t n = seen_.size();
    LeaveCriticalSection(&lock_);
    return n;
}

Outcome Provider::answer(size_t i) const {
    Outcome o;
    EnterCriticalSection(&lock_);
    if (i < seen_.size()) o = seen_[i];
    LeaveCriticalSection(&lock_);
    return o;
}

bool Provider::wait_answers(size_t n, DWORD timeout_ms) {
    const DWORD start = GetTickCount();
    while (answers() < n) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeout_ms) return false;
        WaitForSingleObject(answered_, timeout_ms - spent);
    }
    return true;
}

DWORD Provider::post(Command& c) {
    c.block()->callback = &Provider::on_response;
    InvokeJob job{&lib_, c.block(), 0xdeadbeef};
    HANDLE t = CreateThread(nullptr, 0, invoke_thread, &job, 0, nullptr);
    if (!t) return 0xdeadbeef;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    return job.result;
}

Outcome Provider::run(Command& c, DWORD timeout_ms) {
    const size_t before = answers();
    c.block()->callback = &Provider::on_response;
    InvokeJob job{&lib_, c.block(), 0xdeadbeef};
    DWORD tid = 0;
    HANDLE t = CreateThread(nullptr, 0, invoke_thread, &job, 0, &tid);
    Outcome o;
    if (!t) return o;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    const bool came = wait_answers(before + 1, timeout_ms);
    if (came) {
        EnterCriticalSection(&lock_);
        o = seen_[before];
        LeaveCriticalSection(&lock_);
    }
    o.invoke_result = job.result;
    o.invoking_thread = tid;
    return o;
}

}  // namespace dmisp
