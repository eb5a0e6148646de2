#include <gtest/gtest.h>

#include <string>

#include "agtsetup/service_text.h"

namespace {

TEST(ServiceText, DependencyList) {
    struct {
        const char* in;
        std::string want;  // the whole list, NULs included; empty: no list
    } rows[] = {
        {nullptr, ""},
        {"", ""},
        {"RPCSS", std::string("RPCSS\0\0", 7)},
        {"A;B", std::string("A\0B\0\0", 5)},
        {"Win32Sl;RPCSS;Tcpip", std::string("Win32Sl\0RPCSS\0Tcpip\0\0", 21)},
    };
    for (const auto& r : rows) {
        std::vector<char> list = agtsetup::DependencyList(r.in);
        EXPECT_EQ(std::string(list.begin(), list.end()), r.want) << (r.in ? r.in : "(null)");
    }
}

TEST(ServiceText, DeviceNames) {
    struct {
        const char* path;
        bool device;
    } rows[] = {
        {"\\\\.\\HVXSETUP.VXD", true},
        {"\\\\.\\HVXINT15.VXD", true},
        {"\\\\.\\HVXSETUP.SYS", true},
        {"\\\\.\\X", true},
        {"C:\\some\\file.txt", false},
        {"C:\\WINDOWS\\x.ini", false},
        {"\\\\.\\C:\\some\\file.txt", false},
        {"\\\\.\\C:", false},
        {"\\\\.\\VXD\\..\\file.txt", false},
        {"\\\\.\\dir/file.txt", false},
        {"//./HVXSETUP.VXD", false},
        {"\\\\?\\C:\\file.txt", false},
        {"\\\\server\\share\\file.txt", false},
        {"HVXSETUP.VXD", false},
        {"\\\\.\\", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(agtsetup::IsDeviceName(r.path), r.device) << (r.path ? r.path : "(null)");
}

TEST(ServiceText, JoinDllPath) {
    struct {
        const char* dir;
        const char* file;
        const char* want;
    } rows[] = {
        {"C:\\agents", "x.dll", "C:\\agents\\x.dll"},
        {"C:\\agents\\", "x.dll", "C:\\agents\\x.dll"},
        {"C:\\", "x.dll", "C:\\x.dll"},
        {"", "x.dll", "x.dll"},
        {nullptr, "x.dll", "x.dll"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(agtsetup::JoinDllPath(r.dir, r.file), r.want) << (r.dir ? r.dir : "(null)");
}

TEST(ServiceText, SilentSwitch) {
    struct {
        const char* line;
        bool want;
    } rows[] = {
        {"setup.exe -s -f1x.iss", true},
        {"setup.exe -S x", true},
        {"setup.exe -s", false},  // the blank after the switch is part of it
        {"setup.exe -silent", false},
        {"\"C:\\x-s \\setup.exe\"", true},
        {"", false},
        {nullptr, false},
    };
    for (const auto& r : rows) EXPECT_EQ(agtsetup::HasSilentSwitch(r.line), r.want) << (r.line ? r.line : "(null)");
}

}  // namespace
