// AUTOEXEC.BAT and wininit.ini on a file system that is full (a small
// tmpfs that safe_rewrite_fullfs.sh mounts, named by HVX_FULLFS): with 0,
// 4, 8, ... KiB free, every rewrite that cannot complete leaves the files
// byte for byte as they were and no temporary file behind; the first one
// that fits writes the new text.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "autoexec.h"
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

std::string Get(const std::string& path) {
    std::string text;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(missing)";
    char b[4096];
    DWORD got = 0;
    while (ReadFile(h, b, sizeof b, &got, nullptr) && got > 0) text.append(b, got);
    CloseHandle(h);
    return text;
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return names;
    do {
        std::string n = fd.cFileName;
        if (n != "." && n != "..") names.insert(n);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    return names;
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
    std::string dir_;
};

TEST_F(FullDisk, AutoexecStaysWholeUntilTheNewTextFits) {
    const std::string bat = dir_ + "\\Autoexec.bat", bak = dir_ + "\\Autoexec.bak";
    std::string original = "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\n";
    while (original.size() < 40 * 1024) original += "REM a long AUTOEXEC.BAT line " + std::to_string(original.size()) + "\r\n";
    original += "SET PATH=C:\\WINDOWS;C:\\DMI\r\n";
    const std::string rewritten = agt::RewriteAutoexec(original);
    ASSERT_TRUE(Put(bat, original));
    ASSERT_TRUE(Put(bak, "older backup"));
    Filler filler(dir_ + "\\fill");
    ASSERT_TRUE(filler.ok());
    ASSERT_TRUE(filler.Full()) << "the file system did not fill up";
    const std::set<std::string> names = Names(dir_);

    int tried = 0;
    size_t pages = 0;
    for (; pages < 20; ++pages) {
        ASSERT_TRUE(filler.Free(pages));
        agt::clean::RestoreAutoexecAt(bat.c_str(), bak.c_str());
        if (Get(bat) == rewritten) break;
        ++tried;
        EXPECT_EQ(Get(bat), original) << pages << " pages free";
        EXPECT_EQ(Get(bak), "older backup") << pages << " pages free";
        EXPECT_EQ(Names(dir_), names) << pages << " pages free: a temporary file remains";
    }
    EXPECT_EQ(Get(bat), rewritten) << "the rewrite never fitted";
    EXPECT_EQ(Get(bak), original);
    EXPECT_EQ(Names(dir_), names);
    EXPECT_GE(tried, 5) << "the rewrite should fail while the new text does not fit";
    std::cout << "AUTOEXEC.BAT on a full disk: " << tried << " failing rewrites tried (0 to " << pages - 1
              << " pages free), then it fitted with " << pages << "\n";
}

TEST_F(FullDisk, WininitStaysWholeUntilTheNewLineFits) {
    const std::string ini = dir_ + "\\wininit.ini";
    std::string old = "[rename]\r\n";
    while (old.size() < 24 * 1024) old += "NUL=C:\\WINDOWS\\TEMP\\~DE" + std::to_string(old.size()) + ".TMP\r\n";
    ASSERT_TRUE(Put(ini, old));
    Filler filler(dir_ + "\\fill");
    ASSERT_TRUE(filler.ok());
    ASSERT_TRUE(filler.Full()) << "the file system did not fill up";
    const std::set<std::string> names = Names(dir_);

    int tried = 0;
    size_t pages = 0;
    for (; pages < 20; ++pages) {
        ASSERT_TRUE(filler.Free(pages));
        if (agt::clean::ScheduleWininitRenameIn(dir_, "NUL", "C:\\A.TMP")) break;
        ++tried;
        EXPECT_EQ(Get(ini), old) << pages << " pages free";
        EXPECT_EQ(Names(dir_), names) << pages << " pages free: a temporary file remains";
    }
    EXPECT_EQ(Get(ini), old + "NUL=C:\\A.TMP\r\n") << "the line never fitted";
    EXPECT_EQ(Names(dir_), names);
    EXPECT_GE(tried, 3);

    // No wininit.ini yet and no room at all: none is made, none half-made.
    ASSERT_TRUE(DeleteFileA(ini.c_str()));
    Filler more(dir_ + "\\fill2");
    ASSERT_TRUE(more.Full());
    const std::set<std::string> without = Names(dir_);
    EXPECT_FALSE(agt::clean::ScheduleWininitRenameIn(dir_, "NUL", "C:\\A.TMP"));
    EXPECT_EQ(Names(dir_), without);
    ++tried;
    std::cout << "wininit.ini on a full disk: " << tried << " failing updates tried\n";
}

}  // namespace
