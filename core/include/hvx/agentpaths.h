// Where the server agents keep their data items: the registry keys below
// HKEY_LOCAL_MACHINE\SYSTEM that each data table index names. Agents with
// the host agent service (HvMgHost) use the host-agent table, older agents
// the legacy table.
#pragma once

#include <string_view>

namespace hvx::agent {

constexpr int kHostAgentPaths = 132;
constexpr int kLegacyPaths = 120;

// The data item path of an index in the host-agent table (legacy = false)
// or the legacy table (legacy = true); "" for an unused slot or an index
// outside the table (which names HKEY_LOCAL_MACHINE\SYSTEM itself).
std::string_view DataItemPath(int index, bool legacy);

}  // namespace hvx::agent
