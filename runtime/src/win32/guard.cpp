// Recovery points for hvx::Guarded (core/include/hvx/guard.h): each thread
// keeps a chain of them in a TlsAlloc slot; a failure returns to the newest.
#include "runtime.h"

#include <hvx/guard.h>

namespace {

struct Point {
    Point* outer;
    void* jump[5];   // __builtin_setjmp's buffer
};

Point* Newest() {
    return static_cast<Point*>(TlsGetValue(hvx::rt::g_chainSlot));
}

}  // namespace

extern "C" __attribute__((noinline)) int hvx_rt_guard(void (*body)(void*), void* context) {
    Point point;
    point.outer = Newest();
    if (__builtin_setjmp(point.jump)) {
        TlsSetValue(hvx::rt::g_chainSlot, point.outer);
        return 1;
    }
    TlsSetValue(hvx::rt::g_chainSlot, &point);
    body(context);
    TlsSetValue(hvx::rt::g_chainSlot, point.outer);
    return 0;
}

extern "C" void hvx_rt_fail() {
    Point* point = hvx::rt::g_chainSlot == TLS_OUT_OF_INDEXES ? nullptr : Newest();
    if (!point) hvx::rt::Fatal();
    __builtin_longjmp(point->jump, 1);
}
