// A platform of strings and maps for the run driver: files, registry keys,
// environment, SMS.INI, HVXHCI binding.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collect/driver.h"
#include <gtest/gtest.h>

#include "collect/agentfixture.h"
#include "kit/testkit.h"

namespace collect::testkit {

class FakePlatform final : public Platform {
public:
    // Inputs.
    bool messagesLoad = true;
    std::optional<std::string> appPath;
    std::set<std::string> loadableHci;   // library names that load
    bool hciHasRequest = true;
    FixtureHci hci;
    FixtureAgentTables tables;
    std::set<std::string, std::less<>> keys;   // below HKLM
    std::map<std::string, std::string> env;
    // INI file -> key of section SMS -> value; a missing file is absent.
    std::map<std::string, std::map<std::string, std::string>> ini;
    std::set<std::string> unopenable;          // file names that fail to open

    // Observed.
    std::string loadedModule;
    std::vector<std::string> hciLoads;
    StringSink console, out;
    std::map<std::string, std::string> files;  // what the run left
    std::vector<std::string> opened, removed;
    std::vector<std::string> iniReads;

    // A server with both agent services.
    void Agents(std::string_view fixtureText);
    void AddService(const std::string& name) { keys.insert("SYSTEM\\CurrentControlSet\\Services\\" + name); }

    const Messages* LoadMessages(const std::string& path) override {
        loadedModule = path;
        return messagesLoad ? &BuiltinMessages() : nullptr;
    }
    Sink& Console() override { return console; }
    Sink& Stdout() override { return out; }
    std::optional<std::string> AlertAppPath() override { return appPath; }
    bool LoadHci(const std::string& name) override {
        hciLoads.push_back(name);
        if (!loadableHci.count(name)) return false;
        loaded_ = true;
        return true;
    }
    Hci* BoundHci() override { return loaded_ && hciHasRequest ? &hci : nullptr; }
    AgentTables* Agents() override { return &tables; }
    bool KeyOpens(std::string_view path) override { return keys.find(path) != keys.end(); }
    std::optional<std::string> Env(const char* name) override {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    }
    std::string ProfileString(const char* section, const char* key, const char* dflt,
                              const std::string& file, size_t maxChars) override {
        iniReads.push_back(file);
        std::string v = dflt;
        auto f = ini.find(file);
        if (f != ini.end() && std::string(section) == "SMS") {
            auto k = f->second.find(key);
            if (k != f->second.end()) v = k->second;
        }
        if (v.size() > maxChars - 1) v.resize(maxChars - 1);
        return v;
    }
    bool OpenOutput(const std::string& name) override {
        if (unopenable.count(name) || name.empty() || name.back() == '\\') return false;
        current_ = name;
        files[name].clear();
        opened.push_back(name);
        return true;
    }
    Sink& Output() override { return sink_; }
    void CloseOutput() override { current_.clear(); }
    void RemoveFile(const std::string& name) override {
        removed.push_back(name);
        files.erase(name);
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "C:\\HVX\\collect");
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        return RunCollect(static_cast<int>(argv.size()), argv.data(), *this);
    }

private:
    class FileSink final : public Sink {
    public:
        explicit FileSink(FakePlatform& p) : p_(p) {}
        void Write(std::string_view t) override {
            if (!p_.current_.empty()) p_.files[p_.current_].append(t);
        }
    private:
        FakePlatform& p_;
    };
    bool loaded_ = false;
    std::string current_;
    FileSink sink_{*this};
};

inline void FakePlatform::Agents(std::string_view fixtureText) {
    AgentFixture fx;
    std::string error;
    ASSERT_TRUE(fx.Parse(fixtureText, &error)) << error;
    fx.Install(tables);
    for (auto& s : fx.services) AddService(s);
}

}  // namespace collect::testkit
