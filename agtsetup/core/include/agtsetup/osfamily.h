// The Windows family the library runs on.
#pragma once

namespace agt {

enum class OsFamily { kOther, kWin9x, kNt };

}  // namespace agt
