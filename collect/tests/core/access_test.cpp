#include "collect/access.h"

#include <gtest/gtest.h>

namespace collect {
namespace {

// What the registry says of a table (value count, longest name, longest
// data) decides, before any value is read, whether it fits the bounds:
// 65,536 records, 1 MiB per record, 16 MiB of records (count x longest).
TEST(TableBounds, CountTimesLongestRecord) {
    // columns: count, longest name, longest data, within the bounds
    struct Row {
        uint32_t count, name, data;
        bool fits;
    };
    const Row rows[] = {
        {0, 0, 0, true},
        {65536, 6, 256, true},              // exactly 16 MiB
        {65536, 6, 257, false},
        {65536, 6, 301, false},             // 19.7 MB: refused unread
        {65537, 6, 0, false},
        {16, 6, 1u << 20, true},            // 16 records of 1 MiB
        {17, 6, 1u << 20, false},
        {1, 6, (1u << 20) + 1, false},
        {1, 1u << 20, 4, true},
        {1, (1u << 20) + 1, 4, false},
        {0xFFFFFFFF, 6, 0xFFFFFFFF, false}, // the product does not wrap
        {65536, 6, 0x10000, false},         // 2^32: does not wrap to 0
    };
    for (const Row& r : rows)
        EXPECT_EQ(TableWithinBounds(r.count, r.name, r.data), r.fits)
            << r.count << " records, name " << r.name << ", data " << r.data;
}

}  // namespace
}  // namespace collect
