#include "agtsetup/ini.h"

#include <cstddef>
#include <cstdint>

#include <hvx/bytes.h>

namespace agtsetup {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A name or value ends at a NUL byte, as the profile functions keep it.
std::string_view CString(std::string_view s) { return s.substr(0, s.find('\0')); }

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

IniFile IniFile::Parse(std::string_view text, hvx::mb::LeadByte lead) {
    IniFile ini;
    ini.lead_ = lead;
    // A UTF-8 byte order mark in front of the first line is no part of it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // Index of the section that takes the lines; SIZE_MAX before the first
    // section header (such lines belong to no section) and for a repeated
    // section name, whose lines the profile functions never reach. CR, LF,
    // blanks, '[', ';', '=' and quotes are below 0x40, so never a trail
    // byte: only ']' and case need the code page.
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
            size_t close = hvx::mb::Find(name, ']', lead);
            if (close != std::string_view::npos) name = name.substr(0, close);
            name = Trim(CString(name));
            std::string folded = ini.Fold(name);
            current = SIZE_MAX;
            if (ini.index_.Find(ini.folded_, folded) == std::string_view::npos) {
                current = ini.sections_.size();
                ini.sections_.push_back(Section{std::string(name), {}, {}, {}, {}});
                ini.folded_.push_back(std::move(folded));
                ini.index_.Add(ini.folded_);
            }
            continue;
        }
        if (current == SIZE_MAX) continue;
        Section& sec = ini.sections_[current];
        Entry e;
        if (line.front() == ';') {
            e.line = std::string(CString(line));
        } else {
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) {
                e.key = std::string(CString(line));
                e.line = e.key;
            } else {
                e.key = std::string(CString(Trim(line.substr(0, eq))));
                e.value = std::string(CString(Trim(line.substr(eq + 1))));
                e.line = e.key + "=" + e.value;
            }
        }
        if (!e.key.empty()) {
            std::string folded = ini.Fold(e.key);
            if (sec.index.Find(sec.folded, folded) == std::string_view::npos) {
                sec.keyOrder.push_back(sec.entries.size());
                sec.folded.push_back(std::move(folded));
                sec.index.Add(sec.folded);
            }
        }
        sec.entries.push_back(std::move(e));
    }
    return ini;
}

size_t IniFile::NameIndex::Slot(const std::vector<std::string>& names, std::string_view folded) const {
    // FNV-1a over the folded bytes; linear probing in a table kept at most
    // half full.
    uint32_t h = 2166136261u;
    for (char c : folded) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    const size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    while (slots_[i] != 0 && names[slots_[i] - 1] != folded) i = (i + 1) & mask;
    return i;
}

size_t IniFile::NameIndex::Find(const std::vector<std::string>& names, std::string_view folded) const {
    if (slots_.empty()) return std::string_view::npos;
    const size_t slot = slots_[Slot(names, folded)];
    return slot == 0 ? std::string_view::npos : slot - 1;
}

void IniFile::NameIndex::Add(const std::vector<std::string>& names) {
    if (names.size() * 2 > slots_.size()) {
        std::vector<size_t> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
        for (size_t v : old)
            if (v != 0) slots_[Slot(names, names[v - 1])] = v;
    }
    slots_[Slot(names, names.back())] = names.size();
}

std::string IniFile::Fold(std::string_view name) const { return hvx::mb::ToLower(Trim(name), lead_); }

const IniFile::Section* IniFile::Find(std::string_view section) const {
    const size_t i = index_.Find(folded_, Fold(section));
    return i == std::string_view::npos ? nullptr : &sections_[i];
}

const IniFile::Entry* IniFile::FindKey(const Section& s, std::string_view key) const {
    const size_t i = s.index.Find(s.folded, Fold(key));
    return i == std::string_view::npos ? nullptr : &s.entries[s.keyOrder[i]];
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const Section* s = Find(section);
    if (!s) return keys;
    // Comments and "=value" lines without a name list no key.
    for (size_t i : s->keyOrder) keys.push_back(std::string(s->entries[i].key));
    return keys;
}

std::string IniFile::Value(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return {};
    const Entry* e = FindKey(*s, key);
    return e ? std::string(Unquote(e->value)) : std::string();
}

std::vector<std::string> IniFile::SectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    const Section* s = Find(section);
    if (!s) return lines;
    for (const Entry& e : s->entries) lines.push_back(std::string(e.line));
    return lines;
}

}  // namespace agtsetup
