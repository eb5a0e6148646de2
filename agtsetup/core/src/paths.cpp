#include "agtsetup/paths.h"

#include <cstring>

#include <hvx/text.h>

namespace agtsetup {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

std::string CutAtLastBackslash(std::string_view path, hvx::mb::LeadByte lead) {
    size_t cut = hvx::mb::FindLast(path, '\\', lead);
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string LastComponent(std::string_view path, hvx::mb::LeadByte lead) {
    size_t cut = hvx::mb::FindLast(path, '\\', lead);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ImageFolder(std::string_view imagePath, hvx::mb::LeadByte lead) {
    std::string_view p = imagePath;
    while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
    if (!p.empty() && p.front() == '"') {
        p.remove_prefix(1);
        size_t close = p.find('"');
        if (close != std::string_view::npos) p = p.substr(0, close);
    }
    return CutAtLastBackslash(p, lead);
}

std::string DmiRootFromAppPath(std::string_view value, hvx::mb::LeadByte lead) {
    // Trailing blanks and backslashes go; blanks are never trail bytes,
    // backslashes may be.
    std::string_view v = value;
    for (size_t n = 0; n != v.size();) {
        n = v.size();
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        v = hvx::mb::StripTrailingSeparators(v, lead);
    }
    size_t cut = hvx::mb::FindLast(v, '\\', lead);
    if (cut != std::string_view::npos && hvx::EndsWithNoCase(v.substr(cut + 1), ".exe")) {
        v = hvx::mb::StripTrailingSeparators(v.substr(0, cut), lead);
        cut = hvx::mb::FindLast(v, '\\', lead);
    }
    if (cut == std::string_view::npos || !hvx::EqualNoCase(v.substr(cut + 1), "bin")) return std::string();
    return std::string(v.substr(0, cut));
}

std::string NormalizeFolder(std::string_view path, hvx::mb::LeadByte lead) {
    // "/" (0x2F) is never a trail byte.
    std::string out(path);
    for (char& c : out)
        if (c == '/') c = '\\';
    std::string_view kept = hvx::mb::StripTrailingSeparators(out, lead);
    // One "\\" stays after "X:" and of a path of separators only.
    if (kept.size() < out.size() && (kept.empty() || (kept.size() == 2 && kept[1] == ':')))
        kept = std::string_view(out).substr(0, kept.size() + 1);
    return std::string(kept);
}

namespace {

// The canonical form of an absolute path into `out` (see CanonicalPath),
// built in place: the form is never longer than the text it comes from.
// `strict`: "." and ".." components, components of dots and blanks only, a
// wildcard or ":" in a component and a "\\?\" prefix make it no path, as
// the guard refuses such spellings outright.
// The result is the length of the root ("c:", "\\\\srv\\share"), 0 for no path.
size_t Canonical(std::string_view raw, bool strict, std::string& out, hvx::mb::LeadByte lead) {
    out.assign(raw.data(), raw.size());
    char* s = out.data();
    const size_t n = out.size();
    // The trail bytes of double-byte characters, by their place in `raw`:
    // never a separator, a wildcard or a letter to fold. The reads below
    // are always at or after the writes, so places stay those of `raw`.
    std::string trail(n + 1, '\0');
    for (size_t i = 0; i < n;) {
        const size_t next = hvx::mb::Next(raw, i, lead);
        if (next - i == 2) trail[i + 1] = 1;
        else s[i] = s[i] == '/' ? '\\' : hvx::FoldCase(s[i]);
        i = next;
    }
    auto sep = [&](size_t i) { return s[i] == '\\' && !trail[i]; };
    size_t r = 0, w = 0;
    // The Win32 file namespace prefix names the same file.
    if (n >= 4 && std::memcmp(s, "\\\\?\\", 4) == 0) {
        if (strict) return 0;
        r = 4;
        if (n >= 8 && std::memcmp(s + 4, "unc\\", 4) == 0) {
            r = 6;
            s[6] = '\\';
        }
    }
    // `out` ends in a NUL, so s[r + 1] and s[r + 2] can be read.
    if (IsLetter(s[r]) && s[r + 1] == ':') {
        if (s[r + 2] != '\\' && s[r + 2] != 0) return 0;  // "X:name" is relative
        w = 2;
    } else if (s[r] == '\\' && s[r + 1] == '\\') {
        // Server and share, both present; "\\.\" and "\\?\" lead to devices.
        size_t q = r + 2;
        while (q < n && !sep(q)) ++q;
        if (q == r + 2 || q == n || (q == r + 3 && (s[r + 2] == '.' || s[r + 2] == '?'))) return 0;
        size_t share = ++q;
        while (q < n && !sep(q)) ++q;
        if (q == share) return 0;
        w = q - r;
    } else {
        return 0;
    }
    std::memmove(s, s + r, w);
    r += w;
    const size_t root = w;
    while (r < n) {
        size_t b = ++r;  // s[r] was a "\"
        while (r < n && !sep(r)) ++r;
        size_t e = r;
        if (e == b) continue;  // repeated "\"
        if (strict)
            for (size_t i = b; i < e; ++i)
                if (!trail[i] && std::memchr("*?\"<>|:", s[i], 8)) return 0;
        bool up = e - b == 2 && s[b] == '.' && s[b + 1] == '.';
        // Windows drops trailing dots and blanks, so "..." or ". " reach the
        // parent or the folder itself as well.
        while (e > b && (s[e - 1] == '.' || s[e - 1] == ' ')) --e;
        if (e == b) {
            if (strict) return 0;
            while (up && w > root && s[--w] != '\\') {
            }
            continue;
        }
        s[w++] = '\\';
        std::memmove(s + w, s + b, e - b);
        w += e - b;
    }
    out.resize(w);
    return root;
}

// Canonical `a` is canonical `b` or a folder above it.
bool AtOrAbove(const std::string& a, const std::string& b) {
    return !a.empty() && b.size() >= a.size() && b.compare(0, a.size(), a) == 0 &&
           (b.size() == a.size() || b[a.size()] == '\\');
}

}  // namespace

bool IsAbsoluteFolderPath(std::string_view raw, hvx::mb::LeadByte lead) {
    std::string out;
    return Canonical(raw, true, out, lead);
}

bool IsDriveRoot(std::string_view raw) {
    std::string out;
    size_t root = Canonical(raw, false, out, nullptr);
    return root && out.size() == root;
}

std::string CanonicalPath(std::string_view raw, hvx::mb::LeadByte lead) {
    std::string out;
    if (!Canonical(raw, false, out, lead)) out.clear();
    return out;
}

bool LiesInside(std::string_view path, std::string_view folder, hvx::mb::LeadByte lead) {
    return IsSameOrAncestor(folder, path, lead) && !IsSameOrAncestor(path, folder, lead);
}

bool IsSameOrAncestor(std::string_view a, std::string_view b, hvx::mb::LeadByte lead) {
    std::string cb = CanonicalPath(b, lead);
    return !cb.empty() && AtOrAbove(CanonicalPath(a, lead), cb);
}

bool IsRefusedFolder(std::string_view path, const std::vector<std::string>& protectedFolders,
                     std::string_view resolved, hvx::mb::LeadByte lead) {
    // The path as written, then as resolved; a root in either is refused.
    std::string forms[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && resolved.empty()) break;
        size_t root = Canonical(i ? resolved : path, i == 0, forms[i], lead);
        if (!root || forms[i].size() == root) return true;
    }
    for (const std::string& guarded : protectedFolders) {
        std::string g = CanonicalPath(guarded, lead);
        for (const std::string& form : forms)
            if (!g.empty() && AtOrAbove(form, g)) return true;
    }
    return false;
}

bool IsPlainName(std::string_view name, hvx::mb::LeadByte lead) {
    // A dot or a blank is never a trail byte; "\\" and "|" may be.
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (size_t i = 0; i < name.size();) {
        const size_t next = hvx::mb::Next(name, i, lead);
        const char c = name[i];
        if (next - i == 1 &&
            (static_cast<unsigned char>(c) < 0x20 || std::memchr("\\/:*?\"<>|", c, 9)))
            return false;
        i = next;
    }
    return true;
}

bool IsPlainGroupName(std::string_view name, hvx::mb::LeadByte lead) {
    return IsPlainName(name, lead) && name.find("..") == std::string_view::npos;
}

bool RemoveListEntries(std::string& text, size_t listStart, std::string_view value) {
    if (value.empty() || listStart > text.size()) return false;
    // End of the list: before a trailing line end and white space.
    size_t end = text.size();
    while (end > listStart && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' ||
                               text[end - 1] == '\t'))
        --end;
    std::string kept;
    kept.reserve(end - listStart);
    bool removed = false, first = true;
    size_t pos = listStart;
    for (;;) {
        size_t semi = text.find(';', pos);
        if (semi == std::string::npos || semi > end) semi = end;
        std::string_view entry(text.data() + pos, semi - pos);
        std::string_view bare = entry;
        if (bare.size() == value.size() + 1 && bare.back() == '\\') bare.remove_suffix(1);
        if (hvx::EqualNoCase(bare, value)) {
            removed = true;  // the entry goes with one of its separators
        } else {
            if (!first) kept += ';';
            kept.append(entry);
            first = false;
        }
        if (semi >= end) break;
        pos = semi + 1;
    }
    if (removed) text = text.substr(0, listStart) + kept + text.substr(end);
    return removed;
}

std::optional<std::string> ScriptFileAfterSwitch(std::string_view commandLine) {
    size_t p = commandLine.find("-f");
    if (p == std::string_view::npos) return std::nullopt;
    if (p + 3 >= commandLine.size()) return std::string();
    std::string_view name = commandLine.substr(p + 3);
    size_t quote = name.find('"', 1);
    if (quote != std::string_view::npos) name = name.substr(0, quote);
    return std::string(name);
}

bool ProcessNameMatches(std::string_view exePath, std::string_view name) {
    if (name.empty() || exePath.empty()) return false;
    if (exePath.size() >= name.size())
        return hvx::EqualNoCase(exePath.substr(exePath.size() - name.size()), name);
    return hvx::EqualNoCase(exePath, name.substr(0, exePath.size()));
}

std::vector<std::string> SvaFolderWalk(std::string_view dmiPath, std::string_view netviewPath,
                                       hvx::mb::LeadByte lead) {
    std::vector<std::string> out;
    std::string dmi = NormalizeFolder(dmiPath, lead), netview = NormalizeFolder(netviewPath, lead);
    if (netview.empty() || dmi.empty()) return out;
    if (!IsSameOrAncestor(netview, dmi, lead)) return out;
    std::string current = dmi;
    // Up to the NetView folder, and only while strictly below it: a
    // parent cut from a name the canonical form reads otherwise (a "\\?\"
    // prefix, a NUL in a component) may leave it without reaching it.
    while (!IsSameOrAncestor(current, netview, lead) && IsSameOrAncestor(netview, current, lead)) {
        out.push_back(std::string(current));
        std::string parent = CutAtLastBackslash(current, lead);
        if (parent.size() >= current.size() || parent.empty()) break;
        current = parent;
    }
    return out;
}

} // namespace agtsetup
