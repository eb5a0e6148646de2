// Cost of the INI defaults, measured side by side under Wine:
//  1. reading a site INI of 300 "ALERTS" keys: one parse of the file
//     against the private-profile calls (the key list, then one call per
//     key, each with a buffer that grows until the value fits);
//  2. the growth of one parse and its plan with the keys of a section:
//     30,000 keys against 10,000 (linear time gives a ratio of 3);
//  3. writing the resulting values: the key kept open across the values
//     of one key (the plan applier, agtsetup::win32::Apply) against one
//     create/open per value.
// Prints the median of several rounds of each and RESULT lines with the
// ratios baseline / ours.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "agtsetup/defaults_plan.h"
#include "agtsetup/ini.h"
#include "apply.h"

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string SiteIni() {
    std::string t = "[SYSTEM]\r\nPrimaryUserName=Bench\r\nLocation=Lab\r\n[ALERTS]\r\n";
    for (int i = 0; i < 300; ++i)
        t += "Setting" + std::to_string(i) + "=REG_SZ,value number " + std::to_string(i) + "\r\n";
    return t;
}

std::string ProfileRead(const char* section, const char* key, const char* file) {
    std::vector<char> buf(1000);
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section, key, "", buf.data(), static_cast<DWORD>(buf.size()), file);
        DWORD full = key ? static_cast<DWORD>(buf.size() - 1) : static_cast<DWORD>(buf.size() - 2);
        if (n < full) return std::string(buf.data(), key ? n : n + 1);
        buf.resize(buf.size() * 2);
    }
}

// The same values read through the profile functions.
size_t ReadByProfile(const char* file) {
    size_t bytes = 0;
    for (const char* k : {"PrimaryUserPhone", "PrimaryUserName", "Location"})
        bytes += ProfileRead("SYSTEM", k, file).size();
    std::string list = ProfileRead("ALERTS", nullptr, file);
    for (size_t p = 0; p < list.size() && list[p];) {
        std::string key = list.c_str() + p;
        bytes += ProfileRead("ALERTS", key.c_str(), file).size();
        p += key.size() + 1;
    }
    return bytes;
}

std::string ReadFileText(const char* file) {
    HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (h != INVALID_HANDLE_VALUE && ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got) text.append(chunk, got);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return text;
}

// Seconds for one parse of an "ALERTS" section of n keys and its plan.
double ParseKeys(int n) {
    std::string t = "[ALERTS]\r\n";
    for (int i = 0; i < n; ++i) t += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    double t0 = Now();
    agtsetup::ActionList plan = agtsetup::DefaultsPlan(agtsetup::IniFile::Parse(t));
    double t1 = Now();
    return plan.size() > static_cast<size_t>(n) ? t1 - t0 : 0;
}

size_t ReadByParse(const char* file) {
    agtsetup::ActionList plan = agtsetup::DefaultsPlan(agtsetup::IniFile::Parse(ReadFileText(file)));
    size_t bytes = 0;
    for (const agtsetup::Action& a : plan) bytes += a.data.bytes.size();
    return bytes;
}

void WriteOpenPerValue(const agtsetup::ActionList& plan) {
    for (const agtsetup::Action& a : plan) {
        HKEY h = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, a.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                            nullptr) != ERROR_SUCCESS)
            continue;
        if (a.kind == agtsetup::Action::Kind::kWriteValue)
            RegSetValueExA(h, a.name.c_str(), 0, a.data.type, reinterpret_cast<const BYTE*>(a.data.bytes.c_str()),
                           static_cast<DWORD>(a.data.bytes.size()));
        RegCloseKey(h);
    }
}

void DeleteBenchKeys() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\HvxBench\\Alerts");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\HvxBench");
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string file = std::string(tmp) + "agtreg_bench.ini";
    std::string text = SiteIni();
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(h);

    const int rounds = 9;
    std::vector<double> profile, parse;
    size_t a = 0, b = 0;
    for (int r = 0; r < rounds; ++r) {
        double t0 = Now();
        a = ReadByProfile(file.c_str());
        double t1 = Now();
        b = ReadByParse(file.c_str());
        double t2 = Now();
        profile.push_back(t1 - t0);
        parse.push_back(t2 - t1);
    }
    double mp = Median(profile), mq = Median(parse);
    printf("INI read, 300 keys: profile calls %.3f ms, one parse %.3f ms (INI text bytes %zu, stored bytes %zu)\n",
           mp * 1e3, mq * 1e3, a, b);

    std::vector<double> small, large;
    for (int r = 0; r < 3; ++r) {
        small.push_back(ParseKeys(10000));
        large.push_back(ParseKeys(30000));
    }
    double ms = Median(small), ml = Median(large);
    printf("INI parse and plan: 10,000 keys %.1f ms, 30,000 keys %.1f ms\n", ms * 1e3, ml * 1e3);

    // The plan's values, written below a bench key of its own.
    agtsetup::ActionList plan;
    plan.push_back(agtsetup::CreateKey("Software\\HvxBench\\Alerts"));
    for (int i = 0; i < 300; ++i)
        plan.push_back(agtsetup::RegSzLen("Software\\HvxBench\\Alerts", "Setting" + std::to_string(i),
                                     "value number " + std::to_string(i)));
    std::vector<double> perValue, kept;
    for (int r = 0; r < rounds; ++r) {
        DeleteBenchKeys();
        double t0 = Now();
        WriteOpenPerValue(plan);
        double t1 = Now();
        DeleteBenchKeys();
        double t2 = Now();
        agtsetup::win32::Apply(plan);
        double t3 = Now();
        perValue.push_back(t1 - t0);
        kept.push_back(t3 - t2);
    }
    DeleteBenchKeys();
    DeleteFileA(file.c_str());
    double mw = Median(perValue), mk = Median(kept);
    printf("registry write, 300 values: key opened per value %.3f ms, key kept open %.3f ms\n", mw * 1e3,
           mk * 1e3);
    printf("RESULT agtreg_ini_read %.2f profile-function reads / one parse (300-key INI)\n", mp / mq);
    printf("RESULT agtreg_ini_growth %.2f parse of 30,000 keys / of 10,000 keys (3.00 is linear)\n", ml / ms);
    printf("RESULT agtreg_reg_write %.2f key opened per value / key kept open (300 values)\n", mw / mk);
    return 0;
}
