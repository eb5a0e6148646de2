// Fuzz target: the probes over BIOS memory of the fuzzer's choosing, on both
// platform paths (and on a platform with none), with block reads and, when the input asks, also with one
// request per read (the two must agree).
//
// Input: byte 0 flags (bit 0 identifier request, bit 1 table request, bits
// 2-4 carry of the E880/E800/0A00 calls, bit 5 small reads only, bit 6 run
// the probes with one request per read too and compare), bytes 1-2
// identifier, bytes 3-4 table offset in the F000 segment, bytes 5-6 call
// result, byte 7: 0xA5 to run the NT KRV scan too (65,528 requests with one
// request per read, so only now and then); the rest is the F000 segment
// from its start. A run with one request per read costs tens of block runs,
// so only the inputs that ask for it pay for it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "agtsetup/bios.h"
#include "fakeport.h"
#include "hvx/bytes.h"
#include "server.h"

namespace {

struct Answers {
    uint16_t v[8];
    uint8_t krv[10];
    bool operator==(const Answers& o) const {
        return std::memcmp(v, o.v, sizeof v) == 0 && std::memcmp(krv, o.krv, sizeof krv) == 0;
    }
};

Answers Run(agtsetup::OsFamily p, const std::vector<uint8_t>& image, bool bulk, bool krv) {
    hvximg::FakePort port(p, image.data(), image.size());
    Answers a{};
    auto fresh = [&] { return agtsetup::Bios(p, &port, bulk); };
    { auto b = fresh(); a.v[0] = agtsetup::ProbeIsHalvex(b); }
    { auto b = fresh(); a.v[1] = agtsetup::ProbeIsPortableFormFactor(b); }
    { auto b = fresh(); a.v[2] = agtsetup::ProbeGetMachineId(b); }
    { auto b = fresh(); a.v[3] = agtsetup::ProbeIsWorkstation(b); }
    { auto b = fresh(); a.v[4] = agtsetup::ProbeIsDFPSupported(b); }
    { auto b = fresh(); a.v[5] = agtsetup::ProbeIsCMSupported(b); }
    { auto b = fresh(); a.v[6] = agtsetup::ProbeIsReadSerialNumSupported(b); }
    if (krv) {
        auto b = fresh();
        a.v[7] = agtsetup::ProbeGetHalvexKRVId(b, a.krv);
    }
    if (port.bad_copies()) std::abort();  // a copy that would leave the image
    return a;
}

void PutCall(std::vector<uint8_t>& f, int row, uint16_t fn, uint16_t result, bool carry) {
    uint8_t* r = f.data() + HVXIMG_CALL_AT + row * HVXIMG_CALL_SIZE;
    hvx::put_le16(r, fn);
    hvx::put_le16(r + 2, result);
    hvx::put_le16(r + 4, HVXIMG_C_VALID | (carry ? HVXIMG_C_CARRY : 0));
    hvx::put_le16(r + 6, 0x0100);  // the 0A00 far pointer: F000:0100
    hvx::put_le16(r + 8, 0xF000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    // One image for every input: the header and the F000 segment are
    // rewritten each time, the rest of the memory stays zero.
    static std::vector<uint8_t> f(HVXIMG_FILE, 0);
    std::memset(f.data(), 0, HVXIMG_HEADER);
    std::memset(f.data() + HVXIMG_HEADER + 0xF0000, 0, 0x10000);
    std::memcpy(f.data(), "HVXIMG01", 8);
    uint8_t flags = data[0];
    hvx::put_le32(f.data() + 8, flags & 3);
    f[12] = data[1];
    f[13] = data[2];
    hvx::put_le32(f.data() + 16, 0xF0000u | data[3] | (data[4] << 8));
    hvx::put_le32(f.data() + 20, (flags & 0x20) ? 64 : 0);
    uint16_t result = uint16_t(data[5] | (data[6] << 8));
    PutCall(f, 0, 0xE880, result, flags & 0x04);
    PutCall(f, 1, 0xE800, uint16_t(result + 1), flags & 0x08);
    PutCall(f, 2, 0x0A00, 0, flags & 0x10);
    size_t n = size - 8 < 0x10000 ? size - 8 : 0x10000;
    std::memcpy(f.data() + HVXIMG_HEADER + 0xF0000, data + 8, n);

    // kOther: a platform without a driver path, where every probe fails.
    for (agtsetup::OsFamily p : {agtsetup::OsFamily::kNt, agtsetup::OsFamily::kWin9x, agtsetup::OsFamily::kOther}) {
        bool krv = p == agtsetup::OsFamily::kWin9x || data[7] == 0xA5;
        Answers bulk = Run(p, f, true, krv);

        if (flags & 0x40) {
            Answers bytes = Run(p, f, false, krv);
            if (!(bulk == bytes)) std::abort();
        }
    }
    return 0;
}
