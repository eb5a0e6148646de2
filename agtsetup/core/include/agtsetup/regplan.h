// A registry change set computed before any registry call: the keys to
// create and the values to write below HKEY_LOCAL_MACHINE, in order, with
// the exact bytes and byte counts that reach RegSetValueExA.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace agt {

// Registry value types (winnt.h numbering).
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

struct RegOp {
    std::string key;         // path below HKEY_LOCAL_MACHINE
    bool setValue = false;   // false: create (or open) the key only
    std::string name;        // value name; empty is the key's default value
    uint32_t type = 0;
    std::string data;        // the bytes written; data.size() is the count
};

using RegPlan = std::vector<RegOp>;

inline RegOp RegKeyOnly(std::string key) {
    RegOp op;
    op.key = std::move(key);
    return op;
}

inline RegOp RegValue(std::string key, std::string name, uint32_t type, std::string data) {
    RegOp op;
    op.key = std::move(key);
    op.setValue = true;
    op.name = std::move(name);
    op.type = type;
    op.data = std::move(data);
    return op;
}

// REG_SZ with its terminating NUL counted.
inline RegOp RegSzNul(std::string key, std::string name, std::string_view text) {
    std::string data(text);
    data.push_back('\0');
    return RegValue(std::move(key), std::move(name), kRegSz, std::move(data));
}

// REG_SZ written with the string length only (no NUL counted).
inline RegOp RegSzLen(std::string key, std::string name, std::string_view text) {
    return RegValue(std::move(key), std::move(name), kRegSz, std::string(text));
}

inline RegOp RegDword(std::string key, std::string name, uint32_t v) {
    std::string data;
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return RegValue(std::move(key), std::move(name), kRegDword, std::move(data));
}

}  // namespace agt
