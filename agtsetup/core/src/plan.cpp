#include "agtsetup/plan.h"

#include <hvx/bytes.h>

namespace agtsetup {

RegData TextData(std::string_view text, Nul nul, uint32_t type) {
    RegData d;
    d.type = type;
    d.bytes.assign(text);
    if (nul == Nul::kCounted) d.bytes.push_back('\0');
    return d;
}

RegData DwordData(uint32_t value) {
    RegData d;
    d.type = kRegDword;
    uint8_t le[4];
    hvx::put_le32(le, value);
    d.bytes.assign(reinterpret_cast<const char*>(le), sizeof le);
    return d;
}

Action::Action() = default;
Action::Action(const Action&) = default;
Action::Action(Action&&) noexcept = default;
Action& Action::operator=(const Action&) = default;
Action& Action::operator=(Action&&) noexcept = default;
Action::~Action() = default;

Action CreateKey(std::string_view key) {
    Action a;
    a.kind = Action::Kind::kCreateKey;
    a.key = key;
    return a;
}

Action WriteValue(std::string_view key, std::string_view name, RegData data) {
    Action a;
    a.kind = Action::Kind::kWriteValue;
    a.key = key;
    a.name = name;
    a.data = std::move(data);
    a.create = true;
    return a;
}

Action RegSzNul(std::string_view key, std::string_view name, std::string_view text) {
    return WriteValue(key, name, TextData(text, Nul::kCounted));
}

Action RegSzLen(std::string_view key, std::string_view name, std::string_view text) {
    return WriteValue(key, name, TextData(text, Nul::kNotCounted));
}

Action RegDword(std::string_view key, std::string_view name, uint32_t value) {
    return WriteValue(key, name, DwordData(value));
}

}  // namespace agtsetup
