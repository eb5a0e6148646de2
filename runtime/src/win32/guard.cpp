// Recovery points for hvx::Guarded (core/include/hvx/guard.h): each thread
// keeps a chain of them in a TlsAlloc slot; a failure returns to the newest,
// after it has run the releases linked to it.
#include "runtime.h"

#include <hvx/guard.h>

namespace {

struct Point {
    Point* outer;
    hvx_rt_release held;  // ring of the linked releases; held itself is the head
    void* jump[5];        // __builtin_setjmp's buffer
};

Point* Newest() {
    return hvx::rt::g_chainSlot == TLS_OUT_OF_INDEXES
               ? nullptr
               : static_cast<Point*>(TlsGetValue(hvx::rt::g_chainSlot));
}

void Unlink(hvx_rt_release* r) {
    r->prev->next = r->next;
    r->next->prev = r->prev;
    r->next = r->prev = nullptr;
}

// The point's end: true to run the releases (a failure), false to unlink
// them only.
void Leave(Point* point, bool failed) {
    while (point->held.next != &point->held) {
        hvx_rt_release* r = point->held.next;
        Unlink(r);
        if (failed) r->run(r);
    }
    TlsSetValue(hvx::rt::g_chainSlot, point->outer);
}

}  // namespace

// The caller's last error passes in, and the body's out, unchanged by the
// chain's slot. Never inlined, for correctness: after the jump back to the
// recovery point only this frame's own state is read (none of it changed
// since the set-up); inlined, the jump would land in the caller's frame,
// whose values changed after the set-up would be indeterminate.
extern "C" __attribute__((noinline)) int hvx_rt_guard(void (*body)(void*), void* context) {
    Point point;
    {
        hvx::rt::KeepLastError kept;
        point.outer = Newest();
        point.held.prev = point.held.next = &point.held;
    }
    if (__builtin_setjmp(point.jump)) return 1;
    {
        hvx::rt::KeepLastError kept;
        TlsSetValue(hvx::rt::g_chainSlot, &point);
    }
    body(context);
    hvx::rt::KeepLastError kept;
    Leave(&point, false);
    return 0;
}

extern "C" void hvx_rt_fail() {
    Point* point = Newest();
    if (!point) hvx::rt::Fatal();
    Leave(point, true);
    __builtin_longjmp(point->jump, 1);
}

// A handle owner links itself right after the call that gave it the handle:
// the caller's GetLastError() still reads that call's.
extern "C" void hvx_rt_hold(hvx_rt_release* r, void (*run)(hvx_rt_release*)) {
    if (!run) {
        if (r->next) Unlink(r);
        return;
    }
    if (r->next) return;
    Point* point;
    {
        hvx::rt::KeepLastError kept;
        point = Newest();
    }
    if (!point) return;
    r->run = run;
    r->next = point->held.next;
    r->prev = &point->held;
    r->next->prev = r;
    point->held.next = r;
}
