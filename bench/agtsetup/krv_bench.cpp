// Requests and time of the NT scans of the BIOS segment (the KRV record and
// the SMBIOS anchor), reading blocks against one request per position, on
// the same fixture images served by the HVXSETUP.SYS stand-in under Wine.
//
// agtsetup_krv_bench [image...]   (default: desktop nokrv sitonly)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "agtsetup/bios.h"
#include "control.h"
#include "fixtures.h"

namespace {

class DevicePort final : public agtsetup::DriverPort {
public:
    explicit DevicePort(HANDLE h) : h_(h) {}
    bool Request(uint32_t code, const void* in, uint32_t in_size, void* out, uint32_t out_size,
                 uint32_t* returned) override {
        DWORD got = 0;
        BOOL ok = DeviceIoControl(h_, code, const_cast<void*>(in), in_size, out, out_size, &got,
                                  nullptr);
        *returned = got;
        return ok != FALSE;
    }
    bool CopyLinear(uint32_t, void*, uint32_t) override { return false; }

private:
    HANDLE h_;
};

DWORD Control(DWORD code) {
    HANDLE h = CreateFileA(HVX_CTL_DEVICE, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    DWORD out = 0, got = 0;
    DeviceIoControl(h, code, nullptr, 0, &out, sizeof out, &got, nullptr);
    CloseHandle(h);
    return out;
}

std::string Here() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\'));
}

bool WriteImage(const char* name) {
    std::vector<uint8_t> image = hvximg::BuildImage(name);
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    std::string path = std::string(sys) + "\\" HVX_IMAGE_FILE;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE || image.empty()) return false;
    DWORD put = 0;
    WriteFile(f, image.data(), static_cast<DWORD>(image.size()), &put, nullptr);
    CloseHandle(f);
    return put == image.size();
}

struct Measure {
    double ms;
    DWORD requests;
    uint16_t answer;
};

template <typename F>
Measure Time(F f) {
    LARGE_INTEGER freq, a, b;
    QueryPerformanceFrequency(&freq);
    Control(HVX_CTL_RESET);
    QueryPerformanceCounter(&a);
    uint16_t answer = f();
    QueryPerformanceCounter(&b);
    return {double(b.QuadPart - a.QuadPart) * 1000.0 / double(freq.QuadPart),
            Control(HVX_CTL_SERVED), answer};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> images;
    for (int i = 1; i < argc; ++i) images.push_back(argv[i]);
    // nokrv: no record, the whole segment is scanned; sitonly: no anchor,
    // and the record at the last position the scan reaches.
    if (images.empty()) images = {"desktop", "nokrv", "sitonly"};

    if (!WriteImage(images[0])) {
        std::fprintf(stderr, "cannot write the image file\n");
        return 1;
    }
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    std::string sys = Here() + "\\HVXSETUP.SYS";
    SC_HANDLE svc = scm ? CreateServiceA(scm, "HVXSETUP.SYS", "Halvex Installation Driver",
                                         SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                         SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, sys.c_str(),
                                         nullptr, nullptr, nullptr, nullptr, nullptr)
                        : nullptr;
    if (!svc && scm) svc = OpenServiceA(scm, "HVXSETUP.SYS", SERVICE_ALL_ACCESS);
    if (!svc || (!StartServiceA(svc, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)) {
        std::fprintf(stderr, "cannot start the driver stand-in (%lu)\n", GetLastError());
        return 1;
    }
    HANDLE dev = CreateFileA("\\\\.\\HVXSETUP.SYS", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    int status = dev == INVALID_HANDLE_VALUE ? 1 : 0;
    DevicePort port(dev);

    std::printf("%-10s %-14s %10s %10s %10s %10s\n", "image", "scan", "blk reqs", "blk ms",
                "byte reqs", "byte ms");
    for (const char* name : images) {
        if (status || !WriteImage(name)) break;
        Control(HVX_CTL_RELOAD);
        struct {
            const char* scan;
            uint16_t (*run)(agtsetup::Bios&);
        } scans[] = {
            {"KRV record", [](agtsetup::Bios& b) {
                 uint8_t krv[10];
                 return agtsetup::ProbeGetHalvexKRVId(b, krv);
             }},
            {"SMBIOS anchor", [](agtsetup::Bios& b) {
                 agtsetup::SmbiosCursor c;
                 return uint16_t(agtsetup::FindSmbiosEntryPoint(b, c) ? 0 : 5);
             }},
        };
        for (const auto& s : scans) {
            Measure blocks = Time([&] {
                agtsetup::Bios b(agtsetup::OsFamily::kNt, &port, true);
                return s.run(b);
            });
            Measure bytes = Time([&] {
                agtsetup::Bios b(agtsetup::OsFamily::kNt, &port, false);
                return s.run(b);
            });
            std::printf("%-10s %-14s %10lu %10.1f %10lu %10.1f%s\n", name, s.scan, blocks.requests,
                        blocks.ms, bytes.requests, bytes.ms,
                        blocks.answer == bytes.answer ? "" : "  ANSWERS DIFFER");
            if (blocks.answer != bytes.answer) status = 1;
            std::string id = std::string(name) + (s.scan[0] == 'K' ? "_krv" : "_anchor");
            std::printf("RESULT agtsetup_%s %.1f byte-by-byte time / block-read time (%lu vs %lu requests)\n",
                        id.c_str(), blocks.ms > 0 ? bytes.ms / blocks.ms : 0.0, bytes.requests,
                        blocks.requests);
        }
    }
    if (dev != INVALID_HANDLE_VALUE) CloseHandle(dev);
    SERVICE_STATUS st;
    ControlService(svc, SERVICE_CONTROL_STOP, &st);
    DeleteService(svc);
    CloseServiceHandle(svc);
    CloseServiceHandle(scm);
    return status;
}
