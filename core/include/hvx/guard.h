// The one boundary between our code and its callers: every export of the two
// libraries, the libraries' entry points, monci's command window thread and
// collect's main run their work through Guarded.
//
// When an allocation fails anywhere inside (or the standard library meets a
// length or range error), the work is abandoned where it stands and the
// boundary returns the failure value it was given. Nothing escapes into the
// host process, and a failure is never reported as success.
//
// Two forms of the same contract:
// - builds with C++ exceptions (the native tests, the fuzz targets, the
//   Win32 test build): the failure is thrown and caught here;
// - the shipped binaries, built without exceptions on our own runtime: the
//   runtime returns to the innermost active boundary of the calling thread
//   (hvx_rt_guard). Destructors of the abandoned frames do not run: memory
//   they owned leaks, and what must not (an open handle, an undo) is held
//   through a Release, which the failure runs before it returns.
#pragma once

#include <utility>

#if !defined(__cpp_exceptions)
extern "C" {
// Calls body(context) inside a recovery point of this thread. Returns 0 when
// body ran to its end, nonzero when a failure abandoned it.
int hvx_rt_guard(void (*body)(void*), void* context);
// Abandons the work of the innermost active boundary of this thread.
[[noreturn]] void hvx_rt_fail(void);

// A release linked to the innermost active boundary of this thread: a
// failure there unlinks it and calls run(), newest first, before it
// returns; the boundary's normal end unlinks what is still linked. Outside
// any boundary nothing is linked. hvx_rt_hold(r, run) links r (when it is
// not linked yet), hvx_rt_hold(r, nullptr) unlinks it (when it is linked).
struct hvx_rt_release {
    hvx_rt_release* prev;
    hvx_rt_release* next;  // null while not linked
    void (*run)(hvx_rt_release*);
};
void hvx_rt_hold(hvx_rt_release* r, void (*run)(hvx_rt_release*));
}
#endif

namespace hvx {

// Runs body() and returns its result, or `failure` when the work failed.
template <class R, class F>
R Guarded(R failure, F&& body) noexcept {
#if defined(__cpp_exceptions)
    try {
        return static_cast<R>(body());
    } catch (...) {
        return failure;
    }
#else
    struct Call {
        F* body;
        R result;
    } call{&body, failure};
    const int failed = hvx_rt_guard(
        [](void* p) {
            auto* c = static_cast<Call*>(p);
            c->result = static_cast<R>((*c->body)());
        },
        &call);
    return failed ? failure : call.result;
#endif
}

// What a frame holds that an abandoned call must still give back. With
// exceptions the holder's destructor does it; without them Track links
// the holder to the innermost boundary, whose failure calls Run(), and
// Untrack (the holder's own release or destructor) unlinks it.
class Release
#if !defined(__cpp_exceptions)
    : private hvx_rt_release
#endif
{
protected:
#if defined(__cpp_exceptions)
    template <class Self>
    void Track() {}
    void Untrack() {}
#else
    Release() { next = nullptr; }
    ~Release() { Untrack(); }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    // Self derives from Release and has `void Run()`.
    template <class Self>
    void Track() {
        hvx_rt_hold(this, [](hvx_rt_release* r) { static_cast<Self*>(static_cast<Release*>(r))->Run(); });
    }
    void Untrack() { hvx_rt_hold(this, nullptr); }
#endif
};

// For work without a result: true when it ran to its end.
template <class F>
bool GuardedDo(F&& body) noexcept {
    return Guarded(false, [&] {
        body();
        return true;
    });
}

}  // namespace hvx
