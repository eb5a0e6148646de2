// Fails the 1st, the 2nd, ... allocation of a call in turn, every one of
// them: a global operator new that throws std::bad_alloc at the chosen
// allocation. After each failure the same call is made again with nothing
// failing, and what it returns and leaves must be what a clean call's did.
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

// Allocations made while one is alive are not counted and never fail (a
// test's own stand-ins).
class Uncounted {
public:
    Uncounted();
    ~Uncounted();
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;

private:
    bool was_;
};

// One line of the sweep's report.
inline void Report(const std::string& label, long allocations, size_t points) {
    std::printf("%-52s %6ld allocations, %4zu failure points tried\n", label.c_str(), allocations,
                points);
}

// Sweeps one call: make() prepares its inputs (not counted), run() is the
// call and returns what it did (its result, what it changed in the inputs)
// as text. A call whose allocation failed must not return as if it had
// succeeded: the failure reaches the caller as std::bad_alloc. Run again on
// the same inputs with nothing failing, it must return the clean call's
// text. Returns the allocations of the call and the points tried; prints
// them unless quiet.
struct Swept {
    long allocations = 0;
    size_t points = 0;
};
template <class Inputs>
Swept Sweep(const std::string& label, std::function<Inputs()> make,
            std::function<std::string(Inputs&)> run, bool quiet = false) {
    long total = 0;
    std::string clean;
    {
        Inputs in = make();
        Arm(0);
        clean = run(in);
        total = Disarm();
    }
    for (long at = 1; at <= total; ++at) {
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
        EXPECT_EQ(run(in), clean) << label << ": allocation " << at << " of " << total
                                  << " failed, then the call was made again";
    }
    if (!quiet) Report(label, total, static_cast<size_t>(total));
    return Swept{total, static_cast<size_t>(total)};
}

}  // namespace hvx::allocfail
