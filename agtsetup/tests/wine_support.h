// Helpers of the Win32 tests of agtsetup: the library loaded from the test's
// own folder, its exports by name, and the setup driver stand-ins' images.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cleanup_stage.h"
#include "control.h"
#include "eracheck.h"

namespace agtsetup::test {

using stage::DistDir;
using stage::ExeDir;

inline bool IsWin9xPersonality() {
    OSVERSIONINFOA os = {};
    os.dwOSVersionInfoSize = sizeof os;
    GetVersionExA(&os);
    return os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

inline std::string ImageFile() {
    char sys[MAX_PATH] = {};
    GetSystemDirectoryA(sys, MAX_PATH);
    return std::string(sys) + "\\" HVX_IMAGE_FILE;
}

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(f);
    return ok && put == bytes.size();
}

// The stand-in driver's control device (NT) or the VxD's own exports (9x).
class StandIn {
public:
    // Makes the stand-in serve the image file again.
    bool Reload() {
        if (IsWin9xPersonality()) {
            auto fn = Vxd<BOOL(WINAPI*)(const char*)>("HvxStandinLoadImage");
            return fn && fn(nullptr);
        }
        return Control(HVX_CTL_RELOAD, nullptr);
    }
    // Requests served since the last call.
    DWORD TakeServed() {
        if (IsWin9xPersonality()) {
            auto fn = Vxd<DWORD(WINAPI*)(BOOL)>("HvxStandinServed");
            return fn ? fn(TRUE) : 0xdeadbeef;
        }
        DWORD n = 0xdeadbeef;
        if (!Control(HVX_CTL_SERVED, &n)) return 0xdeadbeef;
        Control(HVX_CTL_RESET, nullptr);
        return n;
    }

private:
    template <typename F>
    F Vxd(const char* name) {
        HMODULE m = GetModuleHandleA("hvxsetup.vxd");
        return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
    }
    bool Control(DWORD code, DWORD* out) {
        HANDLE h = CreateFileA(HVX_CTL_DEVICE, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD got = 0;
        BOOL ok = DeviceIoControl(h, code, nullptr, 0, out, out ? 4 : 0, &got, nullptr);
        CloseHandle(h);
        return ok != FALSE;
    }
};


// agtsetup.dll under test, copied with the setup driver stand-in into a
// folder of its own: the library installs the driver from its own folder.
class Library {
public:
    bool Load() {
        if (!Stage()) return false;
        module_ = LoadLibraryA((folder_ + "\\agtsetup.dll").c_str());
        if (module_) hvx::eracheck::InstallInTest(module_);
        return module_ != nullptr;
    }
    // Copies the library and the driver without loading them.
    bool Stage() {
        char name[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, name, MAX_PATH);
        std::string exe = name;
        exe = exe.substr(exe.find_last_of('\\') + 1);
        folder_ = ExeDir() + "\\stage-" + exe.substr(0, exe.find_last_of('.'));
        // Runs of one test program side by side (in prefixes of their own)
        // each take a folder of their own.
        if (const char* run = getenv("HVX_STAGE")) folder_ += std::string("-") + run;
        CreateDirectoryA(folder_.c_str(), nullptr);
        std::string dll = folder_ + "\\agtsetup.dll";
        if (!CopyFileA((DistDir() + "\\agtsetup.dll").c_str(), dll.c_str(), FALSE)) return false;
        CopyFileA((ExeDir() + "\\HVXSETUP.SYS").c_str(), (folder_ + "\\HVXSETUP.SYS").c_str(),
                  FALSE);
        return true;
    }
    const std::string& folder() const { return folder_; }
    void Unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
    ~Library() { Unload(); }

    template <typename F>
    F Get(const char* name) const {
        void* p = module_ ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
        EXPECT_NE(p, nullptr) << "export " << name;
        return reinterpret_cast<F>(p);
    }
    HMODULE module() const { return module_; }

private:
    HMODULE module_ = nullptr;
    std::string folder_;
};

// The library under test, loaded while the setup driver stand-in serves the
// given image, with the current directory moved elsewhere (the library must
// install the driver from its own folder, whatever the current directory
// is). Null when the library does not load.
inline Library* LoadServingImage(const std::vector<uint8_t>& image) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    SetCurrentDirectoryA(tmp);
    if (!WriteFileBytes(ImageFile(), image)) return nullptr;
    auto* lib = new Library;
    if (lib->Load()) return lib;
    delete lib;
    return nullptr;
}

// Unloads a library of LoadServingImage and removes the image.
inline void ReleaseServingImage(Library*& lib) {
    delete lib;
    lib = nullptr;
    DeleteFileA(ImageFile().c_str());
}

}  // namespace agtsetup::test
