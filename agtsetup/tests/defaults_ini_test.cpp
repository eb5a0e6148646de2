// The site INI reader and the registry defaults made from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agtsetup/defaults_plan.h"
#include "agtsetup/ini.h"

using namespace std::string_literals;
using agtsetup::IniFile;
using agtsetup::Action;
using agtsetup::ActionList;

namespace {

std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// One line per action: "+key" for a key creation, "key|name|type|hex" for
// a value written into a key created when absent ("?key|..." when not).
std::vector<std::string> Lines(const ActionList& plan) {
    std::vector<std::string> out;
    for (const Action& a : plan) {
        if (a.kind == Action::Kind::kCreateKey)
            out.push_back("+" + a.key);
        else
            out.push_back((a.create ? "" : "?") + a.key + "|" + a.name + "|" + std::to_string(a.data.type) + "|" +
                          Hex(a.data.bytes));
    }
    return out;
}

const agtsetup::RegData* FindValue(const ActionList& plan, const std::string& key, const std::string& name) {
    for (const Action& a : plan)
        if (a.kind == Action::Kind::kWriteValue && a.key == key && a.name == name) return &a.data;
    return nullptr;
}

}  // namespace

TEST(IniFile, ReadsLikeTheProfileFunctions) {
    IniFile ini = IniFile::Parse(
        "stray=before any section\r\n"
        "[System]\r\n"
        "  Location =  Room 12  \r\n"
        "location=second wins nothing\r\n"
        "Quoted=\"a b\"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "; comment=not a key\r\n"
        "NoEquals\r\n"
        "=no name\r\n"
        "\r\n"
        "[ other ]\n"
        "k=v\r"
        "k2=v2\n"
        "[SYSTEM]\n"
        "Late=repeated section is never read\n");
    // columns: section, key, expected value
    struct Case { const char* section; const char* key; const char* want; } cases[] = {
        {"SYSTEM", "Location", "Room 12"},
        {"system", "LOCATION", "Room 12"},
        {"SYSTEM", "Quoted", "a b"},
        {"SYSTEM", "Single", "x"},
        {"SYSTEM", "Half", "\"open"},
        {"SYSTEM", "NoEquals", ""},
        {"SYSTEM", "Late", ""},
        {"SYSTEM", "stray", ""},
        {"other", "k", "v"},
        {"other", "k2", "v2"},
        {"missing", "k", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Value(c.section, c.key), c.want) << c.section << "/" << c.key;

    EXPECT_EQ(ini.Keys("System"),
              (std::vector<std::string>{"Location", "Quoted", "Single", "Half", "NoEquals"}));
    EXPECT_EQ(ini.SectionLines("system"),
              (std::vector<std::string>{"Location=Room 12", "location=second wins nothing",
                                        "Quoted=\"a b\"", "Single='x'", "Half=\"open",
                                        "; comment=not a key", "NoEquals", "=no name"}));
    EXPECT_TRUE(ini.Keys("missing").empty());
}

TEST(IniFile, NulEndsANameOrValueNotTheTextAndBomIsSkipped) {
    // A NUL in a comment, a value and a key name: the profile functions
    // read on to the lines after it.
    std::string text = "\xEF\xBB\xBF[A]\nx=1\n"s + "; note\0 more\n[B]\ny=2\0tail\nk\0ey = 3\n[C\0x]\nz=4\n"s;
    IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.Value("A", "x"), "1");
    EXPECT_EQ(ini.SectionLines("A"), (std::vector<std::string>{"x=1", "; note"}));
    EXPECT_EQ(ini.Value("B", "y"), "2");
    EXPECT_EQ(ini.Value("B", "k"), "3");
    EXPECT_EQ(ini.Keys("B"), (std::vector<std::string>{"y", "k"}));
    EXPECT_EQ(ini.Value("C", "z"), "4");
}

// Lead bytes of Shift-JIS (code page 932).
constexpr hvx::mb::LeadByte Sjis = hvx::mb::ShiftJisLead;

