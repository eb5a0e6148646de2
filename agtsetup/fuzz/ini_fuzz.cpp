// libFuzzer target of the site INI reader and the defaults made from it,
// and of the network INF date repair: the "InfPath" test over the same
// bytes and the DriverDate value of a date taken from the first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "agtsetup/defaults_plan.h"
#include "agtsetup/ini.h"
#include "agtsetup/netinf_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    agtsetup::IniFile ini = agtsetup::IniFile::Parse(text);
    agtsetup::ActionList plan = agtsetup::DefaultsPlan(ini);
    for (const agtsetup::Action& a : plan) {
        if (a.kind == agtsetup::Action::Kind::kCreateKey) continue;
        if (a.kind != agtsetup::Action::Kind::kWriteValue || !a.create) abort();
        if (a.data.type == agtsetup::kRegDword && a.data.bytes.size() != 4) abort();
        if (a.data.type != agtsetup::kRegDword && a.data.type != agtsetup::kRegSz) abort();
    }
    // Every listed key reads back through the same section.
    for (const std::string& key : ini.Keys("ALERTS")) {
        if (key.empty()) abort();
        (void)ini.Value("alerts", key);
    }
    // Read in code page 932: every listed key of every community section
    // reads back.
    agtsetup::IniFile sjis = agtsetup::IniFile::Parse(text, hvx::mb::ShiftJisLead);
    for (const std::string& key : sjis.Keys("SNMP.Community")) {
        if (key.empty()) abort();
        const std::string section = "SNMP." + sjis.Value("SNMP.Community", key);
        for (const std::string& dest : sjis.Keys(section)) (void)sjis.Value(section, dest);
    }
    (void)agtsetup::DefaultsPlan(sjis);
    (void)agtsetup::ParseHexDword(text);
    (void)agtsetup::IsHvxNetInf(text);
    if (size >= 3) {
        std::string date = agtsetup::InfDateText(static_cast<int8_t>(data[0]), static_cast<int8_t>(data[1]),
                                            1900 + data[2]);
        if (agtsetup::InfDateValue(date).size() != agtsetup::kDriverDateBytes) abort();
        if (agtsetup::InfDateValue(text).size() != agtsetup::kDriverDateBytes) abort();
    }
    return 0;
}
