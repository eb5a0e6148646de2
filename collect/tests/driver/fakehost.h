// A platform of strings and maps for the run driver: files, registry keys,
// environment, SMS.INI, HVXHCI binding. Its outputs can be made to fail at
// any one write, flush, close or rename (fail_at).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collect/driver.h"
#include <gtest/gtest.h>

#include "hvx/agentfixture.h"
#include "kit/testkit.h"

namespace collect::test {

class FakeHost final : public Host {
public:
    // Inputs.
    bool messages_load = true;         // the module argv[0] names loads
    // The table of that module: collect's unless another program's is set.
    const Messages* module_table = nullptr;
    bool own_messages = true;          // the running program's own module holds it
    std::optional<std::string> app_path;
    std::set<std::string> loadable_hci;   // library names that load
    bool hci_has_request = true;
    FixtureHci hci;
    FixtureAgentTables tables;
    std::set<std::string, std::less<>> keys;   // below HKLM
    std::map<std::string, std::string> env;
    // INI file -> key of section SMS -> value; a missing file is absent.
    std::map<std::string, std::map<std::string, std::string>> ini;
    std::set<std::string> unopenable;          // file names that fail to open
    std::set<std::string> read_only;            // read-only files: not replaced, not deleted
    std::set<std::string> in_use;               // files held open: not moved, not deleted
    hvx::mb::LeadByte lead = nullptr;          // the code page's lead bytes
    bool one_step_replace = true;                // NT; false: Windows 95/98
    // The output operation that fails (1 = the first; 0 = none). Counted:
    // each write to the output file or to standard output, the flush of
    // standard output, the flush and the close of each output file, each
    // rename. A failed write stores half its text; a failed rename leaves
    // both files as they were.
    int fail_at = 0;
    // The file operation before which the process ends (1 = the first; 0 =
    // never): from there on nothing reaches the files. Counted: each open,
    // close, rename and delete of a file.
    int die_at = 0;

    // Observed.
    std::string loaded_module;
    int own_module_loads = 0;
    std::vector<std::string> hci_loads;
    StringSink console;
    int operations = 0;                        // output operations so far
    int file_operations = 0;                    // file operations so far
    bool dead = false;                         // the process has ended (die_at)
    std::string failed;                        // the operation that failed
    std::map<std::string, std::string> files;  // what the run left (seed to stage old files)
    std::vector<std::string> opened, removed;
    std::vector<std::string> ini_reads;

    // An output that fails at the chosen operation and stays failed.
    class FaultSink final : public Sink {
    public:
        FaultSink(FakeHost& p, bool file) : p_(p), file_(file) {}
        void Write(std::string_view t) override {
            if (failed_ || !target()) return;
            if (p_.Fails("write")) {
                failed_ = true;
                t = t.substr(0, t.size() / 2);
            }
            target()->append(t);
        }
        bool ok() const override { return !failed_; }
        bool Flush() override {
            if (p_.Fails("flush")) failed_ = true;
            return !failed_;
        }
        void Reset() { failed_ = false; }
        std::string text;   // standard output
    private:
        std::string* target() {
            if (!file_) return &text;
            return p_.current_.empty() ? nullptr : &p_.files[p_.current_];
        }
        FakeHost& p_;
        bool file_;
        bool failed_ = false;
    };
    FaultSink out{*this, false};

    bool Fails(const char* what) {
        if (dead) return true;
        if (++operations != fail_at) return false;
        failed = what + (" #" + std::to_string(operations));
        return true;
    }

    // A server with both agent services.
    void Agents(std::string_view fixture_text);
    void AddService(const std::string& name) { keys.insert("SYSTEM\\CurrentControlSet\\Services\\" + name); }

    // Whether the process has ended before this file operation.
    bool Dies() {
        if (!dead && ++file_operations == die_at) dead = true;
        return dead;
    }

