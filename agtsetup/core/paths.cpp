#include "paths.h"

#include <algorithm>

namespace agt {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Components of a normalised absolute path after its root ("X:" or
// "\\server\share"); the root itself is returned through `root`.
std::vector<std::string_view> Components(std::string_view path, std::string_view& root) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        root = path.substr(0, 2);
        pos = 2;
    } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // "\\server\share" is the root of a UNC path.
        size_t server = path.find('\\', 2);
        size_t share = server == std::string_view::npos ? std::string_view::npos
                                                         : path.find('\\', server + 1);
        root = path.substr(0, share == std::string_view::npos ? path.size() : share);
        pos = root.size();
    } else {
        root = {};
    }
    while (pos < path.size()) {
        while (pos < path.size() && path[pos] == '\\') ++pos;
        size_t end = path.find('\\', pos);
        if (end == std::string_view::npos) end = path.size();
        if (end > pos) parts.push_back(path.substr(pos, end - pos));
        pos = end;
    }
    return parts;
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
    if (needle.empty() || from > text.size() || needle.size() > text.size() - from)
        return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (EqualNoCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

std::string CutAtLastBackslash(std::string_view path) {
    size_t cut = path.rfind('\\');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string LastComponent(std::string_view path) {
    size_t cut = path.rfind('\\');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ImageFolder(std::string_view imagePath) {
    std::string_view p = imagePath;
    while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
    if (!p.empty() && p.front() == '"') {
        p.remove_prefix(1);
        size_t close = p.find('"');
        if (close != std::string_view::npos) p = p.substr(0, close);
    }
    return CutAtLastBackslash(p);
}

std::string DmiRootFromAppPath(std::string_view value) {
    std::string v(value);
    while (!v.empty() && (v.back() == '\\' || v.back() == ' ')) v.pop_back();
    if (EndsWithNoCase(LastComponent(v), ".exe")) {
        v = CutAtLastBackslash(v);
        while (!v.empty() && v.back() == '\\') v.pop_back();
    }
    if (!EqualNoCase(LastComponent(v), "bin") || v.find('\\') == std::string::npos)
        return std::string();
    return CutAtLastBackslash(v);
}

std::string NormalizeFolder(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '/') c = '\\';
    while (out.size() > 1 && out.back() == '\\' && !(out.size() == 3 && out[1] == ':'))
        out.pop_back();
    return out;
}

bool IsAbsoluteFolderPath(std::string_view raw) {
    std::string path = NormalizeFolder(raw);
    if (path.size() >= 4 && path[0] == '\\' && path[1] == '\\' &&
        (path[2] == '?' || path[2] == '.') && path[3] == '\\')
        return false;
    std::string_view root;
    std::vector<std::string_view> parts = Components(path, root);
    if (root.empty()) return false;
    if (root.size() == 2 && root[1] == ':') {
        // "X:" alone names the current folder of drive X; "X:name" is relative.
        if (path.size() > 2 && path[2] != '\\') return false;
    } else {
        // UNC: both server and share must be present.
        size_t server = root.find('\\', 2);
        if (server == std::string_view::npos || server == 2 || server + 1 >= root.size())
            return false;
    }
    for (std::string_view part : parts) {
        std::string_view t = part;
        while (!t.empty() && (t.back() == ' ' || t.back() == '.')) t.remove_suffix(1);
        // Windows drops trailing dots and blanks, so "..." or ". " reach the
        // parent or the folder itself as well.
        if (t.empty()) return false;
        if (part.find_first_of("*?\"<>|:") != std::string_view::npos) return false;
    }
    return true;
}

bool IsDriveRoot(std::string_view raw) {
    std::string path = NormalizeFolder(raw);
    std::string_view root;
    std::vector<std::string_view> parts = Components(path, root);
    return !root.empty() && parts.empty();
}

std::string CanonicalPath(std::string_view raw) {
    std::string path(raw);
    for (char& c : path)
        if (c == '/') c = '\\';
    // The Win32 file namespace prefix names the same file.
    if (path.size() >= 4 && path.compare(0, 4, "\\\\?\\") == 0) {
        if (path.size() >= 8 && EqualNoCase(std::string_view(path).substr(4, 4), "UNC\\"))
            path = "\\\\" + path.substr(8);
        else
            path = path.substr(4);
    }
    std::string out;
    std::string_view rest;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        if (path.size() > 2 && path[2] != '\\') return std::string();  // "X:name" is relative
        out = {Lower(path[0]), ':'};
        rest = std::string_view(path).substr(2);
    } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        std::string_view unc = std::string_view(path).substr(2);
        // Server and share, both present; "\\.\" and "\\?\" lead to devices.
        size_t server = unc.find('\\');
        if (server == 0 || server == std::string_view::npos) return std::string();
        if (unc.substr(0, server) == "." || unc.substr(0, server) == "?") return std::string();
        size_t share = unc.find('\\', server + 1);
        if (share == std::string_view::npos) share = unc.size();
        if (share == server + 1) return std::string();
        out = "\\\\" + ToLower(unc.substr(0, share));
        rest = unc.substr(share);
    } else {
        return std::string();
    }
    const size_t rootSize = out.size();
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = rest.find('\\', pos);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(pos, end - pos);
        pos = end + 1;
        if (part == "..") {
            size_t cut = out.rfind('\\');
            if (out.size() > rootSize && cut != std::string::npos && cut >= rootSize) out.resize(cut);
            continue;
        }
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
        if (part.empty()) continue;  // ".", "...", a blank, or an empty component
        out += '\\';
        out += ToLower(part);
    }
    return out;
}

