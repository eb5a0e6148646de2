// The output half of collect's Win32 platform under Wine: checked close,
// rename onto an older file, names that cannot take a file, an older file
// in use, and the clean-up after an abandoned run.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hvx/edge/file.h"
#include "win32.h"

namespace collect::win32 {
namespace {

class Win32Output : public ::testing::Test {
protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof tmp, tmp), 0u);
        dir_ = std::string(tmp) + "hvxout" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(dir_.c_str(), nullptr);
    }
    void TearDown() override {
        for (const char* f : {"inv.mif", "inv.$$$", "ro.mif"}) {
            SetFileAttributesA((dir_ + f).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((dir_ + f).c_str());
        }
        RemoveDirectoryA((dir_ + "sub.mif").c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    std::string Path(const char* name) const { return dir_ + name; }
    std::string Read(const char* name) const {
        return hvx::edge::ReadWholeFile(Path(name).c_str()).value_or("<missing>");
    }
    // Gives a file of the test folder these bytes; false on any failure.
    bool Put(const char* name, std::string_view bytes) const {
        HANDLE h = hvx::edge::CreateForWriting(Path(name).c_str());
        if (h == INVALID_HANDLE_VALUE) return false;
        hvx::edge::Writer out(h, true, hvx::edge::Writer::Mode::Binary);
        out.Write(bytes);
        return out.Close();
    }
    bool Exists(const char* name) const { return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::string dir_;
};

TEST_F(Win32Output, WrittenFileReplacesTheOlderOne) {
    ASSERT_TRUE(Put("inv.mif", "older\r\n"));
    Win32Host p;
    EXPECT_TRUE(p.CanReplace(Path("inv.mif")));
    ASSERT_TRUE(p.OpenOutput(Path("inv.$$$")));
    p.Output().Write("Start Component\n");
    EXPECT_TRUE(p.Output().ok());
    EXPECT_TRUE(p.CloseOutput());
    EXPECT_EQ(Read("inv.mif"), "older\r\n");   // untouched until the rename
    EXPECT_TRUE(p.MoveIntoPlace(Path("inv.$$$"), Path("inv.mif")));
    EXPECT_EQ(Read("inv.mif"), "Start Component\r\n");
    EXPECT_FALSE(Exists("inv.$$$"));
}

TEST_F(Win32Output, NamesThatCannotTakeAFile) {
    Win32Host p;
    ASSERT_TRUE(CreateDirectoryA(Path("sub.mif").c_str(), nullptr));
    ASSERT_TRUE(Put("ro.mif", "x"));
    ASSERT_TRUE(SetFileAttributesA(Path("ro.mif").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(p.CanReplace(Path("sub.mif")));
    EXPECT_FALSE(p.CanReplace(Path("ro.mif")));
    EXPECT_TRUE(p.CanReplace(Path("new.mif")));
}

// An older file that another program holds open (without delete sharing):
// the rename fails and the older file stays whole; the driver then deletes
// the temporary file.
TEST_F(Win32Output, OlderFileInUse) {
    ASSERT_TRUE(Put("inv.mif", "older\r\n"));
    HANDLE reader = CreateFileA(Path("inv.mif").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    Win32Host p;
    EXPECT_TRUE(p.CanReplace(Path("inv.mif")));
    ASSERT_TRUE(p.OpenOutput(Path("inv.$$$")));
    p.Output().Write("new\n");
    EXPECT_TRUE(p.CloseOutput());
    EXPECT_FALSE(p.MoveIntoPlace(Path("inv.$$$"), Path("inv.mif")));
    CloseHandle(reader);
    EXPECT_EQ(Read("inv.mif"), "older\r\n");
    EXPECT_TRUE(Exists("inv.$$$"));
    p.RemoveFile(Path("inv.$$$"));
    EXPECT_FALSE(Exists("inv.$$$"));
}

// A run abandoned on a failed allocation runs no destructors: the platform
// stays as it was, and DiscardPendingOutput closes and deletes the file
// being written.
TEST_F(Win32Output, AbandonedRunLeavesNoTemporaryFile) {
    auto* abandoned = new Win32Host;   // never destroyed, as in an abandoned frame
    ASSERT_TRUE(abandoned->OpenOutput(Path("inv.$$$")));
    abandoned->Output().Write(std::string(10000, 'x'));   // part of it written out
    EXPECT_TRUE(Exists("inv.$$$"));
    DiscardPendingOutput();
    EXPECT_FALSE(Exists("inv.$$$"));
    DiscardPendingOutput();   // nothing pending: no effect
    // A file renamed into place is no longer pending.
    Win32Host p;
    ASSERT_TRUE(p.OpenOutput(Path("inv.$$$")));
    EXPECT_TRUE(p.CloseOutput());
    ASSERT_TRUE(p.MoveIntoPlace(Path("inv.$$$"), Path("inv.mif")));
    DiscardPendingOutput();
    EXPECT_TRUE(Exists("inv.mif"));
}


// A process started without standard output (a NULL or invalid handle):
// text written there is a failed write, nothing written is none.
TEST_F(Win32Output, StandardOutputWithoutAHandle) {
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, none));
        {
            Win32Host quiet;
            EXPECT_TRUE(quiet.Stdout().Flush());   // a run that writes only files
        }
        Win32Host p;
        p.Stdout().Write("");
        EXPECT_TRUE(p.Stdout().ok());
        p.Stdout().Write("\nUsage:\n");
        EXPECT_FALSE(p.Stdout().ok());
        EXPECT_FALSE(p.Stdout().Flush());
    }
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
}

// The size of a closed file as written (CR LF), for the SMS 2.0 limit; a
// deletion that leaves no file of the name, a read-only file that stays.
TEST_F(Win32Output, SizeReadOnlyAndDeletion) {
    Win32Host p;
    EXPECT_TRUE(p.ReplacesInOneStep());   // an NT personality
    ASSERT_TRUE(p.OpenOutput(Path("inv.$$$")));
    p.Output().Write("a\nbc\n");
    EXPECT_TRUE(p.CloseOutput());
    EXPECT_EQ(p.OutputSize(), 7u);
    EXPECT_TRUE(p.Exists(Path("inv.$$$")));
    EXPECT_TRUE(p.RemoveFile(Path("inv.$$$")));
    EXPECT_FALSE(p.Exists(Path("inv.$$$")));
    EXPECT_TRUE(p.RemoveFile(Path("inv.$$$")));   // none there: none remains

    ASSERT_TRUE(CreateDirectoryA(Path("sub.mif").c_str(), nullptr));
    ASSERT_TRUE(Put("ro.mif", "x"));
    ASSERT_TRUE(SetFileAttributesA(Path("ro.mif").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(p.ReadOnly(Path("ro.mif")));
    EXPECT_FALSE(p.ReadOnly(Path("sub.mif")));
    EXPECT_FALSE(p.ReadOnly(Path("new.mif")));
    EXPECT_FALSE(p.RemoveFile(Path("ro.mif")));
    EXPECT_EQ(Read("ro.mif"), "x");
}
}  // namespace
}  // namespace collect::win32
