// The message table half of collect's Win32 platform under Wine: a program
// whose own module holds no string table (this test program) gets no table
// from it, and a module name that does not load gives none either; the
// run driver then reports the critical error.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32.h"

namespace collect::win32 {
namespace {

TEST(Win32Messages, NoTableWhereNoneIs) {
    Win32Host p;
    EXPECT_EQ(p.LoadMessages("C:\\no such folder\\collect.EXE"), nullptr);
    EXPECT_EQ(p.LoadOwnMessages(), nullptr);
}

}  // namespace
}  // namespace collect::win32
