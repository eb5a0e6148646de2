// snprintf and vsnprintf into buffers, under every name the toolchain's
// headers call them by.
#include <hvx/rt/format.h>

#include <cstdarg>
#include <cstddef>

extern "C" {

int vsnprintf(char* out, size_t size, const char* format, va_list args) {
    return hvx::rt::FormatV(out, size, format, args);
}

int snprintf(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = hvx::rt::FormatV(out, size, format, args);
    va_end(args);
    return n;
}

int __mingw_vsnprintf(char*, size_t, const char*, va_list) __attribute__((alias("vsnprintf")));
int __mingw_snprintf(char*, size_t, const char*, ...) __attribute__((alias("snprintf")));

}  // extern "C"
