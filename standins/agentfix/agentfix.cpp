// agentfix <fixture file> | agentfix --clear
//
// Writes the agent data tables of a fixture (hvx/agentfixture.h) into
// the registry below HKEY_LOCAL_MACHINE\SYSTEM, one value per record named
// 000000, 000001, ... so that enumeration order is record order. Every table
// tree and agent service key of an earlier fixture is removed first.
// Without "older" the host agent service key HvMgHost is created.
#include <windows.h>

#include <cstdio>
#include <string>

#include "hvx/agentfixture.h"

namespace {

const char* const kRoots[] = {"Halvex", "HalvexServer", "HalvexStorage", "HalvexPermanent",
                              "HalvexHost"};
const char* const kServices[] = {"HVXMgmt", "HvMgHost"};

void Clear() {
    HKEY system;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_ALL_ACCESS, &system) == ERROR_SUCCESS) {
        for (const char* r : kRoots) RegDeleteTreeA(system, r);
        RegCloseKey(system);
    }
    HKEY services;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services", 0,
                      KEY_ALL_ACCESS, &services) == ERROR_SUCCESS) {
        for (const char* s : kServices) RegDeleteTreeA(services, s);
        RegCloseKey(services);
    }
}

bool CreateKey(const std::string& path) {
    HKEY k;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &k, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

std::string WindowsPath(std::string p) {
    if (!p.empty() && p[0] == '/') {
        for (char& c : p)
            if (c == '/') c = '\\';
        p = "Z:" + p;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: agentfix <fixture> | agentfix --clear\n");
        return 2;
    }
    Clear();
    if (std::string(argv[1]) == "--clear") return 0;

    std::string text;
    FILE* f = std::fopen(WindowsPath(argv[1]).c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "agentfix: cannot read %s\n", argv[1]);
        return 1;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);

    hvx::test::AgentFixture fx;
    std::string error;
    if (!fx.Parse(text, &error)) {
        std::fprintf(stderr, "agentfix: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    auto services = fx.services;
    if (!fx.older) services.push_back("HvMgHost");
    for (const auto& s : services)
        if (!CreateKey("SYSTEM\\CurrentControlSet\\Services\\" + s)) return 1;

    for (const auto& t : fx.tables) {
        if (t.first.empty()) continue;   // HKLM\SYSTEM itself is never written
        HKEY k;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("SYSTEM\\" + t.first).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS) {
            std::fprintf(stderr, "agentfix: cannot create %s\n", t.first.c_str());
            return 1;
        }
        for (size_t i = 0; i < t.second.size(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%06u", static_cast<unsigned>(i));
            const auto& v = t.second[i];
            RegSetValueExA(k, name, 0, REG_BINARY, v.empty() ? nullptr : v.data(),
                           static_cast<DWORD>(v.size()));
        }
        RegCloseKey(k);
    }
    return 0;
}
