// A checker of DMI MIF text as a MIF reader and the SMS no-ID MIF intake
// read it: balanced Start/End blocks, keywords in any case, literals with
// printable bytes and C escapes only, integers without leading zeros,
// STRING(n) values of at most n octets, the mandatory statements of groups
// and attributes, one component per file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace collect::test {

// Problems of a whole MIF file ("line N: what"); empty when well formed.
// Outside the one component only comments and white space may appear.
// Carriage returns count as white space, so CR LF text is checked as is.
std::vector<std::string> CheckMif(std::string_view text);

// The same rules for one category's output in a TPEM dialect: groups may
// stand outside a component, no component is required, and the one
// component the fragment may open can stay open at its end (the run driver
// closes it after the last step).
std::vector<std::string> CheckMifFragment(std::string_view text);

// The problems joined one per line, for test failure messages.
std::string JoinProblems(const std::vector<std::string>& problems);

// Number of components in the text ("Start Component" blocks).
int CountComponents(std::string_view text);

}  // namespace collect::test
