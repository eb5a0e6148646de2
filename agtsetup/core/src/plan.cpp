#include "agtsetup/plan.h"

#include <hvx/bytes.h>

namespace agt {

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

Action CreateKey(std::string key) {
    Action a;
    a.kind = Action::Kind::kCreateKey;
    a.key = std::move(key);
    return a;
}

Action WriteValue(std::string key, std::string name, RegData data) {
    Action a;
    a.kind = Action::Kind::kWriteValue;
    a.key = std::move(key);
    a.name = std::move(name);
    a.data = std::move(data);
    a.create = true;
    return a;
}

Action RegSzNul(std::string key, std::string name, std::string_view text) {
    return WriteValue(std::move(key), std::move(name), TextData(text, Nul::kCounted));
}

Action RegSzLen(std::string key, std::string name, std::string_view text) {
    return WriteValue(std::move(key), std::move(name), TextData(text, Nul::kNotCounted));
}

Action RegDword(std::string key, std::string name, uint32_t value) {
    return WriteValue(std::move(key), std::move(name), DwordData(value));
}

}  // namespace agt
