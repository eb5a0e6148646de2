// The temporary name a file or folder in use takes in its own folder before
// it is deleted at the next restart: "~De", four hexadecimal digits and
// ".TMP", as GetTempFileNameA names them with a given number. The number
// follows from the path (without regard to case), so that a call after a
// crash finds the name an interrupted call gave and schedules it.
#pragma once

#include <string>
#include <string_view>

#include <hvx/mbtext.h>

namespace agtsetup {

// Names tried for one path when the earlier ones are taken.
inline constexpr unsigned kRestartNameAttempts = 16;

// The `attempt`th temporary name of `path` (counted from 0), in the folder
// that holds it (read in the code page of `lead`); empty when the path has
// no folder.
std::string RestartTempName(std::string_view path, unsigned attempt, hvx::mb::LeadByte lead);

}  // namespace agtsetup
