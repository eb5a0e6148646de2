// Lexing helpers of the fixture texts used by the stand-ins and tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hvx/text.h"

namespace hvx::test::fixturetext {

// Appends the whole of a file of fixture or expected text (a native path)
// to `text`; false when it cannot be opened.
inline bool ReadText(const char* path, std::string& text) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return true;
}

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the next line of a fixture text, without its comment: '#' and
// what follows it, unless the line holds a quoted text.
inline std::string_view NextLine(std::string_view& text) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos && line.find('"') == std::string_view::npos)
        line = line.substr(0, hash);
    return line;
}

// Splits off the next blank-separated word.
inline std::string_view Word(std::string_view& s) {
    s = Trim(s);
    size_t n = 0;
    while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
    std::string_view w = s.substr(0, n);
    s.remove_prefix(n);
    return w;
}

inline bool Number(std::string_view w, long long& out) {
    if (w.empty()) return false;
    std::string tmp(w);
    char* end = nullptr;
    out = std::strtoll(tmp.c_str(), &end, 0);
    return end && *end == 0;
}

using hvx::HexDigit;

// Hex bytes, blanks allowed between them; "??" gives -1 when allowAny.
inline bool HexBytes(std::string_view s, std::vector<int>& out, bool allowAny) {
    std::string digits;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r') digits.push_back(c);
    if (digits.size() % 2) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (allowAny && digits[i] == '?' && digits[i + 1] == '?') {
            out.push_back(-1);
            continue;
        }
        int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(hi * 16 + lo);
    }
    return true;
}

inline bool QuotedText(std::string_view s, std::string& out) {
    s = Trim(s);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    s = s.substr(1, s.size() - 2);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\' || i + 1 == s.size()) {
            out.push_back(c);
            continue;
        }
        char e = s[++i];
        switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '0': out.push_back('\0'); break;
        case 'x': {
            int v = 0, n = 0;
            while (n < 2 && i + 1 < s.size() && HexDigit(s[i + 1]) >= 0) {
                v = v * 16 + HexDigit(s[++i]);
                ++n;
            }
            out.push_back(static_cast<char>(v));
            break;
        }
        default: out.push_back(e); break;
        }
    }
    return true;
}

}  // namespace hvx::test::fixturetext
