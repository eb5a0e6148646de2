#include "hvx/replace.h"

namespace hvx {

ReplaceNames NamesBeside(std::string_view path) {
    const size_t name = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    const bool hasExt = dot != std::string_view::npos && (name == std::string_view::npos || dot > name);
    ReplaceNames n;
    n.writing.assign(path.substr(0, hasExt ? dot : path.size())).append(".~hw");
    n.whole = n.aside = n.writing;
    n.whole.back() = 'n';
    n.aside.back() = 'o';
    return n;
}

bool SettleReplacement(FileOps& fs, const std::string& path, std::string_view backup) {
    const ReplaceNames n = NamesBeside(path);
    const std::string keep(backup);
    // A new text still being written when the crash came counts for nothing.
    if (fs.Exists(n.writing) && !fs.Delete(n.writing)) return false;
    if (fs.Exists(n.whole)) {
        // The new text was whole: the steps after it are done now, in the
        // order ReplaceWhole takes them.
        if (fs.Exists(path)) {
            if (!keep.empty()) {
                if (fs.Exists(keep) && !fs.Exists(n.aside) && !fs.Move(keep, n.aside)) return false;
                if (!fs.Move(path, keep)) return false;
            } else if (!fs.Move(path, n.aside)) {
                return false;
            }
        }
        if (!fs.Move(n.whole, path)) return false;
    }
    if (!fs.Exists(n.aside)) return true;
    // The new file is in place and the aside copy is all that is left; or
    // (never left by the steps themselves) the file is missing and the aside
    // copy is the last one there is.
    return fs.Exists(path) ? fs.Delete(n.aside) : fs.Move(n.aside, path);
}

bool ReplaceWhole(FileOps& fs, const std::string& path, std::string_view bytes,
                  std::string_view backup) {
    constexpr size_t kChunk = 8192;
    // What the steps need, before the first of them.
    const ReplaceNames n = NamesBeside(path);
    const std::string keep(backup);
    const bool hasOld = fs.Exists(path);
    // What goes aside: the earlier backup, or the old file.
    const std::string* victim = nullptr;
    if (hasOld) victim = keep.empty() ? &path : (fs.Exists(keep) ? &keep : nullptr);
    struct Moved {
        const std::string* from;
        const std::string* to;
    } moves[4];
    int moved = 0;

    // From here on nothing allocates.
    auto fail = [&] {
        while (moved > 0) {
            --moved;
            fs.Move(*moves[moved].to, *moves[moved].from);
        }
        for (const std::string* name : {&n.writing, &n.whole})
            if (fs.Exists(*name)) fs.Delete(*name);
        return false;
    };
    auto move = [&](const std::string& from, const std::string& to) {
        if (!fs.Move(from, to)) return false;
        moves[moved++] = {&from, &to};
        return true;
    };
    bool written = fs.Create(n.writing);
    if (written) {
        for (size_t at = 0; written && at < bytes.size(); at += kChunk)
            written = fs.Write(bytes.substr(at, kChunk));
        written = written && fs.Flush();
        written = fs.Close() && written;
    }
    if (!written || !move(n.writing, n.whole)) return fail();
    if (victim && !move(*victim, n.aside)) return fail();
    if (hasOld && !keep.empty() && !move(path, keep)) return fail();
    if (!move(n.whole, path)) return fail();
    if (victim && !fs.Delete(n.aside)) return fail();
    return true;
}

}  // namespace hvx
