// Fuzzes the desktop collectors over an HVXHCI whose answers come from the
// input. Byte 0: dialect (value % 3), collector (bits 2-3: standard
// equipment with the portable parts, IDE, monitor, all three in a row) and,
// in bit 4, what happens once the input is used up: every request fails
// (clear) or the answers start again from the beginning (set), so that
// libraries that answer every instance are covered too; bit 5 set: no
// library is bound at all (the collectors answer without one). Bytes 1 to
// 4: the library version word (little-endian). Then the answers of the
// library (stream_hci.h).
#include "collect/access.h"
#include "collect/collectors.h"
#include "hvx/bytes.h"
#include "stream_hci.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    collect::StringSink mif, console;
    collect::Run run;
    run.dialect = static_cast<collect::Dialect>(data[0] % 3);
    run.mif = &mif;
    run.console = &console;
    uint32_t version = hvx::ByteView(data + 1, 4).le32(0);
    collect::fuzz::StreamHci hci(data + 5, size - 5, (data[0] & 0x10) != 0, version);
    run.hci = (data[0] & 0x20) ? nullptr : &hci;
    switch ((data[0] >> 2) & 3) {
    case 0: collect::CollectDesktopEquipment(run); break;
    case 1: collect::CollectIde(run); break;
    case 2: collect::CollectMonitor(run); break;
    default:
        collect::CollectDesktopEquipment(run);
        collect::CollectIde(run);
        collect::CollectMonitor(run);
        break;
    }
    return 0;
}
