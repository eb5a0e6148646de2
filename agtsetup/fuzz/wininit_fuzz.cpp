// libFuzzer target of the wininit.ini line rule (an existing file keeps
// every byte, the new line comes last and lies in a [rename] section) and
// of the UTF-16 reading of INI files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ini.h"
#include "paths.h"
#include "wininit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view line = "NUL=C:\\A.TMP\r\n";
    const std::string out = agt::WininitWithRename(text, "NUL", "C:\\A.TMP");
    if (out.compare(0, text.size(), text) != 0) abort();
    if (out.size() < line.size() || out.compare(out.size() - line.size(), line.size(), line) != 0) abort();
    // The last section header before the new line names [rename].
    const std::string lower = agt::ToLower(out);
    const size_t header = lower.rfind("\n[", out.size() - line.size() - 1);
    const size_t at = header == std::string::npos ? 0 : header + 1;
    if (lower.compare(at, 8, "[rename]") != 0) abort();

    if (auto units = agt::Utf16LeUnits(text)) {
        if (size < 2 || units->size() != (size - 2) / 2) abort();
    }
    return 0;
}
