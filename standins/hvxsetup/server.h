/* Answers of the setup driver stand-ins, served from a BIOS image file.
 *
 * Freestanding C: compiled into the NT kernel driver, the Windows 95/98
 * stand-in VxD and the native tests alike. No C library is used.
 *
 * Image file: a 256-byte header followed by the first megabyte of memory.
 *   0   8  magic "HVXIMG01"
 *   8   4  flags (HVXIMG_F_*)
 *  12   2  machine identifier answered to HVX_IO_MACHINE_ID
 *  16   4  physical address of the system information table
 *          (HVX_IO_INFO_TABLE and HVX_VXD_INFO_TABLE)
 *  20   4  largest physical read served in one request, 0 for no limit
 *  32 128  BIOS call answers, 8 rows of 16 bytes:
 *          u16 function code, u16 result word, u16 row flags
 *          (HVXIMG_C_*), u16 far pointer offset, u16 far pointer segment
 *  A function code without a valid row is answered with the carry set.
 */
#ifndef HVXSETUP_SERVER_H
#define HVXSETUP_SERVER_H

/* The requests themselves: codes, register blocks. */
#include <hvx/setupdrv.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HVXIMG_HEADER 256u
#define HVXIMG_MEMORY HVX_FIRST_MEGABYTE
#define HVXIMG_FILE (HVXIMG_HEADER + HVXIMG_MEMORY)
#define HVXIMG_CALLS 8u
#define HVXIMG_CALL_AT 32u
#define HVXIMG_CALL_SIZE 16u

#define HVXIMG_F_ID_REQUEST 0x1u  /* HVX_IO_MACHINE_ID answers */
#define HVXIMG_F_SIT_REQUEST 0x2u /* HVX_IO_INFO_TABLE and HVX_VXD_INFO_TABLE answer */

#define HVXIMG_C_VALID 0x1u
#define HVXIMG_C_CARRY 0x2u /* BIOS function failed: carry flag set */
#define HVXIMG_C_FAIL 0x4u  /* the request itself fails */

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
