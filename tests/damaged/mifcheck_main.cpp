// mifcheck [--split] <file>...
//
// Checks MIF files as a DMI reader and the SMS intake read them (CR LF is
// read as LF first) and prints each problem as "<file>: line N: what".
// --split: the file is the plain output of several categories in one
// stream (standard output or a single /F file): it is cut before each
// "Start Component" and every piece must read as a file of its own; a text
// without any component must hold nothing but comments and blanks.
// Exit code 0 when every file is well formed, 1 otherwise, 2 on bad use.
#include <cstdio>
#include <string>
#include <vector>

#include "hvx/fixturetext.h"
#include "kit/mifcheck.h"

namespace {


std::string WithoutCr(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        if (!(in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')) out.push_back(in[i]);
    return out;
}

// Pieces of a plain multi-category stream, each starting at a component
// (what stands before the first component joins the first piece).
std::vector<std::string> Pieces(const std::string& text) {
    static const std::string kStart = "\nStart Component\n";
    std::vector<size_t> starts;
    for (size_t at = text.find(kStart); at != std::string::npos; at = text.find(kStart, at + 1))
        starts.push_back(at);
    std::vector<std::string> parts;
    if (starts.empty()) return parts;
    size_t from = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        parts.push_back(text.substr(from, starts[i] - from));
        from = starts[i];
    }
    parts.push_back(text.substr(from));
    return parts;
}

// Nothing but comment lines and white space.
bool OnlyComments(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\x1a') {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Line number in the whole file of line n of the piece that starts at
// character offset `at`.
int LineAt(const std::string& text, size_t at) {
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    bool split = false;
    int first = 1;
    if (first < argc && std::string(argv[first]) == "--split") {
        split = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: mifcheck [--split] <file>...\n");
        return 2;
    }
    int bad = 0;
    for (int i = first; i < argc; ++i) {
        std::string raw;
        if (!hvx::test::fixturetext::ReadText(argv[i], raw)) {
            std::printf("%s: cannot be read\n", argv[i]);
            ++bad;
            continue;
        }
        const std::string text = WithoutCr(raw);
        std::vector<std::string> problems;
        if (!split) {
            problems = collect::test::CheckMif(text);
        } else {
            std::vector<std::string> parts = Pieces(text);
            if (parts.empty() && !OnlyComments(text))
                problems.push_back("line 1: text outside any component");
            size_t offset = 0;
            for (const std::string& part : parts) {
                int base = LineAt(text, offset) - 1;
                for (const std::string& p : collect::test::CheckMif(part)) {
                    // "line N: what" of the piece -> line of the file
                    int n = 0;
                    if (std::sscanf(p.c_str(), "line %d:", &n) == 1)
                        problems.push_back("line " + std::to_string(n + base) + p.substr(p.find(':')));
                    else
                        problems.push_back(p);
                }
                offset += part.size();
            }
        }
        size_t shown = 0;
        for (const std::string& p : problems) {
            if (++shown > 50) {
                std::printf("%s: ... %u problems in all\n", argv[i], static_cast<unsigned>(problems.size()));
                break;
            }
            std::printf("%s: %s\n", argv[i], p.c_str());
        }
        if (!problems.empty()) ++bad;
    }
    return bad ? 1 : 0;
}
