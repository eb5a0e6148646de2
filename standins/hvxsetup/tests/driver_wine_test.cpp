// The HVXSETUP.SYS stand-in as a kernel driver under Wine: started from an
// absolute and from a \SystemRoot\ image path, answering the setup driver
// requests from the image file and refusing malformed ones.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control.h"
#include "fixtures.h"
#include "server.h"

namespace {

std::string SystemDir() {
    char sys[MAX_PATH] = {};
    GetSystemDirectoryA(sys, MAX_PATH);
    return sys;
}

std::string ExeDir() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\'));
}

bool WriteImage(const char* fixture) {
    std::vector<uint8_t> image = hvximg::BuildImage(fixture);
    HANDLE f = CreateFileA((SystemDir() + "\\" HVX_IMAGE_FILE).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    WriteFile(f, image.data(), static_cast<DWORD>(image.size()), &put, nullptr);
    CloseHandle(f);
    return put == image.size();
}

struct Reply {
    BOOL ok;
    DWORD returned;
    std::vector<uint8_t> out;
};

Reply Ask(HANDLE h, DWORD code, const std::vector<uint8_t>& in, DWORD out_size) {
    Reply r{FALSE, 0xdeadbeef, std::vector<uint8_t>(out_size, 0xEF)};
    r.ok = DeviceIoControl(h, code, in.empty() ? nullptr : const_cast<uint8_t*>(in.data()),
                           static_cast<DWORD>(in.size()), out_size ? r.out.data() : nullptr,
                           out_size, &r.returned, nullptr);
    return r;
}

std::vector<uint8_t> ReadRequest(uint32_t address, uint32_t length) {
    std::vector<uint8_t> in(8);
    for (int i = 0; i < 4; ++i) {
        in[i] = uint8_t(address >> (8 * i));
        in[4 + i] = uint8_t(length >> (8 * i));
    }
    return in;
}

class DriverStandIn : public ::testing::TestWithParam<const char*> {};

TEST_P(DriverStandIn, ServesTheImage) {
    std::string file = SystemDir() + "\\drivers\\hvxsetup_standin.sys";
    ASSERT_TRUE(CopyFileA((ExeDir() + "\\HVXSETUP.SYS").c_str(), file.c_str(), FALSE));
    ASSERT_TRUE(WriteImage("desktop"));
    std::string image_path = GetParam()[0] == '\\' ? GetParam() : file;
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    SC_HANDLE svc = CreateServiceA(scm, "HvxSetupStandIn", "HvxSetupStandIn", SERVICE_ALL_ACCESS,
                                   SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
                                   SERVICE_ERROR_NORMAL, image_path.c_str(), nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(svc, nullptr) << GetLastError();
    ASSERT_TRUE(StartServiceA(svc, 0, nullptr)) << image_path << ": " << GetLastError();

    HANDLE dev = CreateFileA("\\\\.\\HVXSETUP.SYS", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(dev, INVALID_HANDLE_VALUE) << GetLastError();
    HANDLE ctl = CreateFileA(HVX_CTL_DEVICE, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(ctl, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_TRUE(Ask(ctl, HVX_CTL_RESET, {}, 0).ok);

    Reply sig = Ask(dev, HVX_IO_READ_PHYSICAL, ReadRequest(0xFFFEA, 6), 6);
    EXPECT_TRUE(sig.ok);
    EXPECT_EQ(sig.returned, 6u);
    EXPECT_EQ(std::string(sig.out.begin(), sig.out.end()), "HALVEX");

    std::vector<uint8_t> block(HVX_NT_BLOCK, 0);
    block[0] = 0x80;
    block[1] = 0xE8;
    Reply id = Ask(dev, HVX_IO_BIOS_CALL, block, HVX_NT_BLOCK);
    EXPECT_TRUE(id.ok);
    EXPECT_EQ(id.out[4] | (id.out[5] << 8), 0x0100);
    EXPECT_EQ(id.out[28] & 1, 0);

    // Refused: past the first megabyte, larger than the output, short input,
    // unknown code.
    struct {
        const char* row;
        DWORD code;
        std::vector<uint8_t> in;
        DWORD out;
    } bad[] = {
        {"past 1 MB", HVX_IO_READ_PHYSICAL, ReadRequest(0xFFFF0, 0x20), 0x20},
        {"output too small", HVX_IO_READ_PHYSICAL, ReadRequest(0xF0000, 16), 8},
        {"short input", HVX_IO_READ_PHYSICAL, {0, 0, 0x0F, 0}, 16},
        {"short block", HVX_IO_BIOS_CALL, std::vector<uint8_t>(8), HVX_NT_BLOCK},
        {"unknown code", 0x80002FFC, {}, 4},
    };
    for (const auto& b : bad) EXPECT_FALSE(Ask(dev, b.code, b.in, b.out).ok) << b.row;

    Reply served = Ask(ctl, HVX_CTL_SERVED, {}, 4);
    ASSERT_TRUE(served.ok);
    EXPECT_EQ(served.out[0] | (served.out[1] << 8), 2 + 5) << "requests counted";

    CloseHandle(ctl);
    CloseHandle(dev);
    SERVICE_STATUS st;
    EXPECT_TRUE(ControlService(svc, SERVICE_CONTROL_STOP, &st)) << GetLastError();
    for (int i = 0; i < 50 && QueryServiceStatus(svc, &st) && st.dwCurrentState != SERVICE_STOPPED; ++i)
        Sleep(100);
    EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED));
    EXPECT_TRUE(DeleteService(svc));
    CloseServiceHandle(svc);
    CloseServiceHandle(scm);
    Sleep(500);
    DeleteFileA(file.c_str());
    DeleteFileA((SystemDir() + "\\" HVX_IMAGE_FILE).c_str());
}

INSTANTIATE_TEST_SUITE_P(ImagePaths, DriverStandIn,
                         ::testing::Values("absolute",
                                           "\\SystemRoot\\system32\\drivers\\hvxsetup_standin.sys"));

}  // namespace
