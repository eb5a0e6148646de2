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

}  // namespace

void SplitCommandLine(const char* line, char** argv, char* text, int* argc, size_t* chars) {
    Out out{argv, text};
    const char* p = line ? line : "";

    // The program name.
    out.Begin();
    if (*p == '"') {
        while (*++p != '"' && *p != '\0') out.Put(*p);
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !Blank(*p)) out.Put(*p++);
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
