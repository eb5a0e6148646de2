// Fuzzes the desktop collectors over an HVXHCI whose answers come from the
// input. Byte 0: dialect (value % 3), collector (bits 2-3: standard
// equipment with the portable parts, IDE, monitor, all three in a row) and,
// in bit 4, what happens once the input is used up: every request fails
// (clear) or the answers start again from the beginning (set), so that
// libraries that answer every instance are covered too; bit 5 set: no
// library is bound at all (the collectors answer without one). Bytes 1 to
// 4: the library version word. Then every request takes one byte as its result
// (0: success, 1 to 255 as given) and, on success, the next bytes as its
// reply.
#include <algorithm>
#include <cstring>

#include "collect/access.h"
#include "collect/collectors.h"

namespace {

class StreamHci final : public collect::Hci {
public:
    StreamHci(const uint8_t* data, size_t size, bool cycle, uint32_t version)
        : data_(data), size_(size), cycle_(cycle), version_(version) {}

    int Request(int, int, int length, const void*, void* buffer) override {
        if (length < 0) return 87;
        auto* out = static_cast<uint8_t*>(buffer);
        if (at_ >= size_) {
            if (!cycle_ || size_ == 0) return 1;
            at_ = 0;
        }
        int result = data_[at_++];
        if (result != 0) return result;
        for (size_t done = 0, want = static_cast<size_t>(length); done < want;) {
            if (at_ >= size_) {
                if (!cycle_) break;
                at_ = 0;
            }
            size_t n = std::min(want - done, size_ - at_);
            std::memcpy(out + done, data_ + at_, n);
            done += n;
            at_ += n;
        }
        return 0;
    }
    int GetVersion(uint32_t* version) override {
        *version = version_;
        return 0;
    }

private:
    const uint8_t* data_;
    size_t size_;
    bool cycle_;
    uint32_t version_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    collect::StringSink mif, console;
    collect::Run run;
    run.dialect = static_cast<collect::Dialect>(data[0] % 3);
    run.mif = &mif;
    run.console = &console;
    uint32_t version = data[1] | (data[2] << 8) | (data[3] << 16) | (static_cast<uint32_t>(data[4]) << 24);
    StreamHci hci(data + 5, size - 5, (data[0] & 0x10) != 0, version);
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
