// The run driver's platform on Windows.
#include <memory>

#include "win32.h"

namespace collect::win32 {

std::string_view ResourceMessages::Row(int row) const {
    auto it = rows_.find(row);
    if (it != rows_.end()) return it->second;
    char buffer[4096];
    int n = LoadStringA(module_, static_cast<UINT>(row), buffer, sizeof buffer);
    std::string text;
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
    return rows_.emplace(row, std::move(text)).first->second;
}

Win32Platform::Win32Platform() {
    // The MIF text goes out in many small writes: standard output is
    // buffered and written out when the run ends.
    console_.writer().Attach(GetStdHandle(STD_ERROR_HANDLE), false);
    stdout_.writer().Attach(GetStdHandle(STD_OUTPUT_HANDLE), false);
}

Win32Platform::~Win32Platform() {
    CloseOutput();
    stdout_.writer().Close();
}

const Messages* Win32Platform::LoadMessages(const std::string& path) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return nullptr;
    resources_.reset(module);
    messages_ = std::make_unique<ResourceMessages>(module);
    return messages_.get();
}

std::optional<std::string> Win32Platform::AlertAppPath() {
    unique_hkey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HvxAlert.exe", 0,
                      KEY_READ, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    char path[261] = {};
    DWORD size = 260;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), "Path", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    path[size < 260 ? size : 260] = '\0';
    return std::string(path);
}

bool Win32Platform::LoadHci(const std::string& name) {
    HMODULE module = hvx::edge::LoadHciLibrary(name.c_str());
    if (!module) return false;
    hciModule_ = module;
    return true;
}

Hci* Win32Platform::BoundHci() {
    if (!hciModule_) return nullptr;
    hvx::edge::HHCIRequestFn request = hvx::edge::FindHciRequest(hciModule_);
    if (!request) return nullptr;
    hci_ = std::make_unique<LibraryHci>(request, hvx::edge::FindHciVersion(hciModule_));
    return hci_.get();
}

std::optional<std::string> Win32Platform::Env(const char* name) {
    char small[512];
    DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
    // 0: not defined (Windows 95 does not always set ERROR_ENVVAR_NOT_FOUND,
    // and a variable cannot hold an empty value).
    if (n == 0) return std::nullopt;
    if (n < sizeof small) return std::string(small, n);
    std::vector<char> big(n);
    DWORD m = GetEnvironmentVariableA(name, big.data(), n);
    if (m == 0 || m >= n) return std::nullopt;
    return std::string(big.data(), m);
}

std::string Win32Platform::ProfileString(const char* section, const char* key, const char* dflt,
                                         const std::string& file, size_t maxChars) {
    std::vector<char> buffer(maxChars + 1, '\0');
    DWORD n = GetPrivateProfileStringA(section, key, dflt, buffer.data(), static_cast<DWORD>(maxChars),
                                       file.c_str());
    if (n >= maxChars) n = static_cast<DWORD>(maxChars ? maxChars - 1 : 0);
    return std::string(buffer.data(), n);
}

bool Win32Platform::OpenOutput(const std::string& name) {
    CloseOutput();
    HANDLE h = hvx::edge::CreateForWriting(name.c_str());
    if (h == INVALID_HANDLE_VALUE) return false;
    output_.writer().Attach(h, true);
    return true;
}

void Win32Platform::CloseOutput() { output_.writer().Close(); }

void Win32Platform::RemoveFile(const std::string& name) { DeleteFileA(name.c_str()); }

}  // namespace collect::win32
