// The runtime's formatter against the host's C99 printf, and the command
// line split against the Microsoft C rules.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hvx/rt/cmdline.h"
#include "hvx/rt/format.h"

namespace {

std::string Ours(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[512];
    const int n = hvx::rt::FormatV(buffer, sizeof buffer, format, args);
    va_end(args);
    return n < 0 ? "<error>" : std::to_string(n) + ":" + buffer;
}

std::string Host(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[512];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::to_string(n) + ":" + buffer;
}

#define SAME(...) EXPECT_EQ(Ours(__VA_ARGS__), Host(__VA_ARGS__)) << #__VA_ARGS__

TEST(Format, IntegersTextsAndFlags) {
    SAME("%d|%i|%u|%x|%X|%%", -42, 17, 4000000000u, 0xBEEFu, 0xBEEFu);
    SAME("%02d %04d %2d %04X %02x %lx %lu %ld %04ld", 7, 123, 5, 0xAu, 0xFu, 0xDEADBEEFul, 4000000000ul, -7l, 1998l);
    SAME("[%5d][%-5d][%+d][% d][%05d][%-05d][%+05d][%.3d][%8.3d][%-8.3d][%.0d]", 42, 42, 42, 42, -42, 42, 42, 7, -7, 7, 0);
    SAME("[%#x][%#X][%#x][%#8x][%#-8X][%#08x]", 255u, 255u, 0u, 255u, 255u, 255u);
    SAME("[%hhd][%hhu][%hd][%hu][%lld][%llu][%zu][%jd]", 300, 300, 70000, 70000, -5000000000ll, 18000000000000000000ull, size_t{12}, intmax_t{-3});
    SAME("[%s][%10s][%-10s][%.2s][%.*s][%*d][%-*d][%.*d]", "text", "right", "left", "cut", 3, "abcdef", 6, 1, 6, 1, 3, 5);
    SAME("[%c][%3c][%-3c]", 'a', 'b', 'c');
    SAME("%d %d", -2147483647 - 1, 2147483647);
    SAME("[%*d]", -6, 4);
    SAME("[%9d][%19s][%-9d][%.9d][%09x]", 42, "nine", 7, 3, 0xABu);   // the digit 9 in widths and precisions
    SAME("[%.*s][%.*s][%.*d][%.*d]", 0, "abc", -1, "abc", 0, 0, -1, 0);   // 0 cuts all, below 0 none
    EXPECT_EQ(Ours("%q"), "<error>");
    EXPECT_EQ(Ours("%o", 8u), "<error>");
}

TEST(Format, FixedIsExact) {
    const double values[] = {0.0, -0.0, 0.005, 0.015, 0.025, 0.125, 0.375, 1.005, 2.675, 1.125,
                             1.0 / 3, 2.5, 3.5, -1.125, 1e15, 123456789.125, 4294967.295,
                             1e300, 5e-324, 0.995, 9.995, 99.995};
    for (double v : values) {
        SAME("%.2f", v);
        SAME("%f", v);
        SAME("%.0f", v);
        SAME("[%10.3f][%-10.1f][%+.2f][% .2f][%010.2f][%#.0f]", v, v, v, v, v, v);
        SAME("%.20f", v);
        for (int precision = 0; precision <= 18; ++precision) SAME("%.*f", precision, v);
    }
    SAME("%.2f %.2f %F", 1.0 / 0.0, -1.0 / 0.0, 1.0 / 0.0);
    // The size texts: megabytes / 1000 as collect writes them.
    std::mt19937 rng(1);
    for (long mb = 1000; mb < 200000; mb += 1 + static_cast<long>(rng() % 97)) {
        SAME("%.2f GB", static_cast<double>(mb) / 1000.0);
    }
    for (int i = 0; i < 20000; ++i) {
        const double v = static_cast<double>(rng()) / 1000.0;
        SAME("%.2f", v);
    }
}

TEST(Format, TruncationAndLength) {
    char b[8];
    // Through a helper so the arguments travel as a va_list.
    auto fmt = [](char* out, size_t size, const char* f, ...) {
        va_list a;
        va_start(a, f);
        const int n = hvx::rt::FormatV(out, size, f, a);
        va_end(a);
        return n;
    };
    EXPECT_EQ(fmt(b, sizeof b, "%d-%s", 12345, "abcdef"), 12);
    EXPECT_STREQ(b, "12345-a");
    EXPECT_EQ(fmt(nullptr, 0, "%.2f", 1.5), 4);
    b[0] = 'z';
    EXPECT_EQ(fmt(b, 1, "abc"), 3);
    EXPECT_EQ(b[0], '\0');
}

std::vector<std::string> Split(const char* line, hvx::rt::LeadBytePredicate isLead = nullptr) {
    int argc = 0;
    size_t chars = 0;
    hvx::rt::SplitCommandLine(line, nullptr, nullptr, &argc, &chars, isLead);
    std::vector<char*> argv(static_cast<size_t>(argc) + 1);
    std::vector<char> text(chars);
    int argc2 = 0;
    size_t chars2 = 0;
    hvx::rt::SplitCommandLine(line, argv.data(), text.data(), &argc2, &chars2, isLead);
    EXPECT_EQ(argc, argc2);
    EXPECT_EQ(chars, chars2);
    EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

TEST(CommandLine, MicrosoftCRules) {
    // columns: command line, arguments
    struct Row {
        const char* line;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {"collect.exe", {"collect.exe"}},
        {"", {""}},
        {"\"C:\\Program Files\\collect.exe\" /F out.mif", {"C:\\Program Files\\collect.exe", "/F", "out.mif"}},
        {"\"C:\\a\\\"b c", {"C:\\a\\", "b", "c"}},
        {"C:\\HVX\\collect.exe\t /SE  /TPEM ", {"C:\\HVX\\collect.exe", "/SE", "/TPEM"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},
        {"p \"a\"\"b\" c", {"p", "a\"b c"}},   // "" gives a quote and ends the quoted part
        {"p \"a\"\" b", {"p", "a\"", "b"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p \"open end", {"p", "open end"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \\\"", {"p", "\""}},
    };
    for (const Row& r : rows) EXPECT_EQ(Split(r.line), r.args) << r.line;
}

// Code page 932: lead bytes 0x81-0x9F and 0xE0-0xFC; a trail byte can be
// 0x5C. "\x95\x5C" is one character (as in the word for "table").
bool Lead932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

TEST(CommandLine, DoubleByteTrailIsNoBackslash) {
    // columns: command line, arguments with the code page 932 lead bytes,
    // arguments with a single-byte code page
    struct Row {
        const char* line;
        std::vector<std::string> dbcs, sbcs;
    };
    const Row rows[] = {
        // a trail 0x5C before the closing quote: the quote still closes
        {"p \"\x95\x5C\" x", {"p", "\x95\x5C", "x"}, {"p", "\x95\" x"}},
        {"p \x95\x5C\"a b\"", {"p", "\x95\x5C" "a b"}, {"p", "\x95\"a", "b"}},
        // two trail bytes 0x5C and a real backslash before a quote
        {"p \"\x95\x5C\x95\x5C\\\"\"", {"p", "\x95\x5C\x95\x5C\""}, {"p", "\x95\\\x95\\\""}},
        // a backslash before a lead byte stays
        {"p a\\\x95\x5C", {"p", "a\\\x95\x5C"}, {"p", "a\\\x95\x5C"}},
        // in the program name
        {"\"C:\\\x95\x5C\\c.exe\" /SE", {"C:\\\x95\x5C\\c.exe", "/SE"}, {"C:\\\x95\x5C\\c.exe", "/SE"}},
        {"C:\\\x95\x5C.exe /SE", {"C:\\\x95\x5C.exe", "/SE"}, {"C:\\\x95\x5C.exe", "/SE"}},
        // a lead byte at the end of the line is a character of its own
        {"p \x95", {"p", "\x95"}, {"p", "\x95"}},
        {"\x95", {"\x95"}, {"\x95"}},
        {"p \"\x95", {"p", "\x95"}, {"p", "\x95"}},
        // single-byte katakana (0xA1-0xDF) are no lead bytes
        {"p \"\xB1\\\" x\"", {"p", "\xB1\" x"}, {"p", "\xB1\" x"}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Split(r.line, Lead932), r.dbcs) << r.line;
        EXPECT_EQ(Split(r.line), r.sbcs) << r.line;
    }
}

}  // namespace
