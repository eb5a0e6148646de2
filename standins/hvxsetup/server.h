/* Answers of the setup driver stand-ins, served from a BIOS image file.
 *
 * Freestanding C: compiled into the NT kernel driver, the Windows 95/98
 * stand-in VxD and the native tests alike. No C library is used.
 *
 * Image file: a 256-byte header followed by the first megabyte of memory.
 *   0   8  magic "HVXIMG01"
 *   8   4  flags (HVXIMG_F_*)
 *  12   2  machine identifier answered to request 0x80002008
 *  16   4  physical address of the system information table (requests
 *          0x80002040 and VxD 3)
 *  20   4  largest physical read served in one request, 0 for no limit
 *  32 128  BIOS call answers, 8 rows of 16 bytes:
 *          u16 function code, u16 result word, u16 row flags
 *          (HVXIMG_C_*), u16 far pointer offset, u16 far pointer segment
 *  A function code without a valid row is answered with the carry set.
 */
#ifndef HVXSETUP_SERVER_H
#define HVXSETUP_SERVER_H

#ifdef __cplusplus
extern "C" {
#endif

#define HVXIMG_HEADER 256u
#define HVXIMG_MEMORY 0x100000u
#define HVXIMG_FILE (HVXIMG_HEADER + HVXIMG_MEMORY)
#define HVXIMG_CALLS 8u
#define HVXIMG_CALL_AT 32u
#define HVXIMG_CALL_SIZE 16u

#define HVXIMG_F_ID_REQUEST 0x1u  /* request 0x80002008 answers */
#define HVXIMG_F_SIT_REQUEST 0x2u /* requests 0x80002040 and VxD 3 answer */

#define HVXIMG_C_VALID 0x1u
#define HVXIMG_C_CARRY 0x2u /* BIOS function failed: carry flag set */
#define HVXIMG_C_FAIL 0x4u  /* the request itself fails */

/* NT device requests (METHOD_BUFFERED). */
#define HVX_IO_READ_PHYSICAL 0x80002000u
#define HVX_IO_MACHINE_ID 0x80002008u
#define HVX_IO_INFO_TABLE 0x80002040u
#define HVX_IO_BIOS_CALL 0x80002058u
/* Windows 95/98 VxD control codes. */
#define HVX_VXD_BIOS_CALL 1u
#define HVX_VXD_MAP_SEGMENT 2u
#define HVX_VXD_INFO_TABLE 3u

#define HVX_NT_BLOCK 40u
#define HVX_VXD_BLOCK 52u

typedef struct hvx_image {
    const unsigned char* file; /* HVXIMG_FILE bytes, or null when none */
    unsigned long served;      /* requests answered (successfully or not) */
} hvx_image;

/* Nonzero when the buffer is a well-formed image file. */
int hvx_image_valid(const unsigned char* file, unsigned long size);

/* One NT request. buf holds the input and receives the output (buffered
 * I/O). Returns 1 on success with *returned set, 0 when the request fails. */
int hvx_serve_nt(hvx_image* img, unsigned long code, unsigned char* buf,
                 unsigned long in_size, unsigned long out_size, unsigned long* returned);

/* One VxD request with separate input and output. For HVX_VXD_MAP_SEGMENT
 * the answer is the offset of the segment within the image memory; the
 * caller turns it into an address of its own copy. */
int hvx_serve_vxd(hvx_image* img, unsigned long code, const unsigned char* in,
                  unsigned long in_size, unsigned char* out, unsigned long out_size,
                  unsigned long* returned);

#ifdef __cplusplus
}
#endif

#endif
