// AUTOEXEC.BAT and wininit.ini on a file system that is full (a small
// tmpfs that safe_rewrite_fullfs.sh mounts, named by HVX_FULLFS): with 0,
// 4, 8, ... KiB free, every rewrite that cannot complete leaves the files
// byte for byte as they were and no temporary file behind; the first one
// that fits writes the new text.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "agtsetup/autoexec.h"
#include "cleanup_stage.h"
#include "system_files.h"

namespace {

constexpr size_t kPage = 4096;

std::string Folder() {
    const char* unix = std::getenv("HVX_FULLFS");
    if (!unix || !*unix) return {};
    std::string dir = std::string("Z:") + unix;
    for (char& c : dir)
        if (c == '/') c = '\\';
    return dir;
}

bool Put(const std::string& path, const std::string& bytes) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                    wrote == bytes.size();
    return CloseHandle(h) && ok;
}

// Files of one page each in a folder of their own that take every free
// page of the file system; Free(n) gives n of them back.
class Filler {
public:
    explicit Filler(const std::string& folder) : folder_(folder) {
        CreateDirectoryA(folder.c_str(), nullptr);
        for (;;) {
            const std::string name = folder_ + "\\" + std::to_string(files_.size());
            const bool whole = Put(name, std::string(kPage, 'f'));
            files_.push_back(name);
            if (!whole) break;
        }
    }
    ~Filler() {
        for (const std::string& f : files_) DeleteFileA(f.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    bool ok() const { return files_.size() > 1; }
    // The file system with `pages` pages free (beyond what the filler
    // could not take).
    bool Free(size_t pages) {
        while (freed_ < pages) {
            if (freed_ >= files_.size() || !DeleteFileA(files_[files_.size() - 1 - freed_].c_str())) return false;
            ++freed_;
        }
        return true;
    }
    // True when even one more byte does not fit.
    bool Full() {
        const std::string probe = folder_ + "\\probe";
        const bool fits = Put(probe, "x");
        DeleteFileA(probe.c_str());
        return !fits;
    }

private:
    std::string folder_;
    std::vector<std::string> files_;
    size_t freed_ = 0;
};

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = Folder();
        if (dir_.empty()) GTEST_SKIP() << "SKIP: HVX_FULLFS names no file system to fill (run through safe_rewrite_fullfs.sh)";
    }
    // Fills the file system, then gives one page more back before each
    // `attempt` until one succeeds; after each that fails, `unchanged`
    // checks the files and the folder must hold the same names. Returns the
    // number of failing attempts.
    int Sweep(const std::function<bool()>& attempt, const std::function<void(size_t)>& unchanged) {
        Filler filler(dir_ + "\\fill");
        EXPECT_TRUE(filler.ok());
        EXPECT_TRUE(filler.Full()) << "the file system did not fill up";
        const std::vector<std::string> names = stage::List(dir_);
        int failed = 0;
        for (size_t pages = 0; pages < 20 && filler.Free(pages); ++pages) {
            if (attempt()) break;
            ++failed;
            unchanged(pages);
            EXPECT_EQ(stage::List(dir_), names) << pages << " pages free: a temporary file remains";
        }
        EXPECT_EQ(stage::List(dir_), names);
        return failed;
    }
    std::string dir_;
};

TEST_F(FullDisk, AutoexecStaysWholeUntilTheNewTextFits) {
    const std::string bat = dir_ + "\\Autoexec.bat", bak = dir_ + "\\Autoexec.bak";
    std::string original = "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\n";
    while (original.size() < 40 * 1024) original += "REM a long AUTOEXEC.BAT line " + std::to_string(original.size()) + "\r\n";
    original += "SET PATH=C:\\WINDOWS;C:\\DMI\r\n";
    const std::string rewritten = agtsetup::RewriteAutoexec(original);
    ASSERT_TRUE(Put(bat, original));
    ASSERT_TRUE(Put(bak, "older backup"));
    const int tried = Sweep(
        [&] {
            agtsetup::win32::RestoreAutoexecAt(bat.c_str(), bak.c_str());
            return stage::ReadFile(bat) == rewritten;
        },
        [&](size_t pages) {
            EXPECT_EQ(stage::ReadFile(bat), original) << pages << " pages free";
            EXPECT_EQ(stage::ReadFile(bak), "older backup") << pages << " pages free";
        });
    EXPECT_EQ(stage::ReadFile(bat), rewritten) << "the rewrite never fitted";
    EXPECT_EQ(stage::ReadFile(bak), original);
    EXPECT_GE(tried, 5) << "the rewrite should fail while the new text does not fit";
    std::cout << "AUTOEXEC.BAT on a full disk: " << tried << " failing rewrites tried\n";
}

TEST_F(FullDisk, WininitStaysWholeUntilTheNewLineFits) {
    const std::string ini = dir_ + "\\wininit.ini";
    std::string old = "[rename]\r\n";
    while (old.size() < 24 * 1024) old += "NUL=C:\\WINDOWS\\TEMP\\~DE" + std::to_string(old.size()) + ".TMP\r\n";
    ASSERT_TRUE(Put(ini, old));
    auto add = [&] { return agtsetup::win32::ScheduleWininitRenameIn(dir_, "NUL", "C:\\A.TMP"); };
    int tried = Sweep(add, [&](size_t pages) { EXPECT_EQ(stage::ReadFile(ini), old) << pages << " pages free"; });
    EXPECT_EQ(stage::ReadFile(ini), old + "NUL=C:\\A.TMP\r\n") << "the line never fitted";
    EXPECT_GE(tried, 3);

    // No wininit.ini yet and no room at all: none is made, none half-made.
    ASSERT_TRUE(DeleteFileA(ini.c_str()));
    Filler more(dir_ + "\\fill2");
    ASSERT_TRUE(more.Full());
    const std::vector<std::string> without = stage::List(dir_);
    EXPECT_FALSE(add());
    EXPECT_EQ(stage::List(dir_), without);
    ++tried;
    std::cout << "wininit.ini on a full disk: " << tried << " failing updates tried\n";
}

}  // namespace
