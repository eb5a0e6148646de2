#include "apply.h"

#include <hvx/edge/handles.h>
#include <hvx/edge/registry.h>

#include "live_machine.h"
#include "state.h"
#include "system_files.h"
#include "cleanup_ops.h"
#include "services.h"

namespace agtsetup::win32 {

namespace {

using hvx::edge::unique_handle;

void SignalEvent(const char* name) {
    unique_handle ev(CreateEventA(nullptr, TRUE, FALSE, name));
    if (ev) SetEvent(ev.get());
}

// The rights-watch program's close handshake. Whether the event was there
// before is read straight after its creation, before anything else runs.
void StopRightsWatch() {
    HANDLE created = CreateEventA(nullptr, FALSE, FALSE, "RIGHTSGUARD_CLOSE_EVENT");
    const bool running = created && GetLastError() == ERROR_ALREADY_EXISTS;
    unique_handle ev(created);
    if (!ev) return;
    if (running) SetEvent(ev.get());
    ev.reset();
    if (!running) {
        unique_handle mutex(CreateMutexA(nullptr, FALSE, "StopRightsWatchMutex"));
        Sleep(2000);
    }
}

// The key that the registry actions in a row write into, kept open while
// the actions that follow name the same key, created or opened with the
// one right its actions need: to set values.
class HeldKey {
public:
    HKEY For(const Action& a) {
        if (key_ && a.root == root_ && a.key == *path_) return key_.get();
        Close();
        const bool create = a.kind == Action::Kind::kCreateKey || a.create;
        key_ = create ? hvx::edge::CreateKey(RootKey(a.root), a.key.c_str(), KEY_SET_VALUE)
                      : hvx::edge::OpenKey(RootKey(a.root), a.key.c_str(), KEY_SET_VALUE);
        root_ = a.root;
        path_ = &a.key;
        return key_.get();
    }
    void Close() { key_.reset(); }

private:
    hvx::edge::unique_hkey key_;
    RegRoot root_ = RegRoot::kLocalMachine;
    const std::string* path_ = nullptr;  // the key of the action that opened it
};

void WriteValue(HKEY key, const Action& a) {
    // The byte after the counted data is a NUL, as after a C string, so the
    // registry sees the same buffer whatever the count.
    RegSetValueExA(key, a.name.c_str(), 0, a.data.type, reinterpret_cast<const BYTE*>(a.data.bytes.c_str()),
                   static_cast<DWORD>(a.data.bytes.size()));
}

void ApplyOne(const Action& a, HeldKey& held) {
    using K = Action::Kind;
    if (a.kind == K::kCreateKey) {
        held.For(a);
        return;
    }
    if (a.kind == K::kWriteValue) {
        if (HKEY key = held.For(a)) WriteValue(key, a);
        return;
    }
    held.Close();
    switch (a.kind) {
    case K::kStopService: StopService(a.name.c_str()); break;
    case K::kDeleteService: RemoveService(a.name.c_str()); break;
    case K::kKillProcess: KillProcessByName(a.name.c_str()); break;
    case K::kRunProgram: RunProgram(a.text.c_str()); break;
    case K::kSignalEvent: SignalEvent(a.name.c_str()); break;
    case K::kStopRightsWatch: StopRightsWatch(); break;
    case K::kSleep: Sleep(a.ms); break;
    case K::kDeleteTree: hvx::edge::DeleteRegistryTree(RootKey(a.root), a.key.c_str()); break;
    case K::kDeleteKey: hvx::edge::DeleteSingleKey(RootKey(a.root), a.key.c_str()); break;
    case K::kDeleteValue: DeleteValue(RootKey(a.root), a.key.c_str(), a.name.c_str()); break;
    case K::kDeleteFile: DeleteFileOrSchedule(a.path.c_str(), a.name.empty() ? nullptr : a.name.c_str()); break;
    case K::kDeleteFolder: DeleteFolderOrSchedule(a.path.c_str()); break;
    case K::kRestoreAutoexec: RestoreAutoexecAt(a.path.c_str(), a.text.c_str()); break;
    case K::kWriteValue:
    case K::kCreateKey: break;
    }
}

}  // namespace

void Apply(const ActionList& plan) {
    HeldKey held;
    for (const Action& a : plan) ApplyOne(a, held);
}

void RunStep(Step step) { Apply(PlanStep(step, LiveMachine())); }

}  // namespace agtsetup::win32
