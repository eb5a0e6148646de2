#include "hvx/rt/cmdline.h"

namespace hvx::rt {

namespace {

// Collects the arguments, or only counts them when argv is null.
struct Out {
    char** argv;
    char* text;
    int argc = 0;
    size_t chars = 0;

    void Begin() {
        if (argv) argv[argc] = text;
        ++argc;
    }
    void Put(char c) {
        if (text) *text++ = c;
        ++chars;
    }
};

bool Blank(char c) { return c == ' ' || c == '\t'; }

// A double-byte character at p (a lead byte and a trail byte that is not
// the end of the line): copies both and steps past them. A trail byte is
// never a backslash, a quote or a blank of the line.
bool DoubleByte(const char*& p, Out& out, LeadBytePredicate isLead) {
    if (!isLead || !isLead(static_cast<unsigned char>(*p)) || p[1] == '\0') return false;
    out.Put(*p++);
    out.Put(*p++);
    return true;
}

}  // namespace

void SplitCommandLine(const char* line, char** argv, char* text, int* argc, size_t* chars,
                      LeadBytePredicate isLead) {
    Out out{argv, text};
    const char* p = line ? line : "";

    // The program name.
    out.Begin();
    if (*p == '"') {
        ++p;
        while (*p != '"' && *p != '\0')
            if (!DoubleByte(p, out, isLead)) out.Put(*p++);
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !Blank(*p))
            if (!DoubleByte(p, out, isLead)) out.Put(*p++);
    }
    out.Put('\0');

    bool quoted = false;
    for (;;) {
        while (Blank(*p)) ++p;
        if (*p == '\0') break;
        out.Begin();
        for (;;) {
            bool copy = true;
            unsigned slashes = 0;
            while (*p == '\\') {
                ++p;
                ++slashes;
            }
            if (*p == '"') {
                if (slashes % 2 == 0) {
                    if (quoted && p[1] == '"') {
                        ++p;   // "" inside quotes: a literal quote, and the quoted part ends
                    } else {
                        copy = false;
                    }
                    quoted = !quoted;
                }
                slashes /= 2;
            }
            while (slashes--) out.Put('\\');
            if (*p == '\0' || (!quoted && Blank(*p))) break;
            if (DoubleByte(p, out, isLead)) continue;
            if (copy) out.Put(*p);
            ++p;
        }
        out.Put('\0');
    }
    if (argv) argv[out.argc] = nullptr;
    if (argc) *argc = out.argc;
    if (chars) *chars = out.chars;
}

}  // namespace hvx::rt
