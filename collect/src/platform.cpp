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
    auto it = rows_.find(row);
    if (it != rows_.end()) return it->second;
    // The row straight from its STRINGTABLE block, converted as LoadStringA
    // converts it (the ANSI code page, at most 4095 bytes): reading the
    // block here keeps USER32, whose loading costs more than a whole
    // server run, out of the process. A block holds 16 rows, each a length
    // and that many UTF-16 units.
    std::string text;
    const UINT id = static_cast<UINT>(row) & 0xFFFF;
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
    const WCHAR* units = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (units) {
        const size_t count = SizeofResource(module_, found) / sizeof(WCHAR);
        size_t at = 0;
        for (UINT skip = id & 15; skip > 0 && at < count; --skip) at += 1 + units[at];
        const size_t length = at < count ? units[at] : 0;
        if (length > 0 && length <= count - at - 1) {
            int n = WideCharToMultiByte(CP_ACP, 0, units + at + 1, static_cast<int>(length), nullptr,
                                        0, nullptr, nullptr);
            if (n > 0) {
                text.resize(static_cast<size_t>(n));
                n = WideCharToMultiByte(CP_ACP, 0, units + at + 1, static_cast<int>(length),
                                        text.data(), n, nullptr, nullptr);
                text.resize(n > 0 ? std::min<size_t>(static_cast<size_t>(n), 4095) : 0);
            }
        }
    }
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
