// Agent data tables described as text, for tests, samples and benchmarks:
// native tests load a fixture into collect's in-memory tables, and under
// Wine the agentfix tool writes the same fixture into the registry.
//
// Fixture text, one statement per line ('#' starts a comment):
//   older                  the machine runs older agents: no HvMgHost key,
//                          table indexes resolve through the legacy paths
//   service <name>         create HKLM\SYSTEM\CurrentControlSet\Services\<name>
//   table <index>          following records belong to that data item
//   table path <path>      ... or to a path below HKLM\SYSTEM
//   empty <index>          the data item's key exists and holds no value
//   fail <index> <status>  reading the data item fails with status (tests
//                          only; in the registry the key is just absent)
//   record [<size>]        a new record (registry value); with a size, the
//                          value has exactly that many bytes
//   u8|u16|u32|i32 <offset> <value>     a field of the current record
//   text <offset> "<text>"              a text and its NUL (\" \\ \n \t \xhh)
//   chars <offset> "<text>"             a text without its NUL
//   hex <offset> <hex bytes...>         raw bytes
//   fill <offset> <length> <byte>       a byte range
//   repeat <n>             the current record is copied n more times
// Records grow to hold their fields; a record without a size is as long as
// its last field. An index resolves through the table that "older" chose
// when the statement is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hvx::test {

struct AgentFixture {
    bool older = false;
    std::vector<std::string> services;
    // Paths in the order they first appear, with their records.
    std::vector<std::pair<std::string, std::vector<std::vector<uint8_t>>>> tables;
    // Paths in the order they first appear, with the status of their last
    // "fail" statement.
    std::vector<std::pair<std::string, int>> failures;

    // Parses fixture text; false and error on a bad line (the statements
    // before it stay).
    bool Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace hvx::test
