// Stand-in until the collector is written: delete this file with it.
#include "collect/collectors.h"

namespace collect {
int CollectServerEquipment(Run& run) { return ReportNotAvailable(run); }
}  // namespace collect
