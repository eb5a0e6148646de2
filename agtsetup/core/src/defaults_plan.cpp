#include "agtsetup/defaults_plan.h"
#include "hvx/text.h"

namespace agtsetup {
namespace {

// INI "SYSTEM" keys and the DMI values they set.
struct SystemRow {
    const char* iniKey;
    const char* valueName;
};
constexpr SystemRow kSystemRows[] = {
    {"PrimaryUserPhone", "SystemPrimaryUserPhone"},
    {"PrimaryUserName", "SystemPrimaryUserName"},
    {"Location", "SystemLocation"},
};

// Alerter switches: "TRUE" (exactly) in "SYSTEM" sets the value to 1.
constexpr const char* kSwitches[] = {"HideTaskbarIcon", "DisableSnmpEdit"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }


// A REG_SZ of the text, no NUL counted.
RegData Text(std::string_view text) { return TextData(text, Nul::kNotCounted); }

}  // namespace

std::optional<uint32_t> ParseHexDword(std::string_view text) {
    // As "%lx" reads it: blanks, an optional "0x", then the hexadecimal
    // digits up to the first other character. No digit at all is no number
    // (nothing is stored), and neither is a number wider than 32 bits.
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hvx::HexDigit(text[2]) >= 0)
        text.remove_prefix(2);
    uint32_t v = 0;
    size_t digits = 0;
    for (char c : text) {
        int d = hvx::HexDigit(c);
        if (d < 0) break;
        if (v > 0x0FFFFFFFu) return std::nullopt;
        v = (v << 4) | static_cast<uint32_t>(d);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return v;
}

std::optional<RegData> TypedAlertValue(const IniFile& ini, std::string_view text) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return Text(text);
    std::string_view word = text.substr(0, comma);
    std::string_view rest = text.substr(comma + 1);
    if (word == "REG_SZ") return Text(rest);
    if (word == "REG_DWORD") {
        if (auto v = ParseHexDword(rest)) return DwordData(*v);
        return std::nullopt;
    }
    if (word == "SECTION") return Text(JoinSectionLines(ini.SectionLines(rest)));
    // No type word: the text from the comma on, comma included.
    return Text(text.substr(comma));
}

std::string JoinSectionLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i] == ";" ? std::string(" ") : lines[i];
    }
    return out;
}

ActionList DefaultsPlan(const IniFile& ini) {
    ActionList plan;

    // DMI owner and location: always written, also when empty.
    plan.push_back(CreateKey(keys::kDmiInfo));
    for (const SystemRow& row : kSystemRows)
        plan.push_back(RegSzLen(keys::kDmiInfo, row.valueName, ini.Value("SYSTEM", row.iniKey)));

    // Alerter settings, typed by their text.
    plan.push_back(CreateKey(keys::kAlerterService));
    for (const std::string& key : ini.Keys("ALERTS"))
        if (auto v = TypedAlertValue(ini, ini.Value("ALERTS", key)))
            plan.push_back(WriteValue(keys::kAlerterService, key, std::move(*v)));

    // Alerter switches: anything but "TRUE" leaves an existing value alone.
    plan.push_back(CreateKey(keys::kAlerterParameters));
    for (const char* sw : kSwitches)
        if (ini.Value("SYSTEM", sw) == "TRUE") plan.push_back(RegDword(keys::kAlerterParameters, sw, 1));

    // SNMP communities, each with its trap destinations.
    plan.push_back(CreateKey(keys::kSnmpTraps));
    plan.push_back(CreateKey(keys::kSnmpCommunities));
    for (const std::string& key : ini.Keys("SNMP.Community")) {
        std::string community = ini.Value("SNMP.Community", key);
        // An empty name would turn the community's trap key into the
        // TrapConfiguration key itself.
        if (community.empty()) continue;
        std::string trapKey = std::string(keys::kSnmpTraps) + "\\" + community;
        plan.push_back(CreateKey(trapKey));
        plan.push_back(RegSzLen(keys::kSnmpCommunities, key, community));
        std::string section = "SNMP." + community;
        for (const std::string& dest : ini.Keys(section))
            plan.push_back(RegSzLen(trapKey, dest, ini.Value(section, dest)));
    }
    return plan;
}

}  // namespace agtsetup
