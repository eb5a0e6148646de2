// The machine the removal steps read: registry, files, services and
// processes of this system, and the module state (family, version, silent).
#pragma once

#include <windows.h>

#include "agtsetup/removal_plan.h"

namespace agtsetup::win32 {

class LiveMachine final : public MachineView {
public:
    OsFamily Family() const override;
    uint32_t MajorVersion() const override;
    uint32_t BuildNumber() const override;
    bool Silent() const override;
    std::string WindowsDir() const override;
    std::string SystemDir() const override;
    std::vector<std::string> ProtectedFolders() const override;
    bool KeyExists(RegRoot root, const std::string& key) const override;
    std::vector<std::string> Subkeys(RegRoot root, const std::string& key) const override;
    std::vector<std::string> ValueNames(RegRoot root, const std::string& key) const override;
    std::optional<RegData> Value(RegRoot root, const std::string& key, const std::string& name) const override;
    PathKind Path(const std::string& path) const override;
    std::string ShortPath(const std::string& path) const override;
    std::string FullPath(const std::string& path) const override;
    bool ReachesByIdentity(const std::string& path, const std::vector<std::string>& folders) const override;
    hvx::mb::LeadByte LeadByte() const override;
    std::string Expand(const std::string& text) const override;
    bool ServiceExists(const std::string& name) const override;
    bool ServiceRunning(const std::string& name) const override;
    bool ProcessRunning(const std::string& name) const override;
};

HKEY RootKey(RegRoot root);

}  // namespace agtsetup::win32
