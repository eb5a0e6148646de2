// The run driver's platform on Windows.
#include <algorithm>
#include <memory>

#include "win32.h"

#include "hvx/edge/era.h"
#include "hvx/edge/path.h"
#include "hvx/edge/registry.h"
#include "hvx/text.h"

namespace collect::win32 {

size_t LoadMessageRow(HMODULE module, int row, char* out, size_t capacity) {
    if (capacity == 0) return 0;
    out[0] = '\0';
    // The row straight from its STRINGTABLE block, converted as LoadStringA
    // converts it (the ANSI code page, cut to the buffer): reading the block
    // here keeps USER32, whose loading costs more than a whole server run,
    // out of the process. A block holds 16 rows, each a length and that
    // many UTF-16 units.
    const UINT id = static_cast<UINT>(row) & 0xFFFF;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const WCHAR* units = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (!units) return 0;
    const size_t count = SizeofResource(module, found) / sizeof(WCHAR);
    size_t at = 0;
    for (UINT skip = id & 15; skip > 0 && at < count; --skip) at += 1 + units[at];
    const size_t length = at < count ? units[at] : 0;
    if (length == 0 || length > count - at - 1) return 0;
    const int room = static_cast<int>(capacity - 1);
    // A row longer than the buffer keeps as many whole characters as fit.
    for (int take = static_cast<int>(std::min<size_t>(length, capacity - 1)); take > 0; --take) {
        const int n = WideCharToMultiByte(CP_ACP, 0, units + at + 1, take, out, room, nullptr, nullptr);
        if (n > 0) {
            out[n] = '\0';
            return static_cast<size_t>(n);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    out[0] = '\0';
    return 0;
}

std::string_view ResourceMessages::Row(int row) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                               [](const auto& r, int n) { return r.first < n; });
    if (it != rows_.end() && it->first == row) return *it->second;
    char buffer[4096];
    const size_t n = LoadMessageRow(module_, row, buffer, sizeof buffer);
    return *rows_.emplace(it, row, std::make_unique<std::string>(buffer, n))->second;
}

Win32Host::Win32Host() {
    // The MIF text goes out in many small writes: standard output is
    // buffered and written out when the run ends.
    console_.Attach(GetStdHandle(STD_ERROR_HANDLE), false);
    stdout_.Attach(GetStdHandle(STD_OUTPUT_HANDLE), false);
}

// A run that ends normally has renamed or deleted its files; one that was
// abandoned leaves its temporary file, which goes here.
Win32Host::~Win32Host() {
    CloseOutput();
    DiscardPendingOutput();
    stdout_.writer().Close();
}

const Messages* Win32Host::LoadMessages(const std::string& path) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return nullptr;
    resources_.reset(module);
    messages_ = std::make_unique<ResourceMessages>(module);
    return messages_.get();
}

// The program's own image, already mapped: it holds the table when it has
// the STRINGTABLE block of row 1 (the driver checks the rows).
const Messages* Win32Host::LoadOwnMessages() {
    HMODULE self = GetModuleHandleA(nullptr);
    if (!self || !FindResourceA(self, MAKEINTRESOURCEA(1), RT_STRING)) return nullptr;
    messages_ = std::make_unique<ResourceMessages>(self);
    resources_.reset();   // another program's module, if one was loaded
    return messages_.get();
}

// The text of at most 260 bytes (a longer value names no folder), cut at
// its first NUL.
std::optional<std::string> Win32Host::AlertAppPath() {
    std::optional<hvx::edge::RawValue> v = hvx::edge::ReadValueAtMost(
        HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HvxAlert.exe", "Path", 260);
    if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
    return v->bytes.substr(0, v->bytes.find('\0'));
}

bool Win32Host::KeyExists(std::string_view path) {
    return hvx::edge::KeyExists(HKEY_LOCAL_MACHINE, std::string(path).c_str());
}

bool Win32Host::LoadHci(const std::string& name) {
    HMODULE module = hvx::edge::LoadHciLibrary(name.c_str());
    if (!module) return false;
    hci_module_ = module;
    return true;
}

Hci* Win32Host::BoundHci() {
    if (!hci_module_) return nullptr;
    hvx::edge::HHCIRequestFn request = hvx::edge::FindHciRequest(hci_module_);
    if (!request) return nullptr;
    hci_ = std::make_unique<LibraryHci>(request, hvx::edge::FindHciVersion(hci_module_));
    return hci_.get();
}

std::optional<std::string> Win32Host::Env(const char* name) { return hvx::edge::ReadEnv(name); }

std::string Win32Host::ProfileString(const char* section, const char* key, const char* dflt,
                                         const std::string& file, size_t max_chars) {
    std::vector<char> buffer(max_chars + 1, '\0');
    DWORD n = GetPrivateProfileStringA(section, key, dflt, buffer.data(), static_cast<DWORD>(max_chars),
                                       file.c_str());
    if (n >= max_chars) n = static_cast<DWORD>(max_chars ? max_chars - 1 : 0);
    return std::string(buffer.data(), n);
}

namespace {

// The output file being written under its temporary name, recorded where
// DiscardPendingOutput finds it after an abandoned run: the handle while it
// is open, the name until it is renamed or deleted.
struct PendingOutput {
    HANDLE handle = INVALID_HANDLE_VALUE;
    char name[MAX_PATH + 1] = {};
};
PendingOutput g_pending;

void ClearPendingName(const std::string& name) {
    if (hvx::EqualNoCase(g_pending.name, name)) g_pending.name[0] = '\0';
}

}  // namespace

void DiscardPendingOutput() {
    if (g_pending.handle != INVALID_HANDLE_VALUE) CloseHandle(g_pending.handle);
    g_pending.handle = INVALID_HANDLE_VALUE;
    if (g_pending.name[0]) DeleteFileA(g_pending.name);
    g_pending.name[0] = '\0';
}

hvx::mb::LeadByte Win32Host::LeadBytes() { return hvx::edge::CodePageLeadByte(); }

bool Win32Host::CanReplace(const std::string& name) {
    DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

bool Win32Host::ReadOnly(const std::string& name) {
    DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Host::Exists(const std::string& name) {
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32Host::OpenOutput(const std::string& name) {
    CloseOutput();
    HANDLE h = hvx::edge::CreateForWriting(name.c_str());
    if (h == INVALID_HANDLE_VALUE) return false;
    output_.Attach(h, true);
    if (!NamesDevice(name, LeadBytes()) && name.size() < sizeof g_pending.name) {
        g_pending.handle = h;
        lstrcpynA(g_pending.name, name.c_str(), sizeof g_pending.name);
    }
    return true;
}

bool Win32Host::CloseOutput() {
    bool written = output_.writer().Close();
    g_pending.handle = INVALID_HANDLE_VALUE;
    return written;
}

// NT replaces a file in one step; Windows 95 and 98 have MoveFileExA only
// as a stub that fails.
bool Win32Host::ReplacesInOneStep() { return !(GetVersion() & 0x80000000u); }

bool Win32Host::MoveIntoPlace(const std::string& from, const std::string& to) {
    const BOOL moved = ReplacesInOneStep()
                           ? MoveFileExA(from.c_str(), to.c_str(), hvx::era::kMoveFileReplaceExisting)
                           : MoveFileA(from.c_str(), to.c_str());
    if (!moved) return false;
    ClearPendingName(from);
    return true;
}

bool Win32Host::RemoveFile(const std::string& name) {
    ClearPendingName(name);
    if (DeleteFileA(name.c_str())) return true;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace collect::win32
