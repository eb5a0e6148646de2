// The run driver's platform on Windows.
#include <algorithm>
#include <memory>

#include "win32.h"

namespace collect::win32 {

int LibraryHci::Request(int request, int offset, int length, const void* key, void* buffer) {
    if (!request_) return 6;
    return request_(0, request, offset, length, const_cast<void*>(key), buffer);
}

int LibraryHci::GetVersion(uint32_t* version) {
    if (!version_) return 6;
    DWORD word = 0;
    int status = version_(&word);
    if (status == 0 && version) *version = word;
    return status;
}

std::string_view ResourceMessages::Row(int row) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                               [](const auto& r, int n) { return r.first < n; });
    if (it != rows_.end() && it->first == row) return *it->second;
    char buffer[4096];
    int n = LoadStringA(module_, static_cast<UINT>(row), buffer, sizeof buffer);
    auto text = std::make_unique<std::string>();
    if (n > 0) text->assign(buffer, static_cast<size_t>(n));
    return *rows_.emplace(it, row, std::move(text))->second;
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
    UniqueHkey key;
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
    HMODULE module = LoadLibraryA(name.c_str());
    if (!module) return false;
    hciModule_ = module;
    return true;
}

Hci* Win32Platform::BoundHci() {
    if (!hciModule_) return nullptr;
    auto request = reinterpret_cast<LibraryHci::RequestFn>(
        reinterpret_cast<void*>(GetProcAddress(hciModule_, "HHCIRequest")));
    if (!request) return nullptr;
    auto version = reinterpret_cast<LibraryHci::VersionFn>(
        reinterpret_cast<void*>(GetProcAddress(hciModule_, "HHCIGetVersion")));
    hci_ = std::make_unique<LibraryHci>(request, version);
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
