/* hvxsetup.vxd stand-in: the Windows 95/98 setup VxD as the PE DLL that the
 * system loads for "\\.\HVXSETUP.VXD". It answers control codes 1, 2 and 3
 * from a BIOS image file (see server.h); code 2 answers addresses inside
 * its own copy of the first megabyte. */
#include <windows.h>

#include "control.h"
#include "server.h"

/* Real-mode addresses reach 64 KB past the first megabyte (FFFF:FFFF): the
 * copy is padded so that a mapped segment can be read to its end. */
#define COPY_SIZE (HVXIMG_FILE + 0x10000u)

static unsigned char* g_copy;
static hvx_image g_image;

BOOL WINAPI HvxStandinLoadImage(const char* path) {
    char def[MAX_PATH];
    HANDLE f;
    DWORD got = 0;
    BOOL ok;
    if (!path) {
        UINT n = GetSystemDirectoryA(def, MAX_PATH);
        if (n == 0 || n + sizeof HVX_IMAGE_FILE + 1 > MAX_PATH) return FALSE;
        lstrcatA(def, "\\" HVX_IMAGE_FILE);
        path = def;
    }
    if (!g_copy) g_copy = VirtualAlloc(NULL, COPY_SIZE, MEM_COMMIT, PAGE_READWRITE);
    if (!g_copy) return FALSE;
    g_image.file = NULL;
    ZeroMemory(g_copy, COPY_SIZE);
    f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return FALSE;
    ok = ReadFile(f, g_copy, HVXIMG_FILE, &got, NULL);
    CloseHandle(f);
    if (!ok || !hvx_image_valid(g_copy, got)) return FALSE;
    g_image.file = g_copy;
    return TRUE;
}

DWORD WINAPI HvxStandinServed(BOOL reset) {
    DWORD n = (DWORD)g_image.served;
    if (reset) g_image.served = 0;
    return n;
}

BOOL WINAPI VxdDeviceIoControl(DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                            LPDWORD returned, LPOVERLAPPED overlapped) {
    unsigned long got = 0;
    int ok = hvx_serve_vxd(&g_image, code, in, in_size, out, out_size, &got);
    if (ok && code == HVX_VXD_MAP_SEGMENT) {
        /* the segment's offset in the image becomes an address of the copy */
        DWORD off = ((unsigned char*)out)[0] | ((unsigned char*)out)[1] << 8 |
                    ((unsigned char*)out)[2] << 16 | ((unsigned char*)out)[3] << 24;
        DWORD linear = (DWORD)(ULONG_PTR)(g_copy + HVXIMG_HEADER + off);
        CopyMemory(out, &linear, 4);
    }
    if (returned) *returned = got;
    if (!ok) SetLastError(ERROR_GEN_FAILURE);
    return ok ? TRUE : FALSE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        HvxStandinLoadImage(NULL);
    } else if (reason == DLL_PROCESS_DETACH && reserved == NULL && g_copy) {
        VirtualFree(g_copy, 0, MEM_RELEASE);
        g_copy = NULL;
    }
    return TRUE;
}
