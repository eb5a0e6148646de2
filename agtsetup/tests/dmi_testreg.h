// Registry fixtures of the registration tests under Wine: a text dump of
// registry trees for golden comparison, tree removal, and the library's
// exports looked up by name.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace agtsetup::test {

// "[path]" for each key (subkeys in name order), then one line per value
// in name order: "name"=type(count):data. Text bytes are shown as they are,
// except "\" as "\\", the quote as "\"" and other bytes as "\xNN"; a
// missing key is the line "[path] (absent)".
std::string DumpTree(HKEY root, const std::string& path);
// Only the named values of one key, in the given order.
std::string DumpValues(HKEY root, const std::string& path, const std::vector<std::string>& names);
// One line for a service's configuration, or "service NAME: absent".
std::string DumpService(const std::string& name);

bool KeyExists(HKEY root, const std::string& path);
void DeleteTree(HKEY root, const std::string& path);
void DeleteService(const std::string& name);

void SetText(HKEY root, const std::string& path, const std::string& name, const std::string& text);
// A value's type and bytes; type 0 with no bytes when the value is missing.
struct RawValue {
    DWORD type = 0;
    std::string data;
    bool present = false;
};
RawValue ReadValue(HKEY root, const std::string& path, const std::string& name);

std::string Env(const char* name);
bool IsWin9x();
// "9x" or "nt": the golden file suffix of the running personality.
const char* OsTag();

// Compares `text` with golden file <name>_<OsTag()>.txt of the test
// folder; with HVX_UPDATE_GOLDEN=1 in the environment, writes it instead.
// Returns an empty string on a match, else a description of the mismatch.
std::string CompareGolden(const std::string& name, const std::string& text);

// agtsetup.dll, loaded once for the whole test program.
FARPROC Export(const char* name);
template <typename F>
F ExportAs(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(Export(name)));
}

std::string WriteTempFile(const std::string& name, const std::string& text);

}  // namespace agtsetup::test
