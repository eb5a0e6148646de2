// Path rules and the AUTOEXEC.BAT rewrite of the clean-up steps.
#include "hvx/text.h"
#include "agtsetup/autoexec.h"
#include "agtsetup/filelists.h"
#include "agtsetup/paths.h"
#include "agtsetup/restart_name.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using agtsetup::IsRefusedFolder;

const std::vector<std::string> kGuarded = {
    "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\Program Files", "C:\\PROGRA~1"};

TEST(FolderGuard, RefusesRootsSystemFoldersAndOddPaths) {
    // path, refused
    struct Row { const char* path; bool refused; } rows[] = {
        {"", true},
        {"C:", true},
        {"C:\\", true},
        {"c:/", true},
        {"C:\\\\", true},
        {"D:\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\", true},
        {"\\\\server", true},
        {"\\\\?\\C:\\DMI", true},
        {"\\\\.\\C:\\DMI", true},
        {"DMI", true},
        {"DMI\\bin", true},
        {"\\DMI", true},
        {"C:DMI", true},
        {"C:\\WINDOWS", true},
        {"c:\\windows\\", true},
        {"C:\\WINDOWS\\SYSTEM", true},
        {"C:\\Windows\\System\\", true},
        {"C:\\Program Files", true},
        {"C:\\progra~1", true},
        {"C:\\DMI\\..", true},
        {"C:\\DMI\\..\\WINDOWS", true},
        {"C:\\DMI\\.", true},
        {"C:\\DMI\\...", true},
        {"C:\\DMI\\*", true},
        {"C:\\Program Files.", true},
        {"C:\\Program Files \\", true},
        {"c:/PROGRAM FILES/", true},
        {"C:\\WINDOWS.\\SYSTEM. ", true},
        {"C:\\PROGRA~1.", true},
        {"\\\\?\\C:\\Program Files", true},
        {"C:\\DMI", false},
        {"C:\\DMI\\", false},
        {"c:/dmi/bin", false},
        {"C:\\WINDOWS\\SYSTEM\\DMI", false},
        {"C:\\WINDOWS2", false},
        {"C:\\Program Files\\Halvex\\Agents", false},
        {"C:\\Program Files.old", false},
        {"\\\\server\\share\\dmi", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsRefusedFolder(r.path, kGuarded), r.refused) << "path \"" << r.path << "\"";
}

TEST(FolderGuard, CanonicalForm) {
    // path, canonical form ("" = not an absolute path)
    struct Row { const char* path; const char* canonical; } rows[] = {
        {"C:\\Program Files\\Common Files", "c:\\program files\\common files"},
        {"C:\\Program Files\\Common Files.", "c:\\program files\\common files"},
        {"C:\\Program Files\\Common Files. . ", "c:\\program files\\common files"},
        {"C:\\Program Files.\\Common Files\\", "c:\\program files\\common files"},
        {"c:/program files//common files/", "c:\\program files\\common files"},
        {"\\\\?\\C:\\Program Files", "c:\\program files"},
        {"\\\\?\\UNC\\Srv\\Share\\Dir.", "\\\\srv\\share\\dir"},
        {"C:\\DMI\\.\\bin\\..\\..\\WINDOWS", "c:\\windows"},
        {"C:\\..\\..\\WINDOWS", "c:\\windows"},
        {"C:\\x\\...\\y", "c:\\x\\y"},
        {"C:\\", "c:"},
        {"C:", "c:"},
        {"\\\\server\\share\\..", "\\\\server\\share"},
        {"C:DMI", ""},
        {"DMI\\bin", ""},
        {"\\DMI", ""},
        {"\\\\server", ""},
        {"\\\\.\\C:\\DMI", ""},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(agtsetup::CanonicalPath(r.path), r.canonical) << "path \"" << r.path << "\"";
}

// Every way of writing a protected folder, and every folder above it, is
// refused, whether the odd spelling comes as the path or as the system
// resolves it.
TEST(FolderGuard, EverySpellingOfAProtectedFolderIsRefused) {
    // As the edge lists them: long and short forms.
    const std::vector<std::string> guarded = {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\Program Files",
                                              "C:\\PROGRA~1", "C:\\Program Files\\Common Files",
                                              "C:\\PROGRA~1\\COMMON~1"};
    // Each spelling of "X:\A\B" from its components.
    auto spellings = [](const std::vector<std::string>& parts) {
        std::vector<std::string> out;
        auto join = [&](const std::string& sep, auto piece) {
            std::string s = "C:";
            for (size_t i = 0; i < parts.size(); ++i) s += sep + piece(parts[i], i);
            return s;
        };
        auto same = [](const std::string& p, size_t) { return p; };
        auto lower = [](const std::string& p, size_t) { return hvx::ToLower(p); };
        auto upper = [](std::string p, size_t) {
            for (char& c : p) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            return p;
        };
        auto dotted = [](const std::string& p, size_t) { return p + "."; };
        auto blank = [](const std::string& p, size_t) { return p + " "; };
        auto mixed = [](const std::string& p, size_t) { return p + ". .."; };
        for (const std::string& sep : {std::string("\\"), std::string("/"), std::string("\\\\")}) {
            out.push_back(join(sep, same));
            out.push_back(join(sep, lower));
            out.push_back(join(sep, upper));
            out.push_back(join(sep, dotted));
            out.push_back(join(sep, blank));
            out.push_back(join(sep, mixed));
            out.push_back(join(sep, same) + sep);
            out.push_back(join(sep, dotted) + sep);
        }
        std::string plain = join("\\", same);
        out.push_back("\\\\?\\" + plain);
        out.push_back("\\\\.\\" + plain);
        out.push_back(join("\\", [](const std::string& p, size_t) { return p + "\\."; }));
        out.push_back(join("\\", [](const std::string& p, size_t) { return "x\\..\\" + p; }));
        out.push_back(join("\\", [](const std::string& p, size_t) { return p + "\\..\\" + p; }));
        return out;
    };
    // components, the long form the system resolves them to, raw spelling
    // caught without that lookup
    struct Folder { std::vector<std::string> parts; std::vector<std::string> longForm; bool raw; } folders[] = {
        {{"WINDOWS"}, {"WINDOWS"}, true},
        {{"WINDOWS", "SYSTEM"}, {"WINDOWS", "SYSTEM"}, true},
        {{"Program Files", "Common Files"}, {"Program Files", "Common Files"}, true},
        {{"PROGRA~1", "COMMON~1"}, {"Program Files", "Common Files"}, true},
        // A short name mixed into a long path: only the edge's resolution to
        // one form of the path turns it into a protected folder.
        {{"Program Files", "COMMON~1"}, {"Program Files", "Common Files"}, false},
    };
    int tried = 0;
    for (const Folder& f : folders)
        for (size_t n = 1; n <= f.parts.size(); ++n) {  // the folder and each one above it
            std::string resolved = "C:";
            for (size_t i = 0; i < n; ++i) resolved += "\\" + f.longForm[i];
            for (const std::string& s : spellings({f.parts.begin(), f.parts.begin() + static_cast<long>(n)})) {
                ++tried;
                EXPECT_TRUE(IsRefusedFolder(s, guarded, resolved)) << "path \"" << s << "\" as " << resolved;
                if (!f.raw && n == f.parts.size()) continue;
                EXPECT_TRUE(IsRefusedFolder(s, guarded)) << "path \"" << s << "\"";
                // A harmless path that the system resolves to the spelling.
                EXPECT_TRUE(IsRefusedFolder("C:\\HvxDecoy", guarded, s)) << "resolved \"" << s << "\"";
            }
        }
    EXPECT_GT(tried, 200);
    // Folders beside and below stay deletable.
    for (const char* ok : {"C:\\Program Files\\Common Files\\Halvex", "C:\\Program Files.old",
                           "C:\\Program Files\\Common Files2", "C:\\WINDOWS\\SYSTEM\\Halvex", "C:\\Common Files"})
        EXPECT_FALSE(IsRefusedFolder(ok, guarded, ok)) << ok;
}

TEST(FolderGuard, LiesInside) {
    // path, folder, inside
    struct Row { const char* path; const char* folder; bool inside; } rows[] = {
        {"C:\\Start\\HIC\\a.lnk", "C:\\Start\\HIC", true},
        {"c:/start/hic/sub/a.lnk", "C:\\Start\\HIC\\", true},
        {"C:\\Start\\HIC\\..\\Other.lnk", "C:\\Start\\HIC", false},
        {"C:\\Start\\HIC\\.", "C:\\Start\\HIC", false},
        {"C:\\Start\\HIC\\a.lnk.", "C:\\Start\\HIC", true},
        {"C:\\Start\\HIC2\\a.lnk", "C:\\Start\\HIC", false},
        {"C:\\Start\\HIC", "C:\\Start\\HIC", false},
        {"HIC\\a.lnk", "HIC", false},
        {"C:\\a.lnk", "C:\\", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(agtsetup::LiesInside(r.path, r.folder), r.inside) << "path \"" << r.path << "\" in \"" << r.folder << "\"";
}

TEST(FolderGuard, AncestorsOfGuardedFoldersAreRefused) {
    std::vector<std::string> guarded = {"D:\\OS\\WINNT", "D:\\OS\\WINNT\\system32"};
    EXPECT_TRUE(IsRefusedFolder("D:\\OS", guarded));
    EXPECT_TRUE(IsRefusedFolder("d:\\os\\", guarded));
    EXPECT_FALSE(IsRefusedFolder("D:\\OS2", guarded));
    EXPECT_FALSE(IsRefusedFolder("D:\\OS\\WINNT.OLD", guarded));
}

TEST(Paths, ImageFolderAndDmiRoot) {
    // input, image folder
    struct Row { const char* in; const char* folder; } images[] = {
        {"C:\\HVX\\WEB\\hvxweb.exe", "C:\\HVX\\WEB"},
        {"\"C:\\Program Files\\Web\\hvxweb.exe\" -service", "C:\\Program Files\\Web"},
        {"  \"C:\\A B\\x.exe\"", "C:\\A B"},
        {"hvxweb.exe", ""},
        {"", ""},
        {"\"", ""},
    };
    for (const Row& r : images)
        EXPECT_EQ(agtsetup::ImageFolder(r.in), r.folder) << "image path \"" << r.in << "\"";

    // App Paths value, DMI root
    struct Row2 { const char* in; const char* root; } roots[] = {
        {"C:\\DMI\\bin", "C:\\DMI"},
        {"C:\\DMI\\BIN\\", "C:\\DMI"},
        {"C:\\Program Files\\Intel\\DMI\\bin", "C:\\Program Files\\Intel\\DMI"},
        {"C:\\DMI\\bin\\win32sl.exe", "C:\\DMI"},
        {"C:\\DMI\\bin\\WIN32SL.EXE", "C:\\DMI"},
        {"C:\\DMI", ""},          // not the shape the provider's setup writes
        {"C:\\win32sl.exe", ""},
        {"\\win32sl.exe", ""},  // the program in the root of the current drive
        {"bin", ""},
        {"", ""},
    };
    for (const Row2& r : roots)
        EXPECT_EQ(agtsetup::DmiRootFromAppPath(r.in), r.root) << "App Path \"" << r.in << "\"";
}

TEST(Paths, ItemAndGroupNames) {
    // name, plain item name, usable as a group folder name
    struct Row { const char* name; bool item; bool group; } rows[] = {
        {"Halvex Information Center", true, true}, {"HIC 2.0", true, true}, {"Agents.lnk", true, true},
        {"a..b.lnk", true, false}, {" lead", true, true}, {"", false, false}, {".", false, false},
        {"..", false, false}, {"...", false, false}, {"x.", false, false}, {"x ", false, false},
        {"Other Program.lnk.", false, false}, {"a\\b", false, false}, {"a/b", false, false},
        {"..\\..\\Windows", false, false}, {"../x/file.txt", false, false}, {"C:", false, false},
        {"C:x", false, false}, {"*.lnk", false, false}, {"a?.lnk", false, false}, {"a\"b", false, false},
        {"a<b", false, false}, {"a|b", false, false}, {"a\tb", false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(agtsetup::IsPlainName(r.name), r.item) << "name \"" << r.name << "\"";
        EXPECT_EQ(agtsetup::IsPlainGroupName(r.name), r.group) << "group \"" << r.name << "\"";
    }
}

// Lead bytes of Shift-JIS (code page 932).
constexpr hvx::mb::LeadByte Sjis = hvx::mb::ShiftJisLead;

// Folder and group names of code page 932 whose trail byte is an ASCII
// character: 能 (94 5C), ソ (83 5C), ア (83 41) and ヂ (83 61), 表 (95 5C),
// ポ (83 7C: '|').
TEST(Paths, DoubleBytePathsKeepTheirLastCharacter) {
    // input, NormalizeFolder, CutAtLastBackslash, LastComponent
    struct Row { const char* in; const char* normal; const char* cut; const char* last; } rows[] = {
        {"C:\\Program Files\\Common Files\x94\x5C", "C:\\Program Files\\Common Files\x94\x5C",
         "C:\\Program Files", "Common Files\x94\x5C"},
        {"C:\\\x8B\x40\x94\x5C\\", "C:\\\x8B\x40\x94\x5C", "C:\\\x8B\x40\x94\x5C", ""},
        {"C:\\\x83\x5C\x83\x74\x83\x67\\x.lnk", "C:\\\x83\x5C\x83\x74\x83\x67\\x.lnk",
         "C:\\\x83\x5C\x83\x74\x83\x67", "x.lnk"},
        {"C:\\\\", "C:\\", "C:\\", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(agtsetup::NormalizeFolder(r.in, Sjis), r.normal) << '"' << r.in << '"';
        EXPECT_EQ(agtsetup::CutAtLastBackslash(r.in, Sjis), r.cut) << '"' << r.in << '"';
        EXPECT_EQ(agtsetup::LastComponent(r.in, Sjis), r.last) << '"' << r.in << '"';
    }
    EXPECT_EQ(agtsetup::DmiRootFromAppPath("C:\\\x8B\x40\x94\x5C\\bin\\", Sjis), "C:\\\x8B\x40\x94\x5C");
    EXPECT_EQ(agtsetup::DmiRootFromAppPath("C:\\\x8B\x40\x94\x5C\\bin\\win32sl.exe", Sjis), "C:\\\x8B\x40\x94\x5C");
    EXPECT_EQ(agtsetup::ImageFolder("\"C:\\\x94\x5C\\hvxweb.exe\"", Sjis), "C:\\\x94\x5C");
}

TEST(Paths, DoubleByteGroupAndItemNames) {
    // name, plain item name, usable as a group folder name (under 932)
    struct Row { const char* name; bool item; bool group; } rows[] = {
        {"\x83\x5C\x83\x74\x83\x67", true, true},        // ソフト
        {"\x83\x7C\x83\x43\x83\x93\x83\x67.lnk", true, true},  // ポイント.lnk
        {"\x83\x5C\\..", false, false},
        {"\x83\x5C|", false, false},
        {"\x83\x5C.", false, false},
        {"\x94", true, true},                              // a lead byte alone
    };
    for (const Row& r : rows) {
        EXPECT_EQ(agtsetup::IsPlainName(r.name, Sjis), r.item) << "name \"" << r.name << "\"";
        EXPECT_EQ(agtsetup::IsPlainGroupName(r.name, Sjis), r.group) << "group \"" << r.name << "\"";
    }
    EXPECT_FALSE(agtsetup::IsPlainName("\x83\x5C\x83\x74\x83\x67"));  // single-byte: a "\\" in it
}

TEST(FolderGuard, DoubleByteFoldersAreNotTheirNeighbours) {
    const std::vector<std::string> guarded = {"C:\\Program Files\\Common Files", "C:\\WINDOWS"};
    // path, refused under 932
    struct Row { const char* path; bool refused; } rows[] = {
        {"C:\\Program Files\\Common Files\x94\x5C", false},   // Common Files能 is not Common Files
        {"C:\\Program Files\\Common Files\x94\x5C\\", false},
        {"C:\\\x8B\x40\x94\x5C", false},                      // 機能, not 機
        {"C:\\WINDOWS\\..\x94\x5C", false},                   // a name "..能", no parent
        {"C:\\Program Files\\Common Files\\", true},
        {"C:\\\x83\x41", false},
        {"C:\\Program Files\\*\x83\x5C", true},                // a real wildcard
        {"C:\\\x83\x7C", false},                              // ポ: trail byte '|'
        {"C:\\Program Files\\x\x94/..", true},              // a lead byte before '/' is alone: ".." climbs
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsRefusedFolder(r.path, guarded, {}, Sjis), r.refused) << '"' << r.path << '"';
    // ア and ヂ are two folders: one does not lie inside the other's name.
    EXPECT_FALSE(agtsetup::LiesInside("C:\\\x83\x61\\x.lnk", "C:\\\x83\x41", Sjis));
    EXPECT_TRUE(agtsetup::LiesInside("C:\\\x83\x41\\x.lnk", "c:\\\x83\x41", Sjis));
    EXPECT_EQ(agtsetup::CanonicalPath("C:\\A\x83\x41\\\x94\x5C\\", Sjis), "c:\\a\x83\x41\\\x94\x5C");
}

TEST(Paths, RemoveListEntries) {
    // text, list start, value, result
    struct Row { const char* text; size_t start; const char* value; const char* out; } rows[] = {
        {"C:\\WINDOWS;C:\\DMI", 0, "c:\\dmi", "C:\\WINDOWS"},
        {"C:\\DMI;C:\\WINDOWS", 0, "C:\\DMI", "C:\\WINDOWS"},
        {"C:\\DMI", 0, "C:\\DMI", ""},
        {"C:\\A;C:\\DMI;C:\\B;C:\\DMI", 0, "C:\\DMI", "C:\\A;C:\\B"},
        {"C:\\DMI;C:\\DMI;C:\\A", 0, "C:\\DMI", "C:\\A"},
        {"C:\\A;C:\\DMI\\;C:\\B", 0, "C:\\DMI", "C:\\A;C:\\B"},
        {"C:\\A;C:\\DMI\\BIN;C:\\B", 0, "C:\\DMI", "C:\\A;C:\\DMI\\BIN;C:\\B"},
        {"C:\\A;X:C:\\DMI;C:\\B", 0, "C:\\DMI", "C:\\A;X:C:\\DMI;C:\\B"},
        {"C:\\DMI2;C:\\A", 0, "C:\\DMI", "C:\\DMI2;C:\\A"},
        {"SET PATH=C:\\DMI;C:\\A\r\n", 9, "C:\\DMI", "SET PATH=C:\\A\r\n"},
        {"SET PATH=C:\\DMI\r\n", 9, "C:\\DMI", "SET PATH=\r\n"},
        {"SET PATH=C:\\A;C:\\DMI  \r\n", 9, "C:\\DMI", "SET PATH=C:\\A  \r\n"},
        {"C:\\A", 0, "", "C:\\A"},
    };
    for (const Row& r : rows) {
        std::string text = r.text;
        agtsetup::RemoveListEntries(text, r.start, r.value);
        EXPECT_EQ(text, r.out) << "list \"" << r.text << "\" value \"" << r.value << "\"";
    }
}

// The name a file in use is moved to before the restart deletes it: the
// plan of a later run looks for it by the same name, so the name of each
// attempt is fixed, whatever the case of the path.
TEST(Paths, RestartTempNames) {
    const struct {
        const char* path;
        unsigned attempt;
        const char* name;
    } cases[] = {
        {"C:\\Agents\\hvxWebMgmt\\WebAgent", 0, "C:\\Agents\\hvxWebMgmt\\~De9506.TMP"},
        {"C:\\Agents\\hvxWebMgmt\\WebAgent", 1, "C:\\Agents\\hvxWebMgmt\\~De9507.TMP"},
        {"C:\\WINDOWS\\SYSTEM\\HVXSETUP.VXD", 0, "C:\\WINDOWS\\SYSTEM\\~De8DB2.TMP"},
        {"c:\\windows\\system\\hvxsetup.vxd", 0, "c:\\windows\\system\\~De8DB2.TMP"},
        {"c:\\windows\\system\\hvxsetup.vxd", 2, "c:\\windows\\system\\~De8DB4.TMP"},
    };
    for (const auto& c : cases) EXPECT_EQ(agtsetup::RestartTempName(c.path, c.attempt, nullptr), c.name) << c.path;
}

TEST(Paths, UninstallScriptName) {
    // command line, has switch, file
    struct Row { const char* cmd; bool found; const char* file; } rows[] = {
        {"C:\\WINDOWS\\IsUninst.exe -f\"C:\\HVX\\DeIsL1.isu\"", true, "C:\\HVX\\DeIsL1.isu"},
        {"IsUninst.exe -f\"C:\\HVX\\DeIsL1.isu\" -c\"x.dll\"", true, "C:\\HVX\\DeIsL1.isu"},
        {"IsUninst.exe -f C:\\HVX\\u.isu", true, "C:\\HVX\\u.isu"},
        {"IsUninst.exe -f", true, ""},
        {"IsUninst.exe -f\"", true, ""},
        {"IsUninst.exe -a", false, ""},
    };
    for (const Row& r : rows) {
        auto name = agtsetup::ScriptFileAfterSwitch(r.cmd);
        ASSERT_EQ(name.has_value(), r.found) << r.cmd;
        if (name) {
            EXPECT_EQ(*name, r.file) << r.cmd;
        }
    }
}

TEST(Paths, ProcessNames) {
    // executable path, name, match
    struct Row { const char* path; const char* name; bool match; } rows[] = {
        {"C:\\WINDOWS\\SNMP.EXE", "SNMP.EXE", true},
        {"c:\\windows\\snmp.exe", "SNMP.EXE", true},
        {"C:\\TOOLS\\XSNMP.EXE", "SNMP.EXE", true},
        {"SNMP.EXE", "SNMP.EXE", true},
        {"SNMP", "SNMP.EXE", true},
        {"C:\\WINDOWS\\SNMP.EXE.BAK", "SNMP.EXE", false},
        {"C:\\WINDOWS\\HVXALERT.EXE", "SNMP.EXE", false},
        {"", "SNMP.EXE", false},
        {"C:\\WINDOWS\\SNMP.EXE", "", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(agtsetup::ProcessNameMatches(r.path, r.name), r.match)
            << "path \"" << r.path << "\" name \"" << r.name << "\"";
}

TEST(Paths, SvaFolderWalk) {
    using V = std::vector<std::string>;
    // DMIPATH, NETVIEW_PATH, folders to delete
    struct Row { const char* dmi; const char* netview; V folders; } rows[] = {
        {"C:\\NETVIEW\\SVA\\DMI\\", "C:\\NETVIEW", V{"C:\\NETVIEW\\SVA\\DMI", "C:\\NETVIEW\\SVA"}},
        {"C:\\NETVIEW\\DMI", "c:\\netview\\", V{"C:\\NETVIEW\\DMI"}},
        {"C:\\NETVIEW\\SVA\\DMI", "", V{}},                // no bound: no walk
        {"C:\\NETVIEW2\\DMI", "C:\\NETVIEW", V{}},        // not inside it
        {"C:\\NETVIEW", "C:\\NETVIEW", V{}},
        {"D:\\DMI", "C:\\NETVIEW", V{}},
        {"C:\\NETVIEW\\A\\B\\C", "C:\\", V{"C:\\NETVIEW\\A\\B\\C", "C:\\NETVIEW\\A\\B",
                                           "C:\\NETVIEW\\A", "C:\\NETVIEW"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(agtsetup::SvaFolderWalk(r.dmi, r.netview), r.folders)
            << "DMIPATH \"" << r.dmi << "\" NETVIEW_PATH \"" << r.netview << "\"";
}

// A DMIPATH whose parents, cut at each "\", leave NETVIEW_PATH without
// ever naming it (a device prefix and NULs the canonical form reads as part
// of the drive): the walk stops where it leaves it, and never yields "\\?"
// or "\".
TEST(Paths, SvaFolderWalkStopsWhereItLeavesTheBound) {
    const std::string dmi("\\\\?\\C:\0\0\\A", 10);
    const std::vector<std::string> want = {dmi, std::string("\\\\?\\C:\0\0", 8)};
    EXPECT_EQ(agtsetup::SvaFolderWalk(dmi, "C:"), want);
}

// AUTOEXEC.BAT fixtures: each row is a file before and after the rewrite.
TEST(Autoexec, RewriteTable) {
    std::string longPath = "SET PATH=C:\\WINDOWS";
    for (int i = 0; i < 40; ++i) longPath += ";C:\\TOOLS\\T" + std::to_string(i);
    std::string longWithDmi = longPath + ";C:\\DMI;C:\\LAST\r\n";
    std::string longWithout = longPath + ";C:\\LAST\r\n";

    struct Row { const char* what; std::string in; std::string out; } rows[] = {
        {"dmipath with trailing backslash, path lists Windows then DMI",
         "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nSET PATH=C:\\WINDOWS;C:\\DMI\r\n",
         "@ECHO OFF\r\nSET PATH=C:\\WINDOWS\r\n"},
        {"DMI folder first in the path",
         "set win32dmipath=C:\\DMI\\\nset path=c:\\dmi;C:\\WINDOWS\n",
         "set path=C:\\WINDOWS\n"},
        {"DMI folder the only entry",
         "SET WIN32DMIPATH=C:\\DMI\\\r\nSET PATH=C:\\DMI\r\n", "SET PATH=\r\n"},
        {"DMI folder twice, kept case of the rest",
         "SET WIN32DMIPATH=C:\\DMI\\\r\nSet Path=C:\\Dmi;C:\\Win;C:\\DMI;C:\\Dos\r\n",
         "Set Path=C:\\Win;C:\\Dos\r\n"},
        {"an occurrence that cannot be cut is left and the rest goes",
         "SET WIN32DMIPATH=C:\\DMI\\\r\nSET PATH=C:\\DMI\\BIN;C:\\DMI;X:C:\\DMI\r\n",
         "SET PATH=C:\\DMI\\BIN;X:C:\\DMI\r\n"},
        {"no dmipath line: path untouched, trap line dropped",
         "C:\\HVX\\HVXSNTSR.EXE\r\nSET PATH=C:\\DMI\r\n", "SET PATH=C:\\DMI\r\n"},
        {"last dmipath line wins",
         "SET WIN32DMIPATH=C:\\OLD\\\r\nSET WIN32DMIPATH=C:\\NEW\\ \t\r\nSET PATH=C:\\OLD;C:\\NEW\r\n",
         "SET PATH=C:\\OLD\r\n"},
        {"empty dmipath value cuts nothing",
         "SET WIN32DMIPATH=\r\nSET PATH=C:\\A;;C:\\B\r\n", "SET PATH=C:\\A;;C:\\B\r\n"},
        {"long path line handled whole",
         "SET WIN32DMIPATH=C:\\DMI\\\r\n" + longWithDmi, longWithout},
        {"last line without a line end",
         "SET WIN32DMIPATH=C:\\DMI\\\r\nSET PATH=C:\\WINDOWS;C:\\DMI", "SET PATH=C:\\WINDOWS"},
        {"other lines byte for byte", "REM a\tb \r\n\r\n\x1a", "REM a\tb \r\n\r\n\x1a"},
        {"empty file", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(agtsetup::RewriteAutoexec(r.in), r.out) << r.what;
        // A rewritten file is a fixed point: a second run changes nothing.
        std::string once = agtsetup::RewriteAutoexec(r.in);
        EXPECT_EQ(agtsetup::RewriteAutoexec(once), once) << r.what << " (second run)";
    }
}

TEST(Autoexec, DmiPathValue) {
    EXPECT_EQ(agtsetup::FindDmiPathValue("set win32dmipath=C:\\DMI\\\r\n").value_or("?"), "C:\\DMI");
    EXPECT_EQ(agtsetup::FindDmiPathValue("SET WIN32DMIPATH=C:\\DMI").value_or("?"), "C:\\DMI");
    EXPECT_FALSE(agtsetup::FindDmiPathValue("SET WIN32DMIPATH\r\n"));
    EXPECT_FALSE(agtsetup::FindDmiPathValue(" SET WIN32DMIPATH=C:\\DMI\\\r\n"));
    EXPECT_FALSE(agtsetup::FindDmiPathValue("SET WIN32DMIPATH=\\\r\n"));
}

} // namespace

namespace {

// The agent file lists as one table: every row with its list, folder and
// name, in order (the order of a list is its order of deletion).
TEST(FileLists, EveryRowInOrder) {
    using F = agtsetup::Folder;
    using S = agtsetup::FileSet;
    const struct {
        S set;
        F folder;
        const char* name;
    } rows[] = {
        {S::kWebUnitDll, F::Windows, "HVXWEBU.DLL"},
        {S::kOldAgentDlls, F::System, "HVXHCI.DLL"},
        {S::kOldAgentDlls, F::System, "HVXDSRC.DLL"},
        {S::kOldAgentDlls, F::System, "HVXRWTCH.DLL"},
        {S::kOldAgentDlls, F::System, "HVXPCARD.DLL"},
        {S::kOldAgentDlls, F::Windows, "HVXI2C.DLL"},
        {S::kOldAgentProgramsNt, F::System, "HVXALERT.EXE"},
        {S::kOldAgentProgramsNt, F::System, "HVXTRAP.EXE"},
        {S::kOldAgentProgramsNt, F::System, "COLLECT.EXE"},
        {S::kOldAgentProgramsNt, F::System, "HVXAGENT.DLL"},
        {S::kOldAgentProgramsNt, F::System, "HVXAGINI.DLL"},
        {S::kOldAgentPrograms9x, F::Windows, "HVXALERT.EXE"},
        {S::kOldAgentPrograms9x, F::Windows, "HVXTRAP.EXE"},
        {S::kOldAgentPrograms9x, F::Windows, "HVXAGENT.DLL"},
        {S::kOldAgentPrograms9x, F::Windows, "HVXAGINI.DLL"},
        {S::kPervueInstrumentation, F::System, "MONCI.DLL"},
        {S::kPervueInstrumentation, F::System, "HVXCI.DLL"},
        {S::kPervueDmiProgramsNt, F::System, "HVXDMI.EXE"},
        {S::kPervueDmiProgramsNt, F::System, "HVXDMIEV.DLL"},
        {S::kPervueDmiPrograms9x, F::Windows, "HVXDMI.EXE"},
        {S::kPervueDmiPrograms9x, F::Windows, "HVXDMIEV.DLL"},
        {S::kSharedAgentFiles9x, F::Windows, "HVXALERT.EXE"},
        {S::kSharedAgentFiles9x, F::Windows, "HVXAGENT.DLL"},
        {S::kSharedAgentFiles9x, F::Windows, "HVXAGINI.DLL"},
        {S::kSharedAgentFilesNt, F::System, "HVXALERT.EXE"},
        {S::kSharedAgentFilesNt, F::System, "HVXTRAP.EXE"},
        {S::kSharedAgentFilesNt, F::System, "COLLECT.EXE"},
        {S::kSharedAgentFilesNt, F::System, "HVXAGENT.DLL"},
        {S::kSharedAgentFilesNt, F::System, "HVXAGINI.DLL"},
        {S::kSharedSystemFiles, F::System, "HVXHCI.DLL"},
        {S::kSharedSystemFiles, F::System, "HVXDSRC.DLL"},
        {S::kSharedSystemFiles, F::System, "HVXRWTCH.DLL"},
        {S::kSharedSystemFiles, F::System, "HVXPCARD.DLL"},
        {S::kSharedSystemFiles, F::System, "HVXCI.DLL"},
        {S::kSharedSystemFiles, F::System, "IOSUBSYS\\HVXIDE.VXD"},
        {S::kSharedSystemFiles, F::System, "IOSUBSYS\\HVXSCSI.VXD"},
        {S::kSharedSystemFiles, F::System, "IOSUBSYS\\HVXDFP.VXD"},
        {S::kIntelDmiClientFiles, F::System, "DMIAPI32.DLL"},
        {S::kIntelDmiClientFiles, F::System, "WCDMI.DLL"},
        {S::kIntelDmiClientFiles, F::System, "WCDMICE.DLL"},
        {S::kIntelDmiClientFiles, F::System, "WDMIUTIL.DLL"},
        {S::kBiosFilesNt, F::WindowsSystem, "HVXBIOSS.EXE"},
        {S::kBiosFilesNt, F::System, "HVXBIOS.DLL"},
        {S::kBiosFilesNt, F::System, "HVXBIOS.SYS"},
        {S::kBiosFiles9x, F::System, "HVXBIOS.DLL"},
        {S::kBiosFiles9x, F::System, "HVXBIOS.VXD"},
        {S::kBiosFiles9x, F::System, "HVXBIOS.386"},
        {S::kBiosFiles9x, F::Windows, "HVXBIOSW.EXE"},
        {S::kEccHelpIndex, F::WindowsHelp, "NEXMGMT.GID"},
        {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.HLP"},
        {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.CNT"},
        {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.GID"},
        {S::kHwComponentManager, F::Windows, "Help\\NEXMGMT.FTS"},
        {S::kHwComponentManager, F::Windows, "SYSTEM\\HVXHCM.DLL"},
        {S::kHwComponentManager, F::Windows, "HVXHCM.EXE"},
        {S::kWinRtHcmDll, F::WindowsSys32, "HVXHCM.DLL"},
        {S::kSvaDmiFiles, F::DmiPath, "BROWSER.HLP"},
        {S::kSvaDmiFiles, F::DmiPath, "BROWSER.EXE"},
        {S::kSvaDmiFiles, F::DmiPath, "DMISL.EXE"},
        {S::kSvaDmiFiles, F::DmiPath, "MIFCHECK.EXE"},
        {S::kSvaDmiFiles, F::DmiPath, "DMIINST.EXE"},
        {S::kSvaDmiFiles, F::DmiPath, "SVADMI.EXE"},
        {S::kSvaDmiFiles, F::DmiPath, "db\\MIF.DB"},
        {S::kSvaDmiFiles, F::DmiPath, "db\\MIF.IDX"},
        {S::kSvaDmiFiles, F::DmiPath, "db\\SVA.DB"},
        {S::kSvaDmiFiles, F::DmiPath, "db\\SVA.IDX"},
        {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVA.MIF"},
        {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVABIOS.MIF"},
        {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVASYS.MIF"},
        {S::kSvaDmiFiles, F::DmiPath, "mifs\\SVAEVT.MIF"},
        {S::kSvaDmiFiles, F::DmiPath, "backup\\MIF.DB"},
        {S::kSvaDmiFiles, F::DmiPath, "backup\\MIF.IDX"},
        {S::kSvaDmiFiles, F::DmiPath, "backup\\SVA.MIF"},
        {S::kSvaDmiFiles, F::DmiPath, "backup\\SVASYS.MIF"},
        {S::kSvaSystemFiles, F::System, "SVASL32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAAPI32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAMI32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVACI32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAEVT32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVADB32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAMIF32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAIDX32.DLL"},
        {S::kSvaSystemFiles, F::System, "SVABIOS.DLL"},
        {S::kSvaSystemFiles, F::System, "SVASYS.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAUTIL.DLL"},
        {S::kSvaSystemFiles, F::System, "SVAMSG.DLL"},
        {S::kSvaSystemFiles, F::System, "MONCI.DLL"},
        {S::kDeskMgmtInfFiles, F::Windows, "INF\\HVXDMI.INF"},
        {S::kDeskMgmtInfFiles, F::Windows, "INF\\HVXDMI.REG"},
    };
    // The lists one after the other, and nothing past the last.
    std::vector<agtsetup::FileRow> table;
    for (int set = 0; set <= 19; ++set)
        for (const agtsetup::FileRow& row : agtsetup::FilesOf(static_cast<S>(set))) table.push_back(row);
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].set, rows[i].set);
        EXPECT_EQ(table[i].folder, rows[i].folder);
        EXPECT_STREQ(table[i].name, rows[i].name);
    }
}

} // namespace

namespace {

// Every file set by its number: how many files, the first and the last.
TEST(FileSets, EachNumberNamesItsList) {
    using agtsetup::FileSet;
    const struct {
        FileSet set;
        size_t count;
        const char* first;
        const char* last;
    } rows[] = {
        {FileSet::kWebUnitDll, 1, "HVXWEBU.DLL", "HVXWEBU.DLL"},
        {FileSet::kOldAgentDlls, 5, "HVXHCI.DLL", "HVXI2C.DLL"},
        {FileSet::kOldAgentProgramsNt, 5, "HVXALERT.EXE", "HVXAGINI.DLL"},
        {FileSet::kOldAgentPrograms9x, 4, "HVXALERT.EXE", "HVXAGINI.DLL"},
        {FileSet::kPervueInstrumentation, 2, "MONCI.DLL", "HVXCI.DLL"},
        {FileSet::kPervueDmiProgramsNt, 2, "HVXDMI.EXE", "HVXDMIEV.DLL"},
        {FileSet::kPervueDmiPrograms9x, 2, "HVXDMI.EXE", "HVXDMIEV.DLL"},
        {FileSet::kSharedAgentFiles9x, 3, "HVXALERT.EXE", "HVXAGINI.DLL"},
        {FileSet::kSharedAgentFilesNt, 5, "HVXALERT.EXE", "HVXAGINI.DLL"},
        {FileSet::kSharedSystemFiles, 8, "HVXHCI.DLL", "IOSUBSYS\\HVXDFP.VXD"},
        {FileSet::kIntelDmiClientFiles, 4, "DMIAPI32.DLL", "WDMIUTIL.DLL"},
        {FileSet::kBiosFilesNt, 3, "HVXBIOSS.EXE", "HVXBIOS.SYS"},
        {FileSet::kBiosFiles9x, 4, "HVXBIOS.DLL", "HVXBIOSW.EXE"},
        {FileSet::kEccHelpIndex, 1, "NEXMGMT.GID", "NEXMGMT.GID"},
        {FileSet::kHwComponentManager, 6, "Help\\NEXMGMT.HLP", "HVXHCM.EXE"},
        {FileSet::kWinRtHcmDll, 1, "HVXHCM.DLL", "HVXHCM.DLL"},
        {FileSet::kSvaDmiFiles, 18, "BROWSER.HLP", "backup\\SVASYS.MIF"},
        {FileSet::kSvaSystemFiles, 13, "SVASL32.DLL", "MONCI.DLL"},
        {FileSet::kDeskMgmtInfFiles, 2, "INF\\HVXDMI.INF", "INF\\HVXDMI.REG"},
    };
    for (const auto& r : rows) {
        const agtsetup::FileList list = agtsetup::FilesOf(r.set);
        SCOPED_TRACE(r.first);
        ASSERT_EQ(list.size(), r.count);
        EXPECT_STREQ(list.front().name, r.first);
        EXPECT_STREQ(list.back().name, r.last);
    }
    EXPECT_TRUE(agtsetup::FilesOf(static_cast<FileSet>(19)).empty());
}

}  // namespace
