// Time per run of a benchmarked call, in seconds, from the steady clock. The
// call returns a size that is summed, so the compiler cannot drop it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace bench {

template <typename F>
double SecondsPerRun(int runs, F f) {
    auto t0 = std::chrono::steady_clock::now();
    size_t sink = 0;
    for (int i = 0; i < runs; ++i) sink += f();
    auto t1 = std::chrono::steady_clock::now();
    if (sink == 1) std::puts("");
    return std::chrono::duration<double>(t1 - t0).count() / runs;
}

}  // namespace bench
