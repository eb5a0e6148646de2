// The Windows family the library runs on.
#pragma once

namespace agtsetup {

enum class OsFamily { kOther, kWin9x, kNt };

}  // namespace agtsetup
