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
    const std::optional<std::string> temp = fs.MakeTempFile(FolderOf(path));
    if (!temp) return false;
    bool written = fs.Create(*temp);
    if (written) {
        for (size_t at = 0; written && at < bytes.size(); at += kChunk)
            written = fs.Write(bytes.substr(at, kChunk));
        written = written && fs.Flush();
        written = fs.Close() && written;
    }

    struct Moved { std::string from, to; };
    std::vector<Moved> moves;
    std::string aside;  // the file that goes once the new one is in place
    auto fail = [&] {
        for (auto m = moves.rbegin(); m != moves.rend(); ++m) fs.Move(m->to, m->from);
        for (const std::string& name : {*temp, aside})
            if (!name.empty() && fs.Exists(name)) fs.Delete(name);
        return false;
    };
    auto move = [&](const std::string& from, const std::string& to) {
        if (!fs.Move(from, to)) return false;
        moves.push_back({from, to});
        return true;
    };
    if (!written) return fail();

    const bool hasOld = fs.Exists(path);
    const std::string keep(backup);
    // What the replacement removes: the earlier backup, or the old file.
    std::string victim;
    if (hasOld) victim = keep.empty() ? path : (fs.Exists(keep) ? keep : std::string());
    if (!victim.empty()) {
        std::optional<std::string> name = fs.MakeTempFile(FolderOf(victim));
        if (!name) return fail();
        aside = *name;
        // The placeholder file goes so that the victim can take its name.
        if (!fs.Delete(aside) || !move(victim, aside)) return fail();
    }
    if (hasOld && !keep.empty() && !move(path, keep)) return fail();
    if (!move(*temp, path)) return fail();
    if (!aside.empty() && !fs.Delete(aside)) return fail();
    return true;
}

}  // namespace hvx
