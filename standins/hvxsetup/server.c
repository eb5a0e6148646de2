/* Answers of the setup driver stand-ins; see server.h for the image file. */
#include "server.h"

static unsigned long rd16(const unsigned char* p) {
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8);
}
static unsigned long rd32(const unsigned char* p) {
    return rd16(p) | (rd16(p + 2) << 16);
}
static void wr16(unsigned char* p, unsigned long v) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}
static void wr32(unsigned char* p, unsigned long v) {
    wr16(p, v & 0xFFFFu);
    wr16(p + 2, v >> 16);
}
static void zero(unsigned char* p, unsigned long n) {
    while (n--) *p++ = 0;
}

int hvx_image_valid(const unsigned char* file, unsigned long size) {
    static const char magic[8] = {'H', 'V', 'X', 'I', 'M', 'G', '0', '1'};
    unsigned long i;
    if (!file || size < HVXIMG_FILE) return 0;
    for (i = 0; i < 8; ++i)
        if (file[i] != (unsigned char)magic[i]) return 0;
    return 1;
}

/* The answer row of a BIOS function, or null. */
static const unsigned char* find_call(const unsigned char* file, unsigned long function) {
    unsigned long i;
    for (i = 0; i < HVXIMG_CALLS; ++i) {
        const unsigned char* row = file + HVXIMG_CALL_AT + i * HVXIMG_CALL_SIZE;
        if ((rd16(row + 4) & HVXIMG_C_VALID) && rd16(row) == function) return row;
    }
    return 0;
}

int hvx_serve_nt(hvx_image* img, unsigned long code, unsigned char* buf,
                 unsigned long in_size, unsigned long out_size, unsigned long* returned) {
    const unsigned char* f = img->file;
    *returned = 0;
    ++img->served;
    if (!f) return 0;
    switch (code) {
    case HVX_IO_READ_PHYSICAL: {
        unsigned long addr, len, limit, i;
        if (in_size < 8) return 0;
        addr = rd32(buf);
        len = rd32(buf + 4);
        limit = rd32(f + 20);
        if (len > out_size || (limit && len > limit)) return 0;
        if (addr >= HVXIMG_MEMORY || len > HVXIMG_MEMORY - addr) return 0;
        for (i = 0; i < len; ++i) buf[i] = f[HVXIMG_HEADER + addr + i];
        *returned = len;
        return 1;
    }
    case HVX_IO_MACHINE_ID:
        if (!(rd32(f + 8) & HVXIMG_F_ID_REQUEST) || out_size < 2) return 0;
        wr16(buf, rd16(f + 12));
        *returned = 2;
        return 1;
    case HVX_IO_INFO_TABLE:
        if (!(rd32(f + 8) & HVXIMG_F_SIT_REQUEST) || out_size < 4) return 0;
        wr32(buf, rd32(f + 16));
        *returned = 4;
        return 1;
    case HVX_IO_BIOS_CALL: {
        const unsigned char* row;
        unsigned long function;
        if (in_size < HVX_NT_BLOCK || out_size < HVX_NT_BLOCK) return 0;
        function = rd16(buf + HVX_BLOCK_FUNCTION);
        row = find_call(f, function);
        if (row && (rd16(row + 4) & HVXIMG_C_FAIL)) return 0;
        if (row) {
            wr16(buf + HVX_BLOCK_RESULT, rd16(row + 2));
            wr32(buf + HVX_NT_FLAGS, (rd16(row + 4) & HVXIMG_C_CARRY) ? 1 : 0);
        } else {
            wr32(buf + HVX_NT_FLAGS, 1);
        }
        *returned = HVX_NT_BLOCK;
        return 1;
    }
    default:
        return 0;
    }
}

int hvx_serve_vxd(hvx_image* img, unsigned long code, const unsigned char* in,
                  unsigned long in_size, unsigned char* out, unsigned long out_size,
                  unsigned long* returned) {
    const unsigned char* f = img->file;
    *returned = 0;
    ++img->served;
    if (!f) return 0;
    switch (code) {
    case HVX_VXD_BIOS_CALL: {
        const unsigned char* row;
        if (!in || !out || in_size < HVX_VXD_BLOCK || out_size < HVX_VXD_BLOCK) return 0;
        row = find_call(f, rd16(in + HVX_BLOCK_FUNCTION));
        if (row && (rd16(row + 4) & HVXIMG_C_FAIL)) return 0;
        zero(out, HVX_VXD_BLOCK);
        if (row) {
            wr16(out + HVX_BLOCK_RESULT, rd16(row + 2));
            wr16(out + HVX_VXD_PTR_OFFSET, rd16(row + 6));
            wr16(out + HVX_VXD_PTR_SEGMENT, rd16(row + 8));
            wr32(out + HVX_VXD_FLAGS, (rd16(row + 4) & HVXIMG_C_CARRY) ? 1 : 0);
        } else {
            wr32(out + HVX_VXD_FLAGS, 1);
        }
        *returned = HVX_VXD_BLOCK;
        return 1;
    }
    case HVX_VXD_MAP_SEGMENT:
        if (!in || !out || in_size < 2 || out_size < 4) return 0;
        wr32(out, rd16(in) << 4);
        *returned = 4;
        return 1;
    case HVX_VXD_INFO_TABLE: {
        unsigned long p;
        if (!out || out_size < 4 || !(rd32(f + 8) & HVXIMG_F_SIT_REQUEST)) return 0;
        p = rd32(f + 16);
        /* segment in the low 16 bits, offset in the high 16 bits */
        wr32(out, ((p & 0xF0000u) >> 4) | ((p & 0xFFFFu) << 16));
        *returned = 4;
        return 1;
    }
    default:
        return 0;
    }
}
