// The actions of every plan the setup library applies: the removal steps
// of the hooks, the INI defaults and the DMI registration. A plan is
// computed before any platform call; the Win32 edge applies its actions
// one by one, in order (win32/apply.h). The registry values carry the
// exact bytes and byte count that reach the registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace agtsetup {

// Registry value types (winnt.h numbering).
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

enum class RegRoot { kLocalMachine, kUsers };

// A registry value as stored: its type and its bytes (bytes.size() is the
// count written).
struct RegData {
    uint32_t type = 0;
    std::string bytes;
    bool operator==(const RegData&) const = default;
};

// How a text value is counted: with its terminating NUL, or its length
// only (no NUL counted).
enum class Nul { kCounted, kNotCounted };
RegData TextData(std::string_view text, Nul nul, uint32_t type = kRegSz);
// A REG_DWORD, little-endian.
RegData DwordData(uint32_t value);

struct Action {
    enum class Kind {
        kStopService,      // name
        kDeleteService,    // name
        kKillProcess,      // name
        kRunProgram,       // text: command line; waits for the program's end
        kSignalEvent,      // name: a manual-reset event, set and closed
        kStopRightsWatch,  // the rights-watch program's close handshake
        kSleep,            // ms
        kDeleteTree,       // root, key: the key with all its subkeys
        kDeleteKey,        // root, key: one key, only when it has no subkeys
        kDeleteValue,      // root, key, name
        kWriteValue,       // root, key, name, data; create: the key is created when absent
        kDeleteFile,       // path: folder; name: file below it (empty: the path itself)
        kDeleteFolder,     // path: the folder tree, or at the next restart
        kRestoreAutoexec,  // path, text: AUTOEXEC.BAT and its backup
        kCreateKey,        // root, key: the key created (or opened) only
    };
    Kind kind = Kind::kSleep;
    RegRoot root = RegRoot::kLocalMachine;
    std::string key;
    std::string name;
    std::string path;
    std::string text;
    RegData data;
    bool create = false;
    uint32_t ms = 0;

    // Defined in plan.cpp: one copy of the code that builds, moves and
    // frees the five texts serves every plan.
    Action();
    Action(const Action&);
    Action(Action&&) noexcept;
    Action& operator=(const Action&);
    Action& operator=(Action&&) noexcept;
    ~Action();

    bool operator==(const Action&) const = default;
};

using ActionList = std::vector<Action>;

// The registry actions of the registration plans, below HKEY_LOCAL_MACHINE:
// a key created only, and values written into a key created when absent.
// The names are copied here, not at each call.
Action CreateKey(std::string_view key);
Action WriteValue(std::string_view key, std::string_view name, RegData data);
// REG_SZ with its terminating NUL counted.
Action RegSzNul(std::string_view key, std::string_view name, std::string_view text);
// REG_SZ written with the string length only (no NUL counted).
Action RegSzLen(std::string_view key, std::string_view name, std::string_view text);
Action RegDword(std::string_view key, std::string_view name, uint32_t value);

// One line of text per action, for tests and traces, e.g.
// "delete-tree HKLM\SOFTWARE\Halvex\PVMAgent".
std::string Describe(const Action& action);

}  // namespace agtsetup
