// The live machine behind the removal plans, and the actions applied to it.
#include <hvx/edge/handles.h>
#include <hvx/edge/registry.h>

#include "removal.h"
#include "services.h"
#include "state.h"
#include "system_files.h"
#include "cleanup_ops.h"

namespace agt::clean {

namespace {

using hvx::edge::unique_handle;
using hvx::edge::unique_hkey;
using hvx::edge::unique_service;

void SignalEvent(const char* name) {
    unique_handle ev(CreateEventA(nullptr, TRUE, FALSE, name));
    if (ev) SetEvent(ev.get());
}

void WriteValue(const Action& a) {
    unique_hkey key;
    if (a.create) {
        if (RegCreateKeyExA(RootKey(a.root), a.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                            nullptr) != ERROR_SUCCESS)
            return;
    } else {
        key = OpenKey(RootKey(a.root), a.key.c_str(), KEY_SET_VALUE);
    }
    if (!key) return;
    // The byte after the counted data is a NUL, as after a C string.
    RegSetValueExA(key.get(), a.name.c_str(), 0, a.data.type, reinterpret_cast<const BYTE*>(a.data.bytes.c_str()),
                   static_cast<DWORD>(a.data.bytes.size()));
}

unique_service OpenNamedService(const std::string& name) {
    SC_HANDLE scm = State().Scm();
    if (!scm) return unique_service();
    return unique_service(OpenServiceA(scm, name.c_str(), SERVICE_QUERY_STATUS));
}

}  // namespace

HKEY RootKey(RegRoot root) { return root == RegRoot::kUsers ? HKEY_USERS : HKEY_LOCAL_MACHINE; }

OsFamily LiveMachine::Family() const { return CurrentOsFamily(); }
uint32_t LiveMachine::MajorVersion() const { return State().MajorVersion(); }
uint32_t LiveMachine::BuildNumber() const { return State().BuildNumber(); }
bool LiveMachine::Silent() const { return State().Silent(); }
std::string LiveMachine::WindowsDir() const { return hvx::edge::WindowsDir(); }
std::string LiveMachine::SystemDir() const { return hvx::edge::SystemDir(); }
std::vector<std::string> LiveMachine::ProtectedFolders() const { return GuardedFolders(); }

bool LiveMachine::KeyExists(RegRoot root, const std::string& key) const {
    return clean::KeyExists(RootKey(root), key.c_str());
}

std::vector<std::string> LiveMachine::Subkeys(RegRoot root, const std::string& key) const {
    return SubkeyNames(RootKey(root), key.c_str());
}

std::vector<std::string> LiveMachine::ValueNames(RegRoot root, const std::string& key) const {
    std::vector<std::string> names;
    unique_hkey k = OpenKey(RootKey(root), key.c_str(), KEY_QUERY_VALUE);
    if (!k) return names;
    for (DWORD i = 0;; ++i) {
        char name[260];
        DWORD len = sizeof name;
        if (RegEnumValueA(k.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    return names;
}

std::optional<RegData> LiveMachine::Value(RegRoot root, const std::string& key, const std::string& name) const {
    unique_hkey k = OpenKey(RootKey(root), key.c_str(), KEY_QUERY_VALUE);
    if (!k) return std::nullopt;
    std::string buf(64, '\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(buf.size());
        LONG rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
        if (rc == ERROR_MORE_DATA) {
            buf.assign(size, '\0');
            continue;
        }
        if (rc != ERROR_SUCCESS) return std::nullopt;
        buf.resize(size);
        return RegData{type, buf};
    }
    return std::nullopt;
}

PathKind LiveMachine::Path(const std::string& path) const {
    DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

std::string LiveMachine::ShortPath(const std::string& path) const {
    char buf[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
    return (n > 0 && n < sizeof buf) ? std::string(buf, n) : path;
}

std::string LiveMachine::FullPath(const std::string& path) const { return ResolvedPath(path); }

std::string LiveMachine::Expand(const std::string& text) const { return ExpandText(text); }

bool LiveMachine::ServiceExists(const std::string& name) const { return static_cast<bool>(OpenNamedService(name)); }

bool LiveMachine::ServiceRunning(const std::string& name) const {
    unique_service service = OpenNamedService(name);
    SERVICE_STATUS status{};
    return service && QueryServiceStatus(service.get(), &status) && status.dwCurrentState != SERVICE_STOPPED;
}

bool LiveMachine::ProcessRunning(const std::string& name) const { return FindProcessByName(name.c_str()) != 0; }

void StopRightsWatch() {
    unique_handle ev(CreateEventA(nullptr, FALSE, FALSE, "RIGHTSGUARD_CLOSE_EVENT"));
    DWORD err = GetLastError();
    if (!ev) return;
    bool running = err == ERROR_ALREADY_EXISTS;
    if (running) SetEvent(ev.get());
    ev.reset();
    if (!running) {
        unique_handle mutex(CreateMutexA(nullptr, FALSE, "StopRightsWatchMutex"));
        Sleep(2000);
    }
}

void Apply(const Action& a) {
    using K = Action::Kind;
    switch (a.kind) {
    case K::kStopService: StopService(a.name.c_str()); break;
    case K::kDeleteService: RemoveService(a.name.c_str()); break;
    case K::kKillProcess: KillProcessByName(a.name.c_str()); break;
    case K::kRunProgram: RunProgram(a.text.c_str(), true); break;
    case K::kSignalEvent: SignalEvent(a.name.c_str()); break;
    case K::kStopRightsWatch: StopRightsWatch(); break;
    case K::kSleep: Sleep(a.ms); break;
    case K::kDeleteTree: DeleteRegistryTree(RootKey(a.root), a.key.c_str()); break;
    case K::kDeleteKey: DeleteSingleKey(RootKey(a.root), a.key.c_str()); break;
    case K::kDeleteValue: DeleteValue(RootKey(a.root), a.key.c_str(), a.name.c_str()); break;
    case K::kWriteValue: WriteValue(a); break;
    case K::kDeleteFile: DeleteFileOrSchedule(a.path.c_str(), a.name.empty() ? nullptr : a.name.c_str()); break;
    case K::kDeleteFolder: DeleteFolderOrSchedule(a.path.c_str()); break;
    case K::kRestoreAutoexec: RestoreAutoexecAt(a.path.c_str(), a.text.c_str()); break;
    }
}

void Apply(const RemovalPlan& plan) {
    for (const Action& a : plan) Apply(a);
}

void RunStep(Step step) { Apply(PlanStep(step, LiveMachine())); }

}  // namespace agt::clean
