// Stand-in DMI service provider: loads the monitor instrumentation, builds
// DMI 2.0 management command blocks in its own memory, hands them to
// DmiCiInvoke from a thread of its own and waits for each response
// callback.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dmisp {

#pragma pack(push, 1)
// The part of the management command block the instrumentation reads.
struct CommandBlock {
    DWORD level;             // 0
    DWORD command;           // 4
    DWORD reserved8[2];      // 8
    DWORD handle;            // 16
    DWORD reserved20[3];     // 20
    BYTE* request_area;      // 32
    DWORD reserved36;        // 36
    DWORD index;             // 40: request index of a get
    DWORD reserved44;        // 44
    DWORD entry_offset;      // 48: attribute request entry, from the block
    DWORD buffer_length;     // 52
    BYTE* buffer;            // 56
    void(WINAPI* callback)(void*);  // 60
    DWORD component;         // 64
    DWORD group;             // 68: row commands
    DWORD key_count;         // 72: row commands
    DWORD key_list;          // 76: row commands, from the block
};
struct AttributeRequest {
    DWORD group;
    DWORD key_count;
    DWORD key_list;   // from the block
    DWORD attribute;
    DWORD new_value;  // from the block
};
struct KeyEntry {
    DWORD id;
    DWORD type;
    DWORD offset;  // of the value, from the list's owner
};
#pragma pack(pop)
static_assert(sizeof(CommandBlock) == 80, "command block layout");

struct Confirm {
    DWORD signature;
    void* block;
    DWORD status;
};
inline constexpr DWORD kSignature = 0x444D4931;

// One command and everything it points at, in the provider's memory.
class Command {
public:
    explicit Command(DWORD code, DWORD handle = 1, DWORD buffer_length = 256);

    // Commands 0x300..0x303: one attribute, keys of type integer with IDs
    // 1, 2, ... holding key_values.
    Command& attribute(DWORD group, DWORD attr, const std::vector<DWORD>& key_values = {});
    // Row read form A: group and attribute in the data buffer, keys in the
    // request area; block_keys goes to the block's key count.
    Command& row_a(DWORD group, DWORD attr, const std::vector<DWORD>& area_keys, DWORD block_keys);
    // Row read form B: the request area's descriptor slots name the
    // attributes (filled of them done); the block carries the keys.
    Command& row_b(DWORD group, const std::vector<DWORD>& slot_attrs, DWORD filled,
                   const std::vector<DWORD>& block_keys);
    Command& index(DWORD i);

    CommandBlock* block() { return reinterpret_cast<CommandBlock*>(mem_.data()); }
    BYTE* area() { return area_.data(); }
    BYTE* buffer() { return buffer_.data() + kGuard; }
    DWORD buffer_length() const { return length_; }

    DWORD area_word(size_t off) const;
    DWORD buffer_word(size_t off) const;
    // The 32-bit word or counted string at an offset from the request area.
    DWORD value_word(DWORD offset_from_area) const;
    std::string value_string(DWORD offset_from_area) const;
    // Offset from the request area of a value of size bytes at the buffer end.
    DWORD end_offset(DWORD size) const;
    // True when the guard bytes around the data buffer are untouched.
    bool guards_intact() const;

private:
    static constexpr size_t kGuard = 64;
    void put_keys(std::vector<BYTE>& owner, size_t list_off, size_t values_off, const std::vector<DWORD>& vals);
    std::vector<BYTE> mem_;
    std::vector<BYTE> area_;
    std::vector<BYTE> buffer_;
    DWORD length_;
};

// monci.dll and its entry points.
struct Library {
    using Invoke = DWORD(WINAPI*)(void*);
    using Cancel = DWORD(WINAPI*)();
    using Get = const void*(WINAPI*)(DWORD, DWORD, DWORD, DWORD, const void*);
    using Six = DWORD(WINAPI*)(DWORD, DWORD, DWORD, DWORD, const void*, const void*);
    using Query = DWORD(WINAPI*)(const char*, BYTE*, DWORD, BYTE*, DWORD*);

    HMODULE module = nullptr;
    Invoke invoke = nullptr;
    Cancel cancel = nullptr;
    Get get = nullptr;
    Get get_next = nullptr;
    Six reserve = nullptr;
    Six release = nullptr;
    Six set = nullptr;
    Query query_scalar = nullptr;
    Query query_table = nullptr;

    // path: the library file; empty for the shipped one (%HVX_DIST%), else
    // monci.dll by the search path.
    bool load(const std::string& path = "");
    void unload();
    // Called with the module after every load (a test's checks over it).
    static void (*after_load)(HMODULE);
    ~Library() { unload(); }
};

std::string default_library_path();

// Threads of this process (toolhelp), or -1.
int thread_count();

// What the provider saw of one command.
struct Outcome {
    DWORD invoke_result = 0xdeadbeef;  // what DmiCiInvoke returned
    bool answered = false;             // the response callback came
    Confirm confirm{0xdeadbeef, nullptr, 0xdeadbeef};
    DWORD callback_thread = 0;
    DWORD invoking_thread = 0;
};

class Provider {
public:
    explicit Provider(Library& lib);
    ~Provider();
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    // DmiCiInvoke(block) on a thread of the provider's own, then the wait
    // for the response callback.
    Outcome run(Command& c, DWORD timeout_ms = 10000);
    // DmiCiInvoke on the provider's thread without waiting for the answer.
    DWORD post(Command& c);
    // Waits until n answers have come in all (since the provider was made).
    bool wait_answers(size_t n, DWORD timeout_ms = 10000);
    size_t answers() const;
    // The i-th answer that came in.
    Outcome answer(size_t i) const;

private:
    static void WINAPI on_response(void* confirm);
    Library& lib_;
    HANDLE answered_ = nullptr;
    mutable CRITICAL_SECTION lock_;
    std::vector<Outcome> seen_;
};

}  // namespace dmisp
