// Stand-in until the collector is written: delete this file with it.
#include "collect/collectors.h"

namespace collect {
int CollectIde(Run& run) { return ReportNotAvailable(run); }
}  // namespace collect
