// Replacing a file so that neither a failure nor a crash ever loses it.
// The new bytes are written under a fixed name beside the file ("NAME.~hw"
// for NAME.EXT) and take a second fixed name ("NAME.~hn") once every write,
// the flush and the close have succeeded: that rename is the point from
// which the new text counts. The old file (or, with a backup name, the
// earlier backup) is then moved aside to "NAME.~ho", the new text takes
// the file's name, and the aside copy goes. Windows 95/98 cannot rename
// onto an existing file, so the steps are plain renames on both families.
//
// After a crash at any step the names left tell where it stopped, and
// SettleReplacement, which every reader of such a file calls first,
// completes a replacement whose new text was whole and removes a partial
// one: the old or the new file is under its name before anyone reads it,
// and no fixed-name file is left. On a failure (not a crash) each move is
// undone, the written file goes and the caller sees false.
//
// Everything the steps need is allocated before the first of them: from
// there to the last nothing allocates, so a failed allocation can never
// stop a replacement halfway.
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
    // Opens `path` for writing, emptied (created when missing).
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

// The fixed names beside `path` that its replacement uses: the file's
// name with its extension replaced by ".~hw" (being written), ".~hn" (the
// new text, whole) and ".~ho" (the file it replaces, set aside).
struct ReplaceNames {
    std::string writing, whole, aside;
};
ReplaceNames NamesBeside(std::string_view path);

// Completes or undoes a replacement of `path` (with the same `backup`)
// that a crash interrupted; nothing when none was. False when a step of
// that failed: the caller then leaves the file alone.
bool SettleReplacement(FileOps& fs, const std::string& path, std::string_view backup = {});

// Replaces (or creates) the file at `path` with `bytes`. With a `backup`
// name, an existing old file takes that name and an earlier backup goes;
// without one the old file goes. False, with every file as it was, when any
// step fails. The caller has settled `path` (SettleReplacement) first.
bool ReplaceWhole(FileOps& fs, const std::string& path, std::string_view bytes,
                  std::string_view backup = {});

}  // namespace hvx
