// Registry and environment helpers of the registration exports.
#pragma once

#include <windows.h>

#include <string>

#include "regplan.h"

namespace agt {

// Creates every key and writes every value of a change set below
// HKEY_LOCAL_MACHINE. A failed write leaves that value absent and the rest
// goes on; the result is true when every call succeeded.
bool ApplyRegPlan(const RegPlan& plan);

// A text value read whole (it may lack its NUL), or empty when the key or
// value is missing or is not text.
std::string ReadRegText(HKEY root, const char* subkey, const char* name);

// An environment variable read whole; empty when it is not set.
std::string ReadEnv(const char* name);

// The short form of an existing path; the path itself when there is none.
std::string ShortPathOr(const std::string& path);

// The Windows directory without a trailing backslash.
std::string WindowsDir();

}  // namespace agt
