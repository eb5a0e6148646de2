/* The requests of the setup driver, platform-free: what agtsetup sends to
 * the driver (Windows NT) or the VxD (Windows 95/98) and what the stand-ins
 * of standins/hvxsetup answer. C and C++: the stand-ins are freestanding C.
 *
 * Numbers are little-endian; the offsets are in bytes. */
#ifndef HVX_SETUPDRV_H
#define HVX_SETUPDRV_H

/* Windows NT: DeviceIoControl codes of "\\.\HVXSETUP.SYS" (METHOD_BUFFERED:
 * one buffer takes the input and then the output). */
#define HVX_IO_READ_PHYSICAL 0x80002000u /* in u32 address, u32 length; out the bytes */
#define HVX_IO_MACHINE_ID 0x80002008u    /* out u16 machine identifier */
#define HVX_IO_INFO_TABLE 0x80002040u    /* out u32 physical address of the table */
#define HVX_IO_BIOS_CALL 0x80002058u     /* HVX_NT_BLOCK in and out */

/* Windows 95/98: control codes of the VxD. */
#define HVX_VXD_BIOS_CALL 1u   /* HVX_VXD_BLOCK in and out (int 15h) */
#define HVX_VXD_MAP_SEGMENT 2u /* in u16 segment; out u32 linear address */
#define HVX_VXD_INFO_TABLE 3u  /* out u32: segment in the low 16 bits, offset in the high 16 */

/* The register blocks of a BIOS call: the function word goes in at
 * HVX_BLOCK_FUNCTION, the result word comes back at HVX_BLOCK_RESULT and
 * the u32 flags (bit 0: carry, the BIOS function failed) at the block's
 * own offset; the VxD also answers a far pointer. */
#define HVX_NT_BLOCK 40u
#define HVX_VXD_BLOCK 52u
#define HVX_BLOCK_FUNCTION 0u
#define HVX_BLOCK_RESULT 4u
#define HVX_NT_FLAGS 28u
#define HVX_VXD_PTR_OFFSET 12u  /* u16 */
#define HVX_VXD_PTR_SEGMENT 16u /* u16 */
#define HVX_VXD_FLAGS 32u

/* The memory the requests reach on Windows 95/98 (real-mode segments),
 * and what the stand-ins' images hold: the first megabyte. */
#define HVX_FIRST_MEGABYTE 0x100000u

#endif
