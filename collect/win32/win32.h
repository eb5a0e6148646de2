// The Win32 edge of collect: the registry reader, the HVXHCI
// binding, the message table resource, the output streams.
#pragma once

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/access.h"
#include "collect/driver.h"
#include "collect/run.h"
#include "hvx/edge/file.h"
#include "hvx/edge/handles.h"
#include "hvx/edge/hci.h"

namespace collect::win32 {

using hvx::edge::unique_hkey;
using hvx::edge::unique_module;

// The agents' data tables below HKEY_LOCAL_MACHINE\SYSTEM: one key per data
// item, one value per record, in the order the registry enumerates them.
class RegistryAgentTables final : public AgentTables {
public:
    int ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) override;
};

// The two entry points of a loaded HVXHCI library; a missing
// HHCIGetVersion answers hvx::hci::kUnavailable.
class LibraryHci final : public Hci {
public:
    LibraryHci(hvx::edge::HHCIRequestFn request, hvx::edge::HHCIGetVersionFn version)
        : request_(request), version_(version) {}
    int Request(int request, int offset, int length, const void* key, void* buffer) override {
        return hvx::edge::CallHciRequest(request_, request, offset, length, key, buffer);
    }
    int GetVersion(uint32_t* version) override {
        return hvx::edge::CallHciVersion(version_, version);
    }
private:
    hvx::edge::HHCIRequestFn request_;
    hvx::edge::HHCIGetVersionFn version_;
};

// Row `row` of a module's STRINGTABLE into `out` (NUL-terminated, cut to
// `capacity`); its length, 0 for a row that is not there. Allocates nothing.
size_t LoadMessageRow(HMODULE module, int row, char* out, size_t capacity);

// The message table: STRINGTABLE rows of a module, fetched once each.
class ResourceMessages final : public Messages {
public:
    explicit ResourceMessages(HMODULE module) : module_(module) {}
    std::string_view Row(int row) const override;
private:
    HMODULE module_;
    // Sorted by row; each text stays where it is while rows are added.
    mutable std::vector<std::pair<int, std::unique_ptr<std::string>>> rows_;
};

// A handle as a sink: text mode ("\n" as CR LF), buffered. The console
// goes out at every write, so progress shows as it happens. The first
// failed write sticks (ok() and Flush() report it); text for a sink with
// no handle (a process started without standard output has a NULL or
// invalid one) is such a failure. bytes(): what the text takes in the file.
class HandleSink final : public Sink {
public:
    explicit HandleSink(bool each_write = false) : each_write_(each_write) {}
    void Write(std::string_view text) override {
        if (text.empty()) return;
        if (!writer_.is_open()) lost_ = true;
        bytes_ += static_cast<uint32_t>(text.size() + std::count(text.begin(), text.end(), '\n'));
        writer_.Write(text);
        if (each_write_) writer_.Flush();
    }
    bool ok() const override { return !lost_ && writer_.ok(); }
    bool Flush() override { return writer_.Flush() && !lost_; }
    // A new handle: nothing lost, nothing written yet.
    hvx::edge::Writer& Attach(HANDLE handle, bool owned) {
        writer_.Attach(handle, owned);
        lost_ = false;
        bytes_ = 0;
        return writer_;
    }
    hvx::edge::Writer& writer() { return writer_; }
    uint32_t bytes() const { return bytes_; }
private:
    hvx::edge::Writer writer_;
    bool each_write_;
    bool lost_ = false;
    uint32_t bytes_ = 0;
};

// Everything the run driver asks of Windows.
class Win32Host final : public Host {
public:
    Win32Host();
    ~Win32Host() override;
    const Messages* LoadMessages(const std::string& path) override;
    const Messages* LoadOwnMessages() override;
    Sink& Console() override { return console_; }
    Sink& Stdout() override { return stdout_; }
    std::optional<std::string> AlertAppPath() override;
    bool LoadHci(const std::string& name) override;
    Hci* BoundHci() override;
    AgentTables* Agents() override { return &tables_; }
    bool KeyExists(std::string_view path) override;
    std::optional<std::string> Env(const char* name) override;
    std::string ProfileString(const char* section, const char* key, const char* dflt,
                              const std::string& file, size_t max_chars) override;
    hvx::mb::LeadByte LeadBytes() override;
    bool CanReplace(const std::string& name) override;
    bool ReadOnly(const std::string& name) override;
    bool Exists(const std::string& name) override;
    bool OpenOutput(const std::string& name) override;
    Sink& Output() override { return output_; }
    bool CloseOutput() override;
    uint32_t OutputSize() override { return output_.bytes(); }
    bool ReplacesInOneStep() override;
    bool MoveIntoPlace(const std::string& from, const std::string& to) override;
    bool RemoveFile(const std::string& name) override;

private:
    HandleSink console_{true}, stdout_, output_;
    unique_module resources_;
    std::unique_ptr<ResourceMessages> messages_;
    HMODULE hci_module_ = nullptr;   // stays loaded until the process ends
    std::unique_ptr<LibraryHci> hci_;
    RegistryAgentTables tables_;
};

// After a run abandoned on a failed allocation (which returns to main's
// boundary without running destructors): closes and deletes the output file
// that was being written under its temporary name, if any. Allocates
// nothing; safe to call when nothing is pending.
void DiscardPendingOutput();

}  // namespace collect::win32
