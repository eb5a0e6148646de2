// Fails the 1st, the 2nd, ... allocation of a call in turn: a global
// operator new that throws std::bad_alloc at the chosen allocation.
#pragma once

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hvx::allocfail {

// Allocations counted while armed; at == 0 counts only.
void Arm(long at);
// Stops counting; returns the allocations since Arm.
long Disarm();

// The failure points tried for a call of `total` allocations: all of the
// first 2000, then about 500 more spread evenly up to the last one.
std::vector<long> Points(long total);

// One line of the sweep's report.
inline void Report(const std::string& label, long allocations, size_t points) {
    std::printf("%-52s %6ld allocations, %4zu failure points tried\n", label.c_str(), allocations,
                points);
}

// Sweeps one call: make() prepares its inputs (not counted), run() is the
// call. A call whose allocation failed must not return as if it had
// succeeded: the failure reaches the caller as std::bad_alloc.
// Returns the allocations of the call and the points tried; prints them
// unless quiet.
struct Swept {
    long allocations = 0;
    size_t points = 0;
};
template <class Inputs>
Swept Sweep(const std::string& label, std::function<Inputs()> make,
            std::function<void(Inputs&)> run, bool quiet = false) {
    long total = 0;
    {
        Inputs in = make();
        Arm(0);
        run(in);
        total = Disarm();
    }
    const std::vector<long> points = Points(total);
    for (long at : points) {
        Inputs in = make();
        bool failed = false;
        Arm(at);
        try {
            run(in);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        Disarm();
        EXPECT_TRUE(failed) << label << ": allocation " << at << " of " << total
                            << " failed, yet the call returned";
    }
    if (!quiet) Report(label, total, points.size());
    return Swept{total, points.size()};
}

}  // namespace hvx::allocfail