    const Messages* LoadMessages(const std::string& path) override {
        loaded_module = path;
        if (!messages_load) return nullptr;
        return module_table ? module_table : &BuiltinMessages();
    }
    const Messages* LoadOwnMessages() override {
        ++own_module_loads;
        return own_messages ? &BuiltinMessages() : nullptr;
    }
    Sink& Console() override { return console; }
    Sink& Stdout() override { return out; }
    std::optional<std::string> AlertAppPath() override { return app_path; }
    bool LoadHci(const std::string& name) override {
        hci_loads.push_back(name);
        if (!loadable_hci.count(name)) return false;
        loaded_ = true;
        return true;
    }
    Hci* BoundHci() override { return loaded_ && hci_has_request ? &hci : nullptr; }
    AgentTables* Agents() override { return &tables; }
    bool KeyExists(std::string_view path) override { return keys.find(path) != keys.end(); }
    std::optional<std::string> Env(const char* name) override {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    }
    std::string ProfileString(const char* section, const char* key, const char* dflt,
                              const std::string& file, size_t max_chars) override {
        ini_reads.push_back(file);
        std::string v = dflt;
        auto f = ini.find(file);
        if (f != ini.end() && std::string(section) == "SMS") {
            auto k = f->second.find(key);
            if (k != f->second.end()) v = k->second;
        }
        if (v.size() > max_chars - 1) v.resize(max_chars - 1);
        return v;
    }
    hvx::mb::LeadByte LeadBytes() override { return lead; }
    bool CanReplace(const std::string& name) override { return !unopenable.count(name) && !read_only.count(name); }
    bool ReadOnly(const std::string& name) override { return read_only.count(name) != 0; }
    bool Exists(const std::string& name) override { return files.count(name) != 0; }
    // Sizes the closed output files are given, by (temporary) name.
    std::map<std::string, uint32_t> sizes;
    uint32_t OutputSize() override {   // as written in text mode: CR LF
        auto it = sizes.find(closed_name_);
        if (it != sizes.end()) return it->second;
        uint32_t n = 0;
        for (char c : closed_text_) n += c == '\n' ? 2 : 1;
        return n;
    }
    bool ReplacesInOneStep() override { return one_step_replace; }
    bool OpenOutput(const std::string& name) override {
        if (Dies()) return false;
        if (unopenable.count(name) || name.empty() || name.back() == '\\') return false;
        current_ = name;
        files[name].clear();
        opened.push_back(name);
        sink_.Reset();
        return true;
    }
    Sink& Output() override { return sink_; }
    bool CloseOutput() override {
        if (current_.empty()) return true;
        if (Dies()) return false;
        bool ok = sink_.ok();
        if (Fails("flush")) ok = false;
        if (Fails("close")) ok = false;
        closed_text_ = files[current_];
        closed_name_ = current_;
        current_.clear();
        return ok;
    }
    bool MoveIntoPlace(const std::string& from, const std::string& to) override {
        if (Dies()) return false;
        renamed.push_back(to);
        if (Fails("rename")) return false;
        auto it = files.find(from);
        if (it == files.end() || in_use.count(from) || in_use.count(to) || read_only.count(to)) return false;
        if (!one_step_replace && files.count(to)) return false;
        std::string text = std::move(it->second);
        files.erase(it);
        files[to] = std::move(text);
        return true;
    }
    bool RemoveFile(const std::string& name) override {
        if (Dies()) return false;
        removed.push_back(name);
        if (in_use.count(name) || read_only.count(name)) return false;
        files.erase(name);
        return true;
    }
    std::vector<std::string> renamed;   // final names given

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "C:\\HVX\\collect");
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        return RunCollect(static_cast<int>(argv.size()), argv.data(), *this);
    }

private:
    bool loaded_ = false;
    std::string current_;
    std::string closed_text_, closed_name_;
    FaultSink sink_{*this, true};
};

inline void FakeHost::Agents(std::string_view fixture_text) {
    hvx::test::AgentFixture fx;
    std::string error;
    ASSERT_TRUE(fx.Parse(fixture_text, &error)) << error;
    InstallFixture(fx, tables);
    for (auto& s : fx.services) AddService(s);
}

}  // namespace collect::test
