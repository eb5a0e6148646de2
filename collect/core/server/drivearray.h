// Value rules of the drive array groups.
#pragma once

#include "collect/run.h"

namespace collect {

// Model name of an array controller code; "Unknown" outside 2 to 18.
const char* ControllerModelName(int code);
// Fault tolerance text of a logical drive in a dialect; null for a code
// outside 2 to 5 (the attribute is then left out).
const char* FaultToleranceText(int code, Dialect dialect);
// Bay number as written: early agents count the bays after 6 on from 7.
int CorrectedBay(int bay, bool early_agent);

}  // namespace collect
