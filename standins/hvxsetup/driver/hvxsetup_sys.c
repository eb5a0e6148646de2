/* HVXSETUP.SYS stand-in: an NT kernel driver answering the setup driver's
 * requests from a BIOS image file (see server.h), read at start and on
 * request from %SystemRoot%\system32\drivers\hvxsetup.img. */
#include <ddk/wdm.h>

#include "control.h"
#include "server.h"

#define HVX_POOL_TAG 0x676D6948u /* "Himg" */

static unsigned char* g_file;
static hvx_image g_image;
static PDEVICE_OBJECT g_device;
static PDEVICE_OBJECT g_control;

static const WCHAR* const g_image_paths[] = {
    L"\\SystemRoot\\system32\\drivers\\hvxsetup.img",
    L"\\??\\C:\\windows\\system32\\drivers\\hvxsetup.img",
};

static int read_image(const WCHAR* path, unsigned char* into) {
    UNICODE_STRING name;
    OBJECT_ATTRIBUTES oa;
    IO_STATUS_BLOCK iosb;
    HANDLE file;
    LARGE_INTEGER at;
    NTSTATUS st;
    RtlInitUnicodeString(&name, path);
    InitializeObjectAttributes(&oa, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
    st = ZwCreateFile(&file, GENERIC_READ | SYNCHRONIZE, &oa, &iosb, NULL, FILE_ATTRIBUTE_NORMAL,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                      FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE, NULL, 0);
    if (!NT_SUCCESS(st)) return 0;
    at.QuadPart = 0;
    st = ZwReadFile(file, NULL, NULL, NULL, &iosb, into, HVXIMG_FILE, &at, NULL);
    ZwClose(file);
    return NT_SUCCESS(st) && hvx_image_valid(into, (unsigned long)iosb.Information);
}

/* Replaces the served image; without a readable file nothing is served. */
static void load_image(void) {
    unsigned i;
    unsigned char* fresh = ExAllocatePoolWithTag(NonPagedPool, HVXIMG_FILE, HVX_POOL_TAG);
    unsigned char* old = g_file;
    int ok = 0;
    if (fresh)
        for (i = 0; i < sizeof g_image_paths / sizeof g_image_paths[0] && !ok; ++i)
            ok = read_image(g_image_paths[i], fresh);
    if (!ok && fresh) {
        ExFreePoolWithTag(fresh, HVX_POOL_TAG);
        fresh = NULL;
    }
    g_file = fresh;
    g_image.file = fresh;
    if (old) ExFreePoolWithTag(old, HVX_POOL_TAG);
}

static NTSTATUS complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static NTSTATUS WINAPI dispatch_open_close(PDEVICE_OBJECT device, PIRP irp) {
    return complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS WINAPI dispatch_ioctl(PDEVICE_OBJECT device, PIRP irp) {
    PIO_STACK_LOCATION sp = IoGetCurrentIrpStackLocation(irp);
    ULONG code = sp->Parameters.DeviceIoControl.IoControlCode;
    ULONG in = sp->Parameters.DeviceIoControl.InputBufferLength;
    ULONG out = sp->Parameters.DeviceIoControl.OutputBufferLength;
    unsigned char* buf = irp->AssociatedIrp.SystemBuffer;
    unsigned long returned = 0;

    if (device == g_control) {
        switch (code) {
        case HVX_CTL_RELOAD:
            load_image();
            return complete(irp, g_file ? STATUS_SUCCESS : STATUS_NO_SUCH_FILE, 0);
        case HVX_CTL_SERVED:
            if (!buf || out < 4) return complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
            buf[0] = (unsigned char)g_image.served;
            buf[1] = (unsigned char)(g_image.served >> 8);
            buf[2] = (unsigned char)(g_image.served >> 16);
            buf[3] = (unsigned char)(g_image.served >> 24);
            return complete(irp, STATUS_SUCCESS, 4);
        case HVX_CTL_RESET:
            g_image.served = 0;
            return complete(irp, STATUS_SUCCESS, 0);
        default:
            return complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
        }
    }
    if (!buf && (in || out)) return complete(irp, STATUS_INVALID_PARAMETER, 0);
    if (!buf) {
        static unsigned char none[4];
        buf = none;
    }
    if (hvx_serve_nt(&g_image, code, buf, in, out, &returned))
        return complete(irp, STATUS_SUCCESS, returned);
    return complete(irp, STATUS_UNSUCCESSFUL, 0);
}

static void make_device(PDRIVER_OBJECT driver, const WCHAR* device, const WCHAR* link,
                        PDEVICE_OBJECT* out) {
    UNICODE_STRING dname, lname;
    RtlInitUnicodeString(&dname, device);
    RtlInitUnicodeString(&lname, link);
    if (NT_SUCCESS(IoCreateDevice(driver, 0, &dname, FILE_DEVICE_UNKNOWN, 0, FALSE, out)))
        IoCreateSymbolicLink(&lname, &dname);
    else
        *out = NULL;
}

static void remove_device(const WCHAR* link, PDEVICE_OBJECT device) {
    UNICODE_STRING lname;
    if (!device) return;
    RtlInitUnicodeString(&lname, link);
    IoDeleteSymbolicLink(&lname);
    IoDeleteDevice(device);
}

static void WINAPI driver_unload(PDRIVER_OBJECT driver) {
    remove_device(L"\\DosDevices\\HVXSETUP.SYS", g_device);
    remove_device(L"\\DosDevices\\HVXSETUPCTL", g_control);
    g_device = g_control = NULL;
    if (g_file) ExFreePoolWithTag(g_file, HVX_POOL_TAG);
    g_file = NULL;
    g_image.file = NULL;
}

NTSTATUS WINAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registry) {
    driver->MajorFunction[IRP_MJ_CREATE] = dispatch_open_close;
    driver->MajorFunction[IRP_MJ_CLOSE] = dispatch_open_close;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = dispatch_ioctl;
    driver->DriverUnload = driver_unload;
    g_image.served = 0;
    load_image();
    make_device(driver, L"\\Device\\HVXSETUP", L"\\DosDevices\\HVXSETUP.SYS", &g_device);
    make_device(driver, L"\\Device\\HVXSETUPCTL", L"\\DosDevices\\HVXSETUPCTL", &g_control);
    return g_device ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}
