#include "agtsetup/ini.h"

#include <cstddef>

#include <hvx/bytes.h>
#include <hvx/text.h>

namespace agt {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One pair of matching quotes around the whole value goes, as
// GetPrivateProfileString drops it.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::optional<std::u16string> Utf16LeUnits(std::string_view bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return std::nullopt;
    const size_t units = (bytes.size() - 2) / 2;
    const hvx::ByteView view(bytes.data(), bytes.size());
    std::u16string out(units, u'\0');
    for (size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(view.le16(2 + 2 * i));
    return out;
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    // A UTF-8 byte order mark in front of the first line is no part of it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // Index of the section that takes the lines; SIZE_MAX before the first
    // section header (such lines belong to no section) and for a repeated
    // section name, whose lines the profile functions never reach.
    size_t current = SIZE_MAX;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;

        if (line.empty()) continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            size_t close = name.find(']');
            if (close != std::string_view::npos) name = name.substr(0, close);
            name = Trim(name);
            std::string lower = hvx::ToLower(name);
            current = SIZE_MAX;
            if (!ini.Find(lower)) {
                current = ini.sections_.size();
                ini.sections_.push_back(Section{std::string(name), {}, std::move(lower), {}});
            }
            continue;
        }
        if (current == SIZE_MAX) continue;
        Section& sec = ini.sections_[current];
        Entry e;
        if (line.front() == ';') {
            e.line = std::string(line);
        } else {
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) {
                e.key = std::string(line);
                e.line = e.key;
            } else {
                e.key = std::string(Trim(line.substr(0, eq)));
                e.value = std::string(Trim(line.substr(eq + 1)));
                e.line = e.key + "=" + e.value;
            }
        }
        if (!e.key.empty()) {
            e.lower = hvx::ToLower(e.key);
            if (!FindKey(sec, e.lower)) sec.keyOrder.push_back(sec.entries.size());
        }
        sec.entries.push_back(std::move(e));
    }
    return ini;
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
    std::string lower = hvx::ToLower(Trim(section));
    for (const Section& s : sections_)
        if (s.lower == lower) return &s;
    return nullptr;
}

const IniFile::Entry* IniFile::FindKey(const Section& s, std::string_view lowerKey) {
    for (size_t i : s.keyOrder)
        if (s.entries[i].lower == lowerKey) return &s.entries[i];
    return nullptr;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const Section* s = Find(section);
    if (!s) return keys;
    // Comments and "=value" lines without a name list no key.
    for (size_t i : s->keyOrder) keys.push_back(s->entries[i].key);
    return keys;
}

std::string IniFile::Value(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return {};
    const Entry* e = FindKey(*s, hvx::ToLower(Trim(key)));
    return e ? std::string(Unquote(e->value)) : std::string();
}

std::vector<std::string> IniFile::SectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    const Section* s = Find(section);
    if (!s) return lines;
    for (const Entry& e : s->entries) lines.push_back(e.line);
    return lines;
}

}  // namespace agt
