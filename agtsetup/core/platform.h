// The Windows family the library runs on.
#pragma once

namespace agt {

enum class Platform { kOther, kWin9x, kNt };

}  // namespace agt
