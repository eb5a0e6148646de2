// The era check inside a GoogleTest program: each breach fails the test
// that made the call.
#include <gtest/gtest.h>

#include "eracheck.h"

namespace hvx::eracheck {

int InstallInTest(HMODULE module) {
    OnBreach([](const char* text) { ADD_FAILURE() << "era check: " << text; });
    return Install(module);
}

}  // namespace hvx::eracheck
