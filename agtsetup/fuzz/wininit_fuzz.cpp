// libFuzzer target of the wininit.ini line rule (an existing file keeps
// every byte, the new line is inserted into a [rename] section), of
// the UTF-16 reading of INI files and the folder-value text rules, and of
// the two system file rewrites over files in memory where an operation
// chosen by the input fails: afterwards every file is either as it was or
// exactly the rewritten text, and no temporary file is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <hvx/text.h>

#include "agtsetup/autoexec.h"
#include "agtsetup/ini.h"
#include "memory_fs.h"
#include "agtsetup/paths.h"
#include "agtsetup/text_rules.h"
#include "agtsetup/wininit.h"

namespace {

using agtsetup::test::File;
using agtsetup::test::Files;
using agtsetup::test::MemoryFs;

bool NoTemporaryFile(const Files& files) {
    for (const auto& entry : files)
        if (entry.first.find(".~h") != std::string::npos) return false;
    return true;
}

void CheckRewrites(const std::string& text, int fail_at, bool present) {
    const std::string ini = "C:\\WINDOWS\\wininit.ini";
    Files before;
    if (present) before[ini] = File{text};
    MemoryFs fs(before);
    fs.fail_at = fail_at;
    const bool ok = agtsetup::AddWininitRename(fs, ini, "NUL", "C:\\A.TMP");
    if (!NoTemporaryFile(fs.files)) abort();
    if (ok) {
        const Files want{{ini, File{agtsetup::WininitWithRename(present ? std::optional<std::string>(text)
                                                                   : std::nullopt,
                                                           "NUL", "C:\\A.TMP")}}};
        if (fs.files != want) abort();
    } else if (fs.files != before) {
        abort();
    }

    const std::string bat = "C:\\AUTOEXEC.BAT", bak = "C:\\AUTOEXEC.BAK";
    Files start;
    if (present) start[bat] = File{text};
    start[bak] = File{"earlier backup"};
    MemoryFs disk(start);
    disk.fail_at = fail_at;
    agtsetup::RestoreAutoexecFile(disk, bat, bak);
    if (!NoTemporaryFile(disk.files)) abort();
    if (disk.files == start) return;
    if (!present) {
        if (disk.files.at(bat).bytes != "" || disk.files.at(bak) != start.at(bak)) abort();
        return;
    }
    const Files rewritten{{bat, File{agtsetup::RewriteAutoexec(text)}}, {bak, File{text}}};
    if (disk.files != rewritten) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view line = "NUL=C:\\A.TMP\r\n";
    const std::string out = agtsetup::WininitWithRename(text, "NUL", "C:\\A.TMP");
    // Every byte of the file stays: the new text is the old one with one
    // piece inserted (or the old one, when it held the line already).
    size_t same = 0;
    while (same < text.size() && out[same] == text[same]) ++same;
    size_t tail = 0;
    while (tail < text.size() && tail < out.size() &&
           out[out.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    if (out.size() < text.size() || same + tail < text.size()) abort();
    if (out.size() > text.size()) {
        // The piece ends with the line, which lies in a [rename] section:
        // some place the piece can stand at shows that.
        const size_t piece = out.size() - text.size();
        const std::string lower = hvx::ToLower(out);
        bool placed = false;
        for (size_t p = text.size() - tail; p <= same && !placed; ++p) {
            const size_t q = p + piece - line.size();
            if (out.compare(q, line.size(), line) != 0 || (q > 0 && out[q - 1] != '\n')) continue;
            const size_t header = q == 0 ? std::string::npos : lower.rfind("\n[", q - 1);
            const size_t at = header == std::string::npos ? 0 : header + 1;
            placed = lower.compare(at, 8, "[rename]") == 0;
        }
        if (!placed) abort();
    }

    if (auto units = agtsetup::Utf16LeUnits(text)) {
        if (size < 2 || units->size() != (size - 2) / 2) abort();
    }

    // Folder values: the trimmed text is a prefix of the value; the
    // Windows folder takes the place of a leading %SystemRoot%.
    const std::string trimmed = agtsetup::TrimFolderValue(text);
    if (text.compare(0, trimmed.size(), trimmed) != 0) abort();
    const auto rooted = agtsetup::SubstituteSystemRoot(text, "C:\\WINDOWS");
    if (!rooted) abort();
    if (!agtsetup::SubstituteSystemRoot(text, "") && *rooted == text) abort();

    // The rewrites: the first byte picks the failing operation (0: none)
    // and whether the file is there at all.
    const int fail_at = size > 0 ? data[0] % 32 : 0;
    CheckRewrites(text, fail_at, size == 0 || (data[0] & 0x80) == 0);
    return 0;
}
