// Replacing a file so that it is never half-written: the new bytes go to a
// temporary file in the same folder, which takes the file's name only when
// every write, the flush and the close have succeeded. The old file is
// moved out of the way first (Windows 95/98 cannot rename onto an existing
// file), so at every moment the old or the new file exists whole; on any
// failure each move is undone, the temporary file is deleted and the
// caller sees false.
//
// Everything the steps need is allocated before the first of them (the
// temporary file's creation): from there to the last nothing allocates, so
// a failed allocation can never stop a replacement halfway.
//
// Platform-free: the file operations come through FileOps, which the Win32
// edge implements (hvx/edge/replace.h) and tests implement in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hvx {

// The operations of a replacement. At most one file is open for writing.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual bool Exists(const std::string& path) = 0;
    // The bytes of a file; nothing when it is missing or cannot be read.
    virtual std::optional<std::string> Read(const std::string& path) = 0;
    // The longest path MakeTempFile gives.
    static constexpr size_t kTempPathChars = 260;
    // A new empty file with a name of its own in `folder`; its path goes
    // to `name`, which the caller has reserved for kTempPathChars, so that
    // this allocates nothing.
    virtual bool MakeTempFile(const std::string& folder, std::string& name) = 0;
    // Opens `path` for writing, emptied.
    virtual bool Create(const std::string& path) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Everything written so far onto the disk.
    virtual bool Flush() = 0;
    // Closes the open file in every case; false when anything failed.
    virtual bool Close() = 0;
    // Deletes a file, a read-only one too.
    virtual bool Delete(const std::string& path) = 0;
    // Renames a file; fails when `to` exists.
    virtual bool Move(const std::string& from, const std::string& to) = 0;
};

// The folder that holds `path`: the text before its last "\" or "/" ("X:\"
// for a file in a drive's root, "." for a bare name).
std::string FolderOf(std::string_view path);

// Replaces (or creates) the file at `path` with `bytes`. With a `backup`
// name, an existing old file takes that name and an earlier backup goes;
// without one the old file goes. False, with every file as it was, when any
// step fails.
bool ReplaceWhole(FileOps& fs, const std::string& path, std::string_view bytes,
                  std::string_view backup = {});

}  // namespace hvx
