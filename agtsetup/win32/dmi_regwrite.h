// Registry and environment helpers of the registration exports.
#pragma once

#include <windows.h>

#include <string>

#include "agtsetup/regplan.h"

namespace agt {

// Creates every key and writes every value of a change set below
// HKEY_LOCAL_MACHINE. A failed write leaves that value absent and the rest
// goes on; the result is true when every call succeeded.
bool ApplyRegPlan(const RegPlan& plan);

// An environment variable read whole; empty when it is not set.
std::string ReadEnv(const char* name);

// The short form of an existing path; the path itself when there is none.
std::string ShortPathOr(const std::string& path);

}  // namespace agt
