#include "collect/collectors.h"

namespace collect {

int ReportNotAvailable(Run& run) {
    run.ConsoleRow(7);
    return 1;
}

}  // namespace collect
