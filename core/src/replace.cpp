#include "hvx/replace.h"

namespace hvx {

std::string FolderOf(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return ".";
    std::string folder(path.substr(0, cut));
    if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) folder += '\\';
    return folder;
}

bool ReplaceWhole(FileOps& fs, const std::string& path, std::string_view bytes,
                  std::string_view backup) {
    constexpr size_t kChunk = 8192;
    // What the steps need, before the first of them.
    const std::string keep(backup);
    const bool hasOld = fs.Exists(path);
    // What the replacement removes: the earlier backup, or the old file.
    const std::string* victim = nullptr;
    if (hasOld) victim = keep.empty() ? &path : (fs.Exists(keep) ? &keep : nullptr);
    const std::string folder = FolderOf(path);
    const std::string victimFolder = victim ? FolderOf(*victim) : std::string();
    std::string temp, aside;
    temp.reserve(FileOps::kTempPathChars);
    aside.reserve(FileOps::kTempPathChars);
    struct Moved {
        const std::string* from;
        const std::string* to;
    } moves[3];
    int moved = 0;

    // From here on nothing allocates.
    auto fail = [&] {
        while (moved > 0) {
            --moved;
            fs.Move(*moves[moved].to, *moves[moved].from);
        }
        for (const std::string* name : {&temp, &aside})
            if (!name->empty() && fs.Exists(*name)) fs.Delete(*name);
        return false;
    };
    auto move = [&](const std::string& from, const std::string& to) {
        if (!fs.Move(from, to)) return false;
        moves[moved++] = {&from, &to};
        return true;
    };
    if (!fs.MakeTempFile(folder, temp)) return false;
    bool written = fs.Create(temp);
    if (written) {
        for (size_t at = 0; written && at < bytes.size(); at += kChunk)
            written = fs.Write(bytes.substr(at, kChunk));
        written = written && fs.Flush();
        written = fs.Close() && written;
    }
    if (!written) return fail();
    if (victim) {
        if (!fs.MakeTempFile(victimFolder, aside)) return fail();
        // The placeholder file goes so that the victim can take its name.
        if (!fs.Delete(aside) || !move(*victim, aside)) return fail();
    }
    if (hasOld && !keep.empty() && !move(path, keep)) return fail();
    if (!move(temp, path)) return fail();
    if (!aside.empty() && !fs.Delete(aside)) return fail();
    return true;
}

}  // namespace hvx
