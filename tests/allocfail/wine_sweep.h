// The report line of the sweeps under Wine (scripts/test.sh gathers them).
#pragma once

#include <cstdio>

namespace allocfail {

inline void WineReport(const char* label, long allocations, int tried) {
    std::printf("%-52s %6ld allocations, %4d failure points tried\n", label, allocations, tried);
    std::fflush(stdout);
}

}  // namespace allocfail
