#include "hvx/bytes.h"

#include <gtest/gtest.h>

namespace {

const uint8_t kImage[] = {0x01, 0x02, 0x03, 0x04, 'a', 'b', 0, 'c', 'd', 'e'};

TEST(ByteView, IntegersAssembleLittleEndianAndZeroPastTheEnd) {
    hvx::ByteView v(kImage, sizeof kImage);
    EXPECT_EQ(v.u8(0), 0x01);
    EXPECT_EQ(v.le16(0), 0x0201);
    EXPECT_EQ(v.le32(0), 0x04030201u);
    EXPECT_EQ(v.le32(1), 0x61040302u);     // unaligned
    EXPECT_EQ(v.le32(8), 0x00006564u);     // half inside: the rest reads 0
    EXPECT_EQ(v.le32(10), 0u);
    EXPECT_EQ(v.le32(SIZE_MAX - 1), 0u);   // no wrap-around
    EXPECT_EQ(v.i32(0), 0x04030201);
}

TEST(ByteView, TextsEndAtNulFieldOrView) {
    hvx::ByteView v(kImage, sizeof kImage);
    struct { size_t off, max; const char* want; } rows[] = {
        {4, 100, "ab"},    // NUL-terminated
        {4, 1, "a"},       // cut at the field's width
        {7, 100, "cde"},   // no NUL: ends at the view
        {10, 5, ""},       // at the end
        {99, 5, ""},       // beyond
    };
    for (auto& r : rows)
        EXPECT_EQ(v.text(r.off, r.max), r.want) << "offset " << r.off << " max " << r.max;
}

TEST(ByteView, SubViewsAreClipped) {
    hvx::ByteView v(kImage, sizeof kImage);
    EXPECT_EQ(v.sub(8).size(), 2u);
    EXPECT_EQ(v.sub(8, 100).size(), 2u);
    EXPECT_EQ(v.sub(11).size(), 0u);
    EXPECT_TRUE(v.has(6, 4));
    EXPECT_FALSE(v.has(6, 5));
    EXPECT_TRUE(v.matches(4, "ab"));
    EXPECT_FALSE(v.matches(8, "def"));
    hvx::ByteView none(nullptr, 20);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.le32(0), 0u);
}

}  // namespace
