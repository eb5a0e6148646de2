// The formatter behind the shipped binaries' snprintf and vsnprintf.
// Platform-free, so the native tests compare it with the host's printf.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace hvx::rt {

// C99 vsnprintf for the conversions our code uses: d i u x X c s % and f F, with the flags - + space # 0, width and precision (numbers or *),
// and the sizes hh h l ll j z t L. %f prints the exact binary value rounded
// to the precision, ties to even. Writes at most size - 1 characters and a
// terminating zero (nothing when size is 0); returns the length the whole
// text would have, or -1 for a conversion it does not know.
int FormatV(char* out, size_t size, const char* format, va_list args);

}  // namespace hvx::rt
