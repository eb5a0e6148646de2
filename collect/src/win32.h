// The Win32 edge of collect: handles, the registry reader, the HVXHCI
// binding, the message table resource, the output streams.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/access.h"
#include "collect/driver.h"
#include "collect/run.h"
#include "hvx/edge/file.h"

namespace collect::win32 {

class UniqueHkey {
public:
    UniqueHkey() = default;
    explicit UniqueHkey(HKEY h) : h_(h) {}
    ~UniqueHkey() { reset(); }
    UniqueHkey(const UniqueHkey&) = delete;
    UniqueHkey& operator=(const UniqueHkey&) = delete;
    void reset() {
        if (h_) RegCloseKey(h_);
        h_ = nullptr;
    }
    HKEY get() const { return h_; }
    HKEY* put() { reset(); return &h_; }
private:
    HKEY h_ = nullptr;
};

class UniqueModule {
public:
    UniqueModule() = default;
    explicit UniqueModule(HMODULE h) : h_(h) {}
    ~UniqueModule() { if (h_) FreeLibrary(h_); }
    UniqueModule(const UniqueModule&) = delete;
    UniqueModule& operator=(const UniqueModule&) = delete;
    HMODULE get() const { return h_; }
    HMODULE release() { HMODULE h = h_; h_ = nullptr; return h; }
    void reset(HMODULE h) { if (h_) FreeLibrary(h_); h_ = h; }
private:
    HMODULE h_ = nullptr;
};

// The agents' data tables below HKEY_LOCAL_MACHINE\SYSTEM: one key per data
// item, one value per record, in the order the registry enumerates them.
class RegistryAgentTables final : public AgentTables {
public:
    int ReadValues(std::string_view path, std::vector<std::vector<uint8_t>>& values) override;
};

// Whether HKEY_LOCAL_MACHINE\<path> opens for reading.
bool KeyOpens(std::string_view path);

// The two entry points of a loaded HVXHCI library (WINAPI).
class LibraryHci final : public Hci {
public:
    using RequestFn = int(WINAPI*)(int reserved, int request, int offset, int length, void* key,
                                   void* buffer);
    using VersionFn = int(WINAPI*)(DWORD* version);
    LibraryHci(RequestFn request, VersionFn version) : request_(request), version_(version) {}
    int Request(int request, int offset, int length, const void* key, void* buffer) override;
    int GetVersion(uint32_t* version) override;
private:
    RequestFn request_;
    VersionFn version_;
};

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
// goes out at every write, so progress shows as it happens.
class HandleSink final : public Sink {
public:
    explicit HandleSink(bool eachWrite = false) : eachWrite_(eachWrite) {}
    void Write(std::string_view text) override {
        writer_.Write(text);
        if (eachWrite_) writer_.Flush();
    }
    hvx::edge::Writer& writer() { return writer_; }
private:
    hvx::edge::Writer writer_;
    bool eachWrite_;
};

// Everything the run driver asks of Windows.
class Win32Platform final : public Platform {
public:
    Win32Platform();
    ~Win32Platform() override;
    const Messages* LoadMessages(const std::string& path) override;
    Sink& Console() override { return console_; }
    Sink& Stdout() override { return stdout_; }
    std::optional<std::string> AlertAppPath() override;
    bool LoadHci(const std::string& name) override;
    Hci* BoundHci() override;
    AgentTables* Agents() override { return &tables_; }
    bool KeyOpens(std::string_view path) override { return win32::KeyOpens(path); }
    std::optional<std::string> Env(const char* name) override;
    std::string ProfileString(const char* section, const char* key, const char* dflt,
                              const std::string& file, size_t maxChars) override;
    bool OpenOutput(const std::string& name) override;
    Sink& Output() override { return output_; }
    void CloseOutput() override;
    void RemoveFile(const std::string& name) override;

private:
    HandleSink console_{true}, stdout_, output_;
    UniqueModule resources_;
    std::unique_ptr<ResourceMessages> messages_;
    HMODULE hciModule_ = nullptr;   // stays loaded until the process ends
    std::unique_ptr<LibraryHci> hci_;
    RegistryAgentTables tables_;
};

}  // namespace collect::win32
