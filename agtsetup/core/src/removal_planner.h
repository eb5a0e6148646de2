// The planner of the removal steps (removal_plan.cpp): it builds one
// step's plan, and every helper adds an action only when there is
// something for it to act on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agtsetup/filelists.h"
#include "agtsetup/keynames.h"
#include "agtsetup/paths.h"
#include "hvx/text.h"
#include "agtsetup/removal_plan.h"
#include "agtsetup/restart_name.h"
#include "agtsetup/text_rules.h"

namespace agtsetup::steps {

class Planner {
public:
    explicit Planner(const MachineView& m) : m_(m) {}

    // The plan, each change once (where it first comes).
    RemovalPlan Take();
    const MachineView& m() const { return m_; }

    void StopService(const std::string& name) {
        if (m_.ServiceRunning(name)) Add(Action::Kind::kStopService, name);
    }
    void DeleteService(const std::string& name) {
        if (m_.ServiceExists(name)) Add(Action::Kind::kDeleteService, name);
    }
    void StopAndDelete(const std::string& name) {
        StopService(name);
        DeleteService(name);
    }
    void Kill(const std::string& name) {
        if (m_.ProcessRunning(name)) Add(Action::Kind::kKillProcess, name);
    }
    void Run(std::string commandLine) {
        Action a;
        a.kind = Action::Kind::kRunProgram;
        a.text = std::move(commandLine);
        plan_.push_back(std::move(a));
    }
    void Signal(const std::string& name) { Add(Action::Kind::kSignalEvent, name); }
    void StopRightsWatch() { Add(Action::Kind::kStopRightsWatch, std::string()); }
    void Sleep(uint32_t ms) {
        Action a;
        a.kind = Action::Kind::kSleep;
        a.ms = ms;
        plan_.push_back(std::move(a));
    }

    void Tree(const std::string& key, RegRoot root = RegRoot::kLocalMachine) {
        if (!key.empty() && m_.KeyExists(root, key)) AddKey(Action::Kind::kDeleteTree, root, key);
    }
    void Key(const std::string& key) {
        if (m_.KeyExists(RegRoot::kLocalMachine, key))
            AddKey(Action::Kind::kDeleteKey, RegRoot::kLocalMachine, key);
    }
    void DropValue(const std::string& key, const std::string& name) {
        if (!m_.Value(RegRoot::kLocalMachine, key, name)) return;
        Action a;
        a.kind = Action::Kind::kDeleteValue;
        a.key = key;
        a.name = name;
        plan_.push_back(std::move(a));
    }
    // Writes a value that is not already stored so; `create` makes the key.
    void Write(const std::string& key, const std::string& name, RegData data, bool create = false) {
        if (!create && !m_.KeyExists(RegRoot::kLocalMachine, key)) return;
        if (m_.Value(RegRoot::kLocalMachine, key, name) == data) return;
        Action a;
        a.kind = Action::Kind::kWriteValue;
        a.key = key;
        a.name = name;
        a.data = std::move(data);
        a.create = create;
        plan_.push_back(std::move(a));
    }
    void WriteText(const std::string& key, const std::string& name, std::string_view text, bool withNul,
                   uint32_t type = kRegSz) {
        Write(key, name, TextData(text, withNul ? Nul::kCounted : Nul::kNotCounted, type));
    }

    // `name` empty: `folder` is the file itself. A file delete takes files
    // only: a folder of that name stays.
    void File(const std::string& folder, const std::string& name = std::string()) {
        if (folder.empty()) return;
        std::string path = name.empty() ? folder : folder + "\\" + name;
        // A file gone to its temporary name in a call that a crash ended
        // before the restart delete was written: the delete schedules it.
        if (m_.Path(path) != PathKind::kFile && m_.Path(RestartTempName(path, 0, m_.LeadByte())) != PathKind::kFile) return;
        Action a;
        a.kind = Action::Kind::kDeleteFile;
        a.path = folder;
        a.name = name;
        plan_.push_back(std::move(a));
    }
    void Files(FileList files, const std::string& dmiPath = std::string()) {
        for (const FileRow& row : files) File(FolderOf(row.folder, dmiPath), row.name);
    }
    void Folder(const std::string& path) {
        if (path.empty() ||
            (m_.Path(path) != PathKind::kFolder &&
             m_.Path(RestartTempName(NormalizeFolder(path, m_.LeadByte()), 0, m_.LeadByte())) != PathKind::kFolder))
            return;
        if (Refused(path)) return;
        Action a;
        a.kind = Action::Kind::kDeleteFolder;
        a.path = path;
        plan_.push_back(std::move(a));
    }
    void RestoreAutoexec() {
        Action a;
        a.kind = Action::Kind::kRestoreAutoexec;
        a.path = kAutoexecPath;
        a.text = kAutoexecBackup;
        plan_.push_back(std::move(a));
    }

    // One more folder the guard keeps.
    void Protect(const std::string& folder) {
        Protected();
        protected_.push_back(std::string(folder));
        protected_.push_back(m_.ShortPath(folder));
    }
    // The guard, on the path as written and as the system resolves it, and
    // on the folder it opens.
    bool Refused(const std::string& folder) {
        return IsRefusedFolder(folder, Protected(), m_.FullPath(folder), m_.LeadByte()) ||
               m_.ReachesByIdentity(folder, protected_);
    }

    std::string FolderOf(agtsetup::Folder folder, const std::string& dmiPath = std::string()) const {
        std::string win = m_.WindowsDir();
        switch (folder) {
        case agtsetup::Folder::System: return m_.SystemDir();
        case agtsetup::Folder::Windows: return win;
        case agtsetup::Folder::WindowsSystem: return win.empty() ? win : win + "\\SYSTEM";
        case agtsetup::Folder::WindowsHelp: return win.empty() ? win : win + "\\HELP";
        case agtsetup::Folder::WindowsSys32: return win.empty() ? win : win + "\\system32";
        case agtsetup::Folder::DmiPath: return dmiPath;
        }
        return std::string();
    }

    std::optional<std::string> Text(const std::string& key, const std::string& name, bool expand = false,
                                     RegRoot root = RegRoot::kLocalMachine) const {
        return TextOf(m_, root, key, name, expand);
    }
    std::optional<uint32_t> Dword(const std::string& key, const std::string& name) const {
        return DwordOf(m_.Value(RegRoot::kLocalMachine, key, name));
    }
    std::optional<uint32_t> SharedCount(const std::string& path) const { return Dword(keys::kSharedDlls, path); }

    // True when this plan deletes the tree of `key` (in any case).
    bool PlansTree(const std::string& key) const {
        for (const Action& a : plan_)
            if (a.kind == Action::Kind::kDeleteTree && a.root == RegRoot::kLocalMachine && hvx::EqualNoCase(a.key, key))
                return true;
        return false;
    }

private:
    void Add(Action::Kind kind, const std::string& name) {
        Action a;
        a.kind = kind;
        a.name = name;
        plan_.push_back(std::move(a));
    }
    void AddKey(Action::Kind kind, RegRoot root, const std::string& key) {
        Action a;
        a.kind = kind;
        a.root = root;
        a.key = key;
        plan_.push_back(std::move(a));
    }
    const std::vector<std::string>& Protected() {
        if (!protectedRead_) {
            protected_ = m_.ProtectedFolders();
            protectedRead_ = true;
        }
        return protected_;
    }

    const MachineView& m_;
    RemovalPlan plan_;
    std::vector<std::string> protected_;
    bool protectedRead_ = false;
};

}  // namespace agtsetup::steps
