#include "collect/collectors.h"
#include "collect/driver.h"

namespace collect {

int NotAvailable(Run& run, int status, std::string_view comment, std::string_view note, NoteTo to) {
    if (!comment.empty()) run.MifText(comment);
    if (!note.empty()) {
        if (to == NoteTo::kMif) run.MifText(note);
        else run.ConsoleText(note);
    }
    return status;
}

int ReportNotAvailable(Run& run) { return NotAvailable(run, 1, {}, run.Msg(kRowNotAvailable)); }

}  // namespace collect
