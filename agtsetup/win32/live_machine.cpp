#include "live_machine.h"

#include <hvx/edge/handles.h>
#include <hvx/edge/path.h>
#include <hvx/edge/registry.h>

#include "state.h"
#include "cleanup_ops.h"

namespace agtsetup::win32 {

namespace {

hvx::edge::unique_service OpenNamedService(const std::string& name) {
    SC_HANDLE scm = State().Scm();
    if (!scm) return hvx::edge::unique_service();
    return hvx::edge::unique_service(OpenServiceA(scm, name.c_str(), SERVICE_QUERY_STATUS));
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
    return hvx::edge::KeyExists(RootKey(root), key.c_str());
}

std::vector<std::string> LiveMachine::Subkeys(RegRoot root, const std::string& key) const {
    return hvx::edge::SubkeyNames(RootKey(root), key.c_str());
}

std::vector<std::string> LiveMachine::ValueNames(RegRoot root, const std::string& key) const {
    return hvx::edge::ValueNames(RootKey(root), key.c_str());
}

std::optional<RegData> LiveMachine::Value(RegRoot root, const std::string& key, const std::string& name) const {
    std::optional<hvx::edge::RawValue> v = hvx::edge::ReadValue(RootKey(root), key.c_str(), name.c_str());
    if (!v) return std::nullopt;
    return RegData{v->type, std::move(v->bytes)};
}

PathKind LiveMachine::Path(const std::string& path) const {
    DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

std::string LiveMachine::ShortPath(const std::string& path) const { return hvx::edge::ShortPathOr(path); }

std::string LiveMachine::FullPath(const std::string& path) const { return ResolvedPath(path); }

bool LiveMachine::ReachesByIdentity(const std::string& path, const std::vector<std::string>& folders) const {
    return win32::ReachesByIdentity(path, folders);
}

hvx::mb::LeadByte LiveMachine::LeadByte() const { return hvx::edge::CodePageLeadByte(); }

std::string LiveMachine::Expand(const std::string& text) const { return hvx::edge::ExpandText(text); }

bool LiveMachine::ServiceExists(const std::string& name) const { return static_cast<bool>(OpenNamedService(name)); }

bool LiveMachine::ServiceRunning(const std::string& name) const {
    hvx::edge::unique_service service = OpenNamedService(name);
    SERVICE_STATUS status{};
    return service && QueryServiceStatus(service.get(), &status) && status.dwCurrentState != SERVICE_STOPPED;
}

bool LiveMachine::ProcessRunning(const std::string& name) const { return FindProcessByName(name.c_str()) != 0; }

}  // namespace agtsetup::win32
