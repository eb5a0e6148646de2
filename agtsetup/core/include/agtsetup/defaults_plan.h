// The registry defaults that a site INI file sets for the desktop agents:
// the system's owner and location for the DMI inventory, the alerter's
// settings and switches, and the SNMP service's communities and trap
// destinations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agtsetup/ini.h"
#include "agtsetup/keynames.h"
#include "agtsetup/plan.h"

namespace agtsetup {

// The hexadecimal number at the start of a text, read as "%lx" reads it
// (blanks and "0x" first; it ends at the first other character); none when
// the text has no hexadecimal digit there or the number exceeds 32 bits.
std::optional<uint32_t> ParseHexDword(std::string_view text);

// How one "ALERTS" entry is stored: a REG_SZ value (the text without its
// NUL) or a REG_DWORD value, or nothing for a REG_DWORD text that is no
// hexadecimal number.
std::optional<RegData> TypedAlertValue(const IniFile& ini, std::string_view text);

// The lines of an INI section joined with "\r\n"; a line that is ";" alone
// stands for a blank line and becomes a single blank.
std::string JoinSectionLines(const std::vector<std::string>& lines);

// Every key creation and value write of the INI file, in order.
ActionList DefaultsPlan(const IniFile& ini);

}  // namespace agtsetup
