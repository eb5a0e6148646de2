#include "sweep.h"

#include <cstdlib>

namespace {
bool g_armed = false;
long g_count = 0;
long g_at = 0;

void* Allocate(size_t n) {
    if (g_armed && ++g_count == g_at) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    if (g_armed && ++g_count == g_at) return nullptr;
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace hvx::allocfail {

void Arm(long at) {
    g_count = 0;
    g_at = at;
    g_armed = true;
}

long Disarm() {
    g_armed = false;
    return g_count;
}

Uncounted::Uncounted() : was_(g_armed) { g_armed = false; }
Uncounted::~Uncounted() { g_armed = was_; }

}  // namespace hvx::allocfail
