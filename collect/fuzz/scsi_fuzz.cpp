// Fuzzes both SCSI collectors. Settings bit 4 clear: the server collector
// over arbitrary device, physical disk and tape records (agent_tables_fuzz.h;
// tables 79 and 80 both, so either agent generation finds tapes). Bit 4 set:
// the desktop walk over an HVXHCI whose answers come from the input: every
// request takes one byte as its result (0: present) and, when present, the
// next bytes as its reply; once the input is used up every request fails.
// There, bit 5 set binds no library at all and bit 6 set makes it version
// 3.00, older than the walk needs.
#include <algorithm>
#include <cstring>

#include "agent_tables_fuzz.h"
#include "collect/collectors.h"

namespace {

class StreamHci final : public collect::Hci {
public:
    StreamHci(const uint8_t* data, size_t size, uint32_t version)
        : data_(data), size_(size), version_(version) {}
    int Request(int, int, int length, const void*, void* buffer) override {
        if (at_ >= size_) return 1;
        int result = data_[at_++];
        if (result != 0) return result;
        size_t n = std::min(static_cast<size_t>(length), size_ - at_);
        std::memset(buffer, 0, static_cast<size_t>(length));
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return 0;
    }
    int GetVersion(uint32_t* version) override {
        *version = version_;
        return 0;
    }

private:
    const uint8_t* data_;
    size_t size_;
    uint32_t version_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && (data[0] & 0x10)) {
        collect::StringSink mif, console;
        collect::Run run;
        run.dialect = static_cast<collect::Dialect>(data[0] % 3);
        run.mif = &mif;
        run.console = &console;
        StreamHci hci(data + 1, size - 1, (data[0] & 0x40) ? 0x00030000 : 0x00030001);
        run.hci = (data[0] & 0x20) ? nullptr : &hci;
        collect::CollectDesktopScsi(run);
        return 0;
    }
    static constexpr int kTables[] = {42, 44, 80, 79};
    collect::fuzz::AgentRun r(data, size, kTables);
    collect::CollectServerScsi(r.run);
    return 0;
}
