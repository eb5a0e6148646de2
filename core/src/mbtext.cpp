#include "hvx/mbtext.h"

namespace hvx::mb {
namespace {

constexpr size_t npos = std::string_view::npos;

bool IsLead(LeadByte lead, char c) { return lead != nullptr && lead(static_cast<unsigned char>(c)); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
unsigned Folded(char c) {
    const unsigned u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
}

}  // namespace

bool ShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

size_t Next(std::string_view s, size_t i, LeadByte lead) {
    if (i >= s.size()) return s.size();
    return (IsLead(lead, s[i]) && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x40) ? i + 2 : i + 1;
}

size_t LastStart(std::string_view s, LeadByte lead) {
    size_t last = s.size();
    for (size_t i = 0; i < s.size(); i = Next(s, i, lead)) last = i;
    return last;
}

bool EndsWithSeparator(std::string_view s, LeadByte lead) {
    const size_t last = LastStart(s, lead);
    return last < s.size() && last + 1 == s.size() && IsSeparator(s[last]);
}

std::string_view StripTrailingSeparators(std::string_view s, LeadByte lead) {
    // One pass: the end of the text after its last character that is no
    // separator.
    size_t keep = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (next - i != 1 || !IsSeparator(s[i])) keep = next;
        i = next;
    }
    return s.substr(0, keep);
}

size_t Find(std::string_view s, char c, LeadByte lead, size_t from) {
    for (size_t i = 0; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (i >= from && next - i == 1 && s[i] == c) return i;
        i = next;
    }
    return npos;
}

size_t FindLast(std::string_view s, char c, LeadByte lead) {
    size_t found = npos;
    for (size_t i = 0; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (next - i == 1 && s[i] == c) found = i;
        i = next;
    }
    return found;
}

size_t FindSeparator(std::string_view s, LeadByte lead, size_t from) {
    for (size_t i = 0; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (i >= from && next - i == 1 && IsSeparator(s[i])) return i;
        i = next;
    }
    return npos;
}

size_t FindLastSeparator(std::string_view s, LeadByte lead) {
    size_t found = npos;
    for (size_t i = 0; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (next - i == 1 && IsSeparator(s[i])) found = i;
        i = next;
    }
    return found;
}

std::vector<std::string_view> Components(std::string_view s, LeadByte lead) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (next - i == 1 && IsSeparator(s[i])) {
            if (i > start) parts.push_back(s.substr(start, i - start));
            start = next;
        }
        i = next;
    }
    if (s.size() > start) parts.push_back(s.substr(start));
    return parts;
}

std::string_view Parent(std::string_view s, LeadByte lead) {
    const std::string_view path = StripTrailingSeparators(s, lead);
    const size_t sep = FindLastSeparator(path, lead);
    return sep == npos ? std::string_view() : path.substr(0, sep);
}

int CompareNoCase(std::string_view a, std::string_view b, LeadByte lead) {
    // Folding touches single bytes below 0x80 only, so the two texts stay
    // in step character by character while they are equal.
    size_t i = 0;
    while (i < a.size() && i < b.size()) {
        const size_t next = Next(a, i, lead);
        for (size_t k = i; k < next; ++k) {
            const bool single = next - i == 1;
            const unsigned x = single ? Folded(a[k]) : static_cast<unsigned char>(a[k]);
            const unsigned y = k < b.size() ? (single ? Folded(b[k]) : static_cast<unsigned char>(b[k])) : 0u;
            if (x != y) return x < y ? -1 : 1;
        }
        i = next;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::string_view a, std::string_view b, LeadByte lead) {
    return a.size() == b.size() && CompareNoCase(a, b, lead) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix, LeadByte lead) {
    if (prefix.size() > text.size()) return false;
    size_t i = 0;
    while (i < prefix.size()) i = Next(text, i, lead);
    return i == prefix.size() && EqualNoCase(text.substr(0, i), prefix, lead);
}

std::string ToLower(std::string_view s, LeadByte lead) {
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        const size_t next = Next(s, i, lead);
        if (next - i == 1) out[i] = static_cast<char>(Folded(out[i]));
        i = next;
    }
    return out;
}

std::string_view TrimBlanks(std::string_view s, LeadByte lead) {
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;  // a lead byte is >= 0x81
    size_t end = start;
    for (size_t i = start; i < s.size();) {
        const size_t next = Next(s, i, lead);
        if (next - i != 1 || (s[i] != ' ' && s[i] != '\t')) end = next;
        i = next;
    }
    return s.substr(start, end - start);
}

}  // namespace hvx::mb
