// Text rules of the clean-up steps: wininit.ini restart lines, folder
// values, the %SystemRoot% prefix and UTF-16 INI files.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include "agtsetup/ini.h"
#include "agtsetup/text_rules.h"
#include "agtsetup/wininit.h"

namespace {

TEST(Wininit, LineGoesToTheRenameSection) {
    // file before (nullptr: none), file after adding NUL=C:\A.TMP
    struct Row { const char* before; const char* after; } rows[] = {
        {nullptr, "[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"", "[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"[rename]\r\nNUL=C:\\X.TMP\r\n", "[rename]\r\nNUL=C:\\X.TMP\r\nNUL=C:\\A.TMP\r\n"},
        {"[Rename]\r\nNUL=C:\\X.TMP", "[Rename]\r\nNUL=C:\\X.TMP\r\nNUL=C:\\A.TMP\r\n"},
        {"[RENAME]\nNUL=C:\\X.TMP\n", "[RENAME]\nNUL=C:\\X.TMP\nNUL=C:\\A.TMP\r\n"},
        {"[other]\r\nx=y\r\n", "[other]\r\nx=y\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"[rename]\r\nA=B\r\n[other]\r\nx=y\r\n",
         "[rename]\r\nA=B\r\nNUL=C:\\A.TMP\r\n[other]\r\nx=y\r\n"},
        {"[other]\r\nx=y\r\n[Rename]\nA=B\n\n[last]\nz\n[rename]\nC=D\n",
         "[other]\r\nx=y\r\n[Rename]\nA=B\n\nNUL=C:\\A.TMP\r\n[last]\nz\n[rename]\nC=D\n"},
        {"[rename]\r\nNUL=C:\\A.TMP\r\n[other]\r\n", "[rename]\r\nNUL=C:\\A.TMP\r\n[other]\r\n"},
        {"[rename]\r\nNUL=C:\\A.TMPX\r\n", "[rename]\r\nNUL=C:\\A.TMPX\r\nNUL=C:\\A.TMP\r\n"},
        {"[other]\r\nNUL=C:\\A.TMP\r\n", "[other]\r\nNUL=C:\\A.TMP\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"[other]\r\n[rename]\r\n", "[other]\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"x=y\r\n", "x=y\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"[renamed]\r\n", "[renamed]\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"x\r\n [rename]\r\n", "x\r\n [rename]\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
    };
    for (const Row& r : rows) {
        std::optional<std::string> before;
        if (r.before) before = r.before;
        EXPECT_EQ(agtsetup::WininitWithRename(before, "NUL", "C:\\A.TMP"), r.after)
            << "before: " << (r.before ? r.before : "(none)");
    }
    // Every byte of an existing file stays, a NUL among them.
    const std::string withNul("[rename]\r\nA=B\0\r\n", 16);
    EXPECT_EQ(agtsetup::WininitWithRename(withNul, "NUL", "C:\\A.TMP"), withNul + "NUL=C:\\A.TMP\r\n");
}

TEST(TextRules, FolderValueLosesBlanksAndOneBackslash) {
    // value, folder
    struct Row { const char* value; const char* folder; } rows[] = {
        {"C:\\DMI\\", "C:\\DMI"},
        {"C:\\DMI", "C:\\DMI"},
        {"C:\\DMI\\ \t\r\n", "C:\\DMI"},
        {"C:\\DMI\\\\", "C:\\DMI\\"},
        {"C:\\DMI \\", "C:\\DMI "},
        {"\\", ""},
        {" \t", ""},
        {"", ""},
        {" C:\\DMI\\", " C:\\DMI"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(agtsetup::TrimFolderValue(r.value), r.folder) << "value \"" << r.value << "\"";
}

TEST(TextRules, SystemRootPrefixNamesTheWindowsDirectory) {
    // text, Windows directory, result (nullptr: nothing)
    struct Row { const char* text; const char* win; const char* out; } rows[] = {
        {"%SystemRoot%\\Start Menu", "C:\\WINDOWS", "C:\\WINDOWS\\Start Menu"},
        {"%systemroot%\\x", "C:\\WINNT", "C:\\WINNT\\x"},
        {"%SYSTEMROOT%", "C:\\WINNT", "C:\\WINNT"},
        {"%SystemRoot%\\x", "", nullptr},
        {"C:\\Menu", "", "C:\\Menu"},
        {"C:\\%SystemRoot%", "C:\\WINNT", "C:\\%SystemRoot%"},
        {"%SystemRoot", "C:\\WINNT", "%SystemRoot"},
        {"%windir%\\x", "C:\\WINNT", "%windir%\\x"},
        {"", "C:\\WINNT", ""},
    };
    for (const Row& r : rows) {
        std::optional<std::string> got = agtsetup::SubstituteSystemRoot(r.text, r.win);
        if (!r.out)
            EXPECT_FALSE(got) << "text \"" << r.text << "\"";
        else
            EXPECT_EQ(got.value_or("(nothing)"), r.out) << "text \"" << r.text << "\" win \"" << r.win << "\"";
    }
}

TEST(Ini, Utf16LittleEndianFiles) {
    using Units = std::optional<std::u16string>;
    // bytes, code units (nothing: not a UTF-16 file)
    struct Row { std::string bytes; Units units; } rows[] = {
        {std::string("\xFF\xFE[\0A\0]\0", 8), u"[A]"},
        {"\xFF\xFE", u""},
        {"\xFF\xFE" "A", u""},  // an odd last byte is no unit
        {std::string("\xFF\xFE" "A\0B", 5), u"A"},
        {std::string("\xFF\xFE\xE4\0\x20\x20", 6), u"\u00E4\u2020"},
        {std::string("\xFF\xFE\0\0x\0", 6), std::u16string(u"\0x", 2)},
        {std::string("\xFE\xFF\0A", 4), std::nullopt},  // big-endian mark: ANSI text
        {"\xFF", std::nullopt},
        {"", std::nullopt},
        {"[A]\r\n", std::nullopt},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(agtsetup::Utf16LeUnits(rows[i].bytes), rows[i].units) << "row " << i;
}

}  // namespace
