// The run driver over fuzzed switches, SMS directory and software version
// records: no crash, no read past a buffer, no file name over 255
// characters opened, and every numbered file one whole component. Every
// input runs on a server with agents and then on the machines of kSetups:
// a desktop whose HVXHCI answers nothing, a server without agents, a
// program without its message table, a disk that takes one file only, a
// disk that fills up, and a server in code page 932 that replaces files as
// Windows 95/98 do. No temporary name's last component is longer than 255
// characters.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "collect/driver.h"
#include "hvx/agentpaths.h"
#include "kit/agenttables.h"

namespace {

using namespace collect;

// A bound HVXHCI that fails every request.
class DeadHci final : public Hci {
public:
    int Request(int, int, int, const void*, void*) override { return 1; }
    int GetVersion(uint32_t*) override { return 1; }
};

struct Setup {
    const char* program;   // argv[0]
    bool messages;         // the message table loads
    bool desktop;          // HVXHCI loads and binds
    bool agents;           // the agents' keys open
    int opens;             // output files that open (-1: every one)
    bool full = false;     // the output fills up after a number of writes the input sets
    bool sjis = false;     // code page 932, no one-step replace (Windows 95/98)
};

constexpr Setup kServer = {"collect", true, false, true, -1};
constexpr Setup kSetups[] = {
    {"C:\\HALVEX\\COLLECT.EXE", true, true, true, -1},
    {"collect.exe", true, false, false, -1},
    {"co", false, false, true, -1},
    {"collect", true, false, true, 1},
    {"collect", true, false, true, -1, true},
    {"collect", true, false, true, -1, false, true},
};

// Lead bytes of code page 932 (Shift-JIS).
bool Sjis(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// An output on a disk that fills up: the writes after the first `room`
// fail, and so does every flush after that.
class FillingSink final : public Sink {
public:
    int room = -1;   // -1: never full
    void Write(std::string_view t) override {
        if (room == 0) {
            failed = true;
            return;
        }
        if (room > 0) --room;
        text.append(t);
    }
    bool ok() const override { return !failed; }
    bool Flush() override { return !failed; }
    std::string text;
    bool failed = false;
};

class FuzzHost final : public Host {
public:
    explicit FuzzHost(const Setup& setup) : setup_(setup) {}
    DeadHci hci;
    FixtureAgentTables tables;
    std::string smsDir;
    bool desktop_mode = false;
    StringSink console;
    FillingSink out, file;
    std::map<std::string, bool> files;
    std::string current;

    const Messages* LoadMessages(const std::string&) override {
        return setup_.messages ? &BuiltinMessages() : nullptr;
    }
    const Messages* LoadOwnMessages() override { return nullptr; }
    Sink& Console() override { return console; }
    Sink& Stdout() override { return out; }
    std::optional<std::string> AlertAppPath() override { return std::nullopt; }
    bool LoadHci(const std::string&) override { return setup_.desktop; }
    Hci* BoundHci() override { return setup_.desktop ? &hci : nullptr; }
    AgentTables* Agents() override { return &tables; }
    bool KeyExists(std::string_view) override { return setup_.agents; }
    std::optional<std::string> Env(const char* name) override {
        if (std::string(name) == "windir") return smsDir;
        return std::nullopt;
    }
    std::string ProfileString(const char*, const char*, const char*, const std::string&,
                              size_t max_chars) override {
        std::string v = smsDir;
        if (v.size() > max_chars - 1) v.resize(max_chars - 1);
        return v;
    }
    hvx::mb::LeadByte LeadBytes() override { return setup_.sjis ? Sjis : nullptr; }
    bool CanReplace(const std::string&) override { return true; }
    bool ReadOnly(const std::string&) override { return false; }
    bool Exists(const std::string& name) override { return files.count(name) != 0; }
    uint32_t OutputSize() override { return 0; }
    bool ReplacesInOneStep() override { return !setup_.sjis; }
    bool OpenOutput(const std::string& name) override {
        // Files are written under their temporary name (".$$$" for the
        // extension, at most four characters more), whose last component
        // stays within 255 characters.
        if (name.size() > kMaxFileName + 4) std::abort();
        const size_t sep = name.find_last_of("\\/:");
        const size_t last = sep == std::string::npos ? name.size() : name.size() - sep - 1;
        if (!setup_.sjis && last > kMaxComponent) std::abort();
        current = name;
        files[name] = true;
        if (setup_.opens >= 0 && opened_++ >= setup_.opens) return false;
        return !name.empty() && name.back() != '\\';
    }
    Sink& Output() override { return file; }
    bool CloseOutput() override {
        current.clear();
        return true;
    }
    bool MoveIntoPlace(const std::string& from, const std::string& to) override {
        // A final name, or on 95/98 the aside name of an older file.
        if (to.size() > kMaxFileName + (setup_.sjis ? 4 : 0)) std::abort();
        files.erase(from);
        files[to] = true;
        return true;
    }
    bool RemoveFile(const std::string& name) override { return files.erase(name), true; }

private:
    Setup setup_;
    int opened_ = 0;
};

std::vector<std::string> Split(const uint8_t* data, size_t size, char sep) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<char>(data[i]) == sep) parts.emplace_back();
        else parts.back().push_back(static_cast<char>(data[i]));
    }
    return parts;
}

void RunOn(const Setup& setup, const std::vector<std::string>& sections, int room) {
    FuzzHost p(setup);
    if (setup.full) p.out.room = p.file.room = room;
    if (sections.size() > 1) p.smsDir = sections[1];
    std::vector<std::vector<uint8_t>> records;
    for (size_t i = 2; i < sections.size() && i < 40; ++i)
        records.emplace_back(sections[i].begin(), sections[i].end());
    if (!records.empty())
        p.tables.tables[std::string(hvx::agent::DataItemPath(75, false))] = records;

    std::vector<std::string> args{setup.program};
    for (auto& a : Split(reinterpret_cast<const uint8_t*>(sections[0].data()), sections[0].size(), ' '))
        if (!a.empty() && args.size() < 24) args.push_back(a);
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    int rc = RunCollect(static_cast<int>(argv.size()), argv.data(), p);
    if (rc != 0 && rc != 1) std::abort();
    // A write that failed never ends in success.
    if ((p.out.failed || p.file.failed) && rc != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Sections separated by NUL: switches (blank separated), the SMS
    // directory, then software version records.
    std::vector<std::string> sections = Split(data, size, '\0');
    // The output of the filling disk takes as many writes as the input has
    // bytes, modulo 64.
    const int room = static_cast<int>(size % 64);
    RunOn(kServer, sections, room);
    for (const Setup& setup : kSetups) RunOn(setup, sections, room);
    return 0;
}