namespace {

// Canonical `a` is canonical `b` or a folder above it.
bool AtOrAbove(const std::string& a, const std::string& b) {
    return !a.empty() && b.size() >= a.size() && b.compare(0, a.size(), a) == 0 &&
           (b.size() == a.size() || b[a.size()] == '\\');
}

// A canonical path that names a drive or share root ("c:", "\\srv\share").
bool IsCanonicalRoot(const std::string& canonical) {
    if (canonical.size() == 2 && canonical[1] == ':') return true;
    return canonical.size() > 2 && canonical[0] == '\\' &&
           std::count(canonical.begin() + 2, canonical.end(), '\\') == 1;
}

}  // namespace

bool LiesInside(std::string_view path, std::string_view folder) {
    std::string p = CanonicalPath(path), f = CanonicalPath(folder);
    return p.size() > f.size() && AtOrAbove(f, p);
}

bool IsSameOrAncestor(std::string_view a, std::string_view b) {
    std::string cb = CanonicalPath(b);
    return !cb.empty() && AtOrAbove(CanonicalPath(a), cb);
}

bool IsRefusedFolder(std::string_view path, const std::vector<std::string>& protectedFolders,
                     std::string_view resolved) {
    if (path.empty() || !IsAbsoluteFolderPath(path) || IsDriveRoot(path)) return true;
    std::vector<std::string> guarded;
    guarded.reserve(protectedFolders.size());
    for (const std::string& g : protectedFolders) {
        std::string c = CanonicalPath(g);
        if (!c.empty()) guarded.push_back(std::move(c));
    }
    std::string forms[2] = {CanonicalPath(path), resolved.empty() ? std::string() : CanonicalPath(resolved)};
    if (forms[0].empty() || (!resolved.empty() && forms[1].empty())) return true;
    for (const std::string& form : forms) {
        if (form.empty()) continue;
        if (IsCanonicalRoot(form)) return true;
        for (const std::string& g : guarded)
            if (AtOrAbove(form, g)) return true;
    }
    return false;
}

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    return true;
}

bool IsPlainGroupName(std::string_view name) {
    return IsPlainName(name) && name.find("..") == std::string_view::npos;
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
        if (EqualNoCase(bare, value)) {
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
        return EqualNoCase(exePath.substr(exePath.size() - name.size()), name);
    return EqualNoCase(exePath, name.substr(0, exePath.size()));
}

std::vector<std::string> SvaFolderWalk(std::string_view dmiPath, std::string_view netviewPath) {
    std::vector<std::string> out;
    std::string dmi = NormalizeFolder(dmiPath), netview = NormalizeFolder(netviewPath);
    if (netview.empty() || dmi.empty()) return out;
    if (!IsSameOrAncestor(netview, dmi)) return out;
    std::string current = dmi;
    while (!IsSameOrAncestor(current, netview)) {
        out.push_back(current);
        std::string parent = CutAtLastBackslash(current);
        if (parent.size() >= current.size() || parent.empty()) break;
        current = parent;
    }
    return out;
}

} // namespace agt
