// The failure points of the sweeps under Wine and their report line.
#pragma once

#include <cstdio>
#include <vector>

namespace allocfail {

// Every allocation up to the 40th, then about 20 more spread evenly over
// the rest, the last one included.
inline std::vector<long> WinePoints(long total) {
    std::vector<long> points;
    for (long n = 1; n <= total && n <= 40; ++n) points.push_back(n);
    const long rest = total - 40;
    const long steps = rest < 20 ? rest : 20;
    for (long i = 1; i <= steps; ++i) points.push_back(40 + rest * i / steps);
    return points;
}

inline void WineReport(const char* label, long allocations, int tried) {
    std::printf("%-52s %6ld allocations, %4d failure points tried\n", label, allocations, tried);
    std::fflush(stdout);
}

}  // namespace allocfail
