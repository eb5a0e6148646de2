// ResourceMessages over the STRINGTABLE of collect.exe under test: every row
// as LoadStringA answers it and as the compiled-in table holds it, including
// rows at block edges, rows missing from a present block and whole missing
// blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win32.h"

namespace collect::win32 {
namespace {

// collect.exe under test: $HVX_DIST (a Unix path, reached through drive Z:).
std::string CollectPath() {
    const char* dist = std::getenv("HVX_DIST");
    std::string s = dist && *dist ? dist : ".";
    if (s[0] == '/') s = "Z:" + s;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s + "\\collect.exe";
}

TEST(ResourceMessages, EveryRowAsLoadStringAndTheBuiltinTable) {
    const std::string path = CollectPath();
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << path;
    {
        ResourceMessages messages(module);
        int present = 0;
        // Beyond the last row too: blocks that do not exist answer "".
        for (int row = 0; row < 1024; ++row) {
            char buffer[4096];
            int n = LoadStringA(module, static_cast<UINT>(row), buffer, sizeof buffer);
            std::string want = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
            std::string_view got = messages.Row(row);
            EXPECT_EQ(got, want) << "row " << row;
            EXPECT_EQ(got, BuiltinMessages().Row(row)) << "row " << row;
            // A second answer comes from the cache, unchanged.
            EXPECT_EQ(messages.Row(row), want) << "row " << row << " again";
            if (!want.empty()) ++present;
        }
        EXPECT_GT(present, 100);   // the module did hold the table
    }
    FreeLibrary(module);
}

}  // namespace
}  // namespace collect::win32
