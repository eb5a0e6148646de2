#include "desktop/hci.h"

namespace collect {

namespace {

// A library that answers nothing.
class NoLibrary final : public Hci {
public:
    int Request(int, int, int, const void*, void*) override { return 1; }
    int GetVersion(uint32_t*) override { return 1; }
};

}  // namespace

Hci& DesktopHci(Run& run) {
    static NoLibrary none;
    return run.hci ? *run.hci : none;
}

}  // namespace collect
