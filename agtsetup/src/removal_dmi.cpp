// The AUTOEXEC.BAT rewrite of the Windows 95/98 clean-up: the DMI service
// provider's path and start-up lines taken out, the original kept as the
// backup.
#include <windows.h>

#include <hvx/edge/file.h>
#include <string>

#include "autoexec.h"
#include "removal.h"

namespace agt::clean {

using hvx::edge::ReadWholeFile;
using hvx::edge::WriteWholeFile;

void RestoreAutoexec(const char* autoexecPath, const char* backupPath) {
    std::optional<std::string> original = ReadWholeFile(autoexecPath);
    if (!original) {
        // No AUTOEXEC.BAT: leave an empty one, as Windows setup does. An
        // existing file that cannot be read is never replaced.
        if (GetFileAttributesA(autoexecPath) == INVALID_FILE_ATTRIBUTES) WriteWholeFile(autoexecPath, "");
        return;
    }
    std::string rewritten = RewriteAutoexec(*original);
    // Nothing to take out: the file and an earlier backup stay as they are.
    if (rewritten == *original) return;
    SetFileAttributesA(backupPath, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(backupPath);
    if (!MoveFileA(autoexecPath, backupPath)) return;  // original kept in place
    if (!WriteWholeFile(autoexecPath, rewritten)) {
        // Put the original back rather than leave the machine without one.
        DeleteFileA(autoexecPath);
        CopyFileA(backupPath, autoexecPath, FALSE);
    }
}

}  // namespace agt::clean