TEST(IniFile, DoubleByteNamesCompareAsTheProfileFunctionsCompareThem) {
    // ア (83 41) and ヂ (83 61) differ only in a trail byte that single-byte
    // folding would take for a letter; ゾ (83 5D) has a trail byte ']'.
    const std::string text =
        "[SNMP.Community]\r\n"
        "\x83\x41=\x83\x41\r\n"
        "\x83\x61=\x83\x61\r\n"
        "z=\x83\x5D\r\n"
        "[SNMP.\x83\x41]\r\n1=10.0.0.1\r\n"
        "[SNMP.\x83\x61]\r\n1=10.0.0.2\r\n"
        "[SNMP.\x83\x5D]\r\n1=10.0.0.3\r\n";
    IniFile ini = IniFile::Parse(text, Sjis);
    EXPECT_EQ(ini.Keys("SNMP.Community"), (std::vector<std::string>{"\x83\x41", "\x83\x61", "z"}));
    // columns: section, key, expected value
    struct Case { const char* section; const char* key; const char* want; } cases[] = {
        {"snmp.community", "\x83\x61", "\x83\x61"},
        {"SNMP.\x83\x41", "1", "10.0.0.1"},
        {"SNMP.\x83\x61", "1", "10.0.0.2"},
        {"snmp.\x83\x5D", "1", "10.0.0.3"},
        {"SNMP.\x83", "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Value(c.section, c.key), c.want) << c.section << "/" << c.key;

    // Every community gets its own trap destination.
    ActionList plan = agtsetup::DefaultsPlan(ini);
    const std::string traps = agtsetup::keys::kSnmpTraps;
    const agtsetup::RegData* a = FindValue(plan, traps + "\\\x83\x41", "1");
    const agtsetup::RegData* di = FindValue(plan, traps + "\\\x83\x61", "1");
    const agtsetup::RegData* zo = FindValue(plan, traps + "\\\x83\x5D", "1");
    ASSERT_TRUE(a && di && zo);
    EXPECT_EQ(a->bytes, "10.0.0.1");
    EXPECT_EQ(di->bytes, "10.0.0.2");
    EXPECT_EQ(zo->bytes, "10.0.0.3");

    // Read as single-byte text, the same file folds ア and ヂ together and
    // cuts ゾ's header at its trail byte.
    IniFile single = IniFile::Parse(text);
    EXPECT_EQ(single.Keys("SNMP.Community"), (std::vector<std::string>{"\x83\x41", "z"}));
    EXPECT_EQ(single.Value("SNMP.\x83", "1"), "10.0.0.3");
}

TEST(IniFile, ManyKeysAndLongValuesAreKeptWhole) {
    std::string text = "[ALERTS]\r\n";
    for (int i = 0; i < 300; ++i) text += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    std::string longValue(4000, 'q');
    longValue.back() = 'Z';
    text += "Long=" + longValue + "\r\n";
    IniFile ini = IniFile::Parse(text);
    auto keys = ini.Keys("ALERTS");
    ASSERT_EQ(keys.size(), 301u);
    EXPECT_EQ(keys[299], "Key299");
    EXPECT_EQ(ini.Value("ALERTS", "Long"), longValue);

    ActionList plan = agtsetup::DefaultsPlan(ini);
    const agtsetup::RegData* data = FindValue(plan, agtsetup::keys::kAlerterService, "Long");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bytes, longValue);
    EXPECT_NE(FindValue(plan, agtsetup::keys::kAlerterService, "Key299"), nullptr);
}

TEST(Defaults, HexDword) {
    // columns: text, parses, value
    struct Case { const char* text; bool ok; uint32_t value; } cases[] = {
        {"1e", true, 30},        {"1E", true, 30},       {" 0x1e ", true, 30},
        {"0", true, 0},          {"ffffffff", true, 0xffffffffu},
        {"00000000ff", true, 255},  // leading zeros are no part of the width
        {"1e ; seconds", true, 30},  // text after the digits is not read
        {"12xz", true, 0x12},    {"0x", true, 0},         {"0xg", true, 0},
        {"100000000", false, 0}, {"", false, 0},          {"   ", false, 0},
        {"zz", false, 0},        {"-1", false, 0},        {"x1e", false, 0},
    };
    for (const Case& c : cases) {
        auto v = agtsetup::ParseHexDword(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(Defaults, TypedAlertValues) {
    IniFile ini = IniFile::Parse(
        "[Mail]\nline one\n;\nTo=admin\n"
        "[Empty]\n");
    // columns: INI text, type (0 = nothing stored), stored bytes
    struct Case { const char* text; uint32_t type; std::string data; } cases[] = {
        {"plain text", agtsetup::kRegSz, "plain text"},
        {"", agtsetup::kRegSz, ""},
        {"REG_SZ,a,b", agtsetup::kRegSz, "a,b"},
        {"REG_SZ,", agtsetup::kRegSz, ""},
        {"REG_DWORD,1e", agtsetup::kRegDword, std::string("\x1e\0\0\0", 4)},
        {"REG_DWORD,not hex", 0, ""},
        {"REG_DWORD, 0x10 (16)", agtsetup::kRegDword, std::string("\x10\0\0\0", 4)},
        {"REG_DWORD,", 0, ""},
        {"SECTION,Mail", agtsetup::kRegSz, "line one\r\n \r\nTo=admin"},
        {"SECTION,Empty", agtsetup::kRegSz, ""},
        {"SECTION,Nowhere", agtsetup::kRegSz, ""},
        {"reg_dword,1e", agtsetup::kRegSz, ",1e"},
        {"OTHER,x", agtsetup::kRegSz, ",x"},
        {",lead", agtsetup::kRegSz, ",lead"},
    };
    for (const Case& c : cases) {
        std::optional<agtsetup::RegData> v = agtsetup::TypedAlertValue(ini, c.text);
        EXPECT_EQ(v ? v->type : 0u, c.type) << '"' << c.text << '"';
        EXPECT_EQ(v ? v->bytes : "", c.data) << '"' << c.text << '"';
    }
}

TEST(Defaults, PlanOfAFullFile) {
    IniFile ini = IniFile::Parse(
        "[SYSTEM]\r\n"
        "PrimaryUserName=Ann\r\n"
        "Location=Lab\r\n"
        "HideTaskbarIcon=TRUE\r\n"
        "DisableSnmpEdit=true\r\n"
        "[ALERTS]\r\n"
        "Count=REG_DWORD,1e\r\n"
        "Bad=REG_DWORD,xyz\r\n"
        "Body=SECTION,Text\r\n"
        "[Text]\r\n"
        "a\r\n;\r\nc\r\n"
        "[SNMP.Community]\r\n"
        "1=public\r\n"
        "2=ops\r\n"
        "3=\r\n"
        "[SNMP.public]\r\n"
        "1=10.0.0.1\r\n"
        "[SNMP.ops]\r\n"
        "1=10.0.0.2\r\n"
        "2=10.0.0.3\r\n");
    const std::string dmi = agtsetup::keys::kDmiInfo, al = agtsetup::keys::kAlerterService, par = agtsetup::keys::kAlerterParameters,
                      com = agtsetup::keys::kSnmpCommunities, trap = agtsetup::keys::kSnmpTraps;
    std::vector<std::string> want = {
        "+" + dmi,
        dmi + "|SystemPrimaryUserPhone|1|",
        dmi + "|SystemPrimaryUserName|1|416e6e",
        dmi + "|SystemLocation|1|4c6162",
        "+" + al,
        al + "|Count|4|1e000000",
        al + "|Body|1|610d0a200d0a63",
        "+" + par,
        par + "|HideTaskbarIcon|4|01000000",
        "+" + trap,
        "+" + com,
        "+" + trap + "\\public",
        com + "|1|1|7075626c6963",
        trap + "\\public|1|1|31302e302e302e31",
        "+" + trap + "\\ops",
        com + "|2|1|6f7073",
        trap + "\\ops|1|1|31302e302e302e32",
        trap + "\\ops|2|1|31302e302e302e33",
    };
    EXPECT_EQ(Lines(agtsetup::DefaultsPlan(ini)), want);
}

TEST(Defaults, EmptyFileWritesTheDmiValuesOnly) {
    ActionList plan = agtsetup::DefaultsPlan(IniFile::Parse(""));
    int values = 0;
    for (const Action& a : plan)
        if (a.kind == Action::Kind::kWriteValue) {
            ++values;
            EXPECT_EQ(a.key, agtsetup::keys::kDmiInfo) << a.name;
            EXPECT_EQ(a.data, (agtsetup::RegData{agtsetup::kRegSz, ""})) << a.name;
        }
    EXPECT_EQ(values, 3);
}
