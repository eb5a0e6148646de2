// A DriverPort answered in-process by the stand-in's request handling over a
// fixture image: the driver or VxD without the device (the tests, fuzz
// target and allocation sweep of the probes).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "agtsetup/bios.h"
#include "server.h"

namespace hvximg {

class FakePort : public agtsetup::DriverPort {
public:
    FakePort(agtsetup::OsFamily platform, std::vector<uint8_t> file)
        : platform_(platform), file_(std::move(file)) {
        Serve(file_.data(), file_.size());
    }
    // Serves an image the caller keeps alive.
    FakePort(agtsetup::OsFamily platform, const uint8_t* file, size_t size) : platform_(platform) {
        Serve(file, size);
    }

    bool Request(uint32_t code, const void* in, uint32_t in_size, void* out, uint32_t out_size,
                 uint32_t* returned) override {
        unsigned long got = 0;
        int ok;
        if (platform_ == agtsetup::OsFamily::kNt) {
            // One buffer for input and output, as buffered device I/O has.
            uint32_t size = in_size > out_size ? in_size : out_size;
            uint8_t small[64] = {};
            std::vector<uint8_t> large;
            uint8_t* buf = small;
            if (size > sizeof small) {
                large.assign(size, 0);
                buf = large.data();
            }
            if (in_size) std::memcpy(buf, in, in_size);
            ok = hvx_serve_nt(&image_, code, buf, in_size, out_size, &got);
            if (ok && got) std::memcpy(out, buf, got);
        } else {
            ok = hvx_serve_vxd(&image_, code, static_cast<const unsigned char*>(in), in_size,
                               static_cast<unsigned char*>(out), out_size, &got);
        }
        *returned = static_cast<uint32_t>(got);
        return ok != 0;
    }

    // Linear addresses of the fake are offsets into the image's memory; a
    // copy that would leave it fails, so a read past the image shows.
    bool CopyLinear(uint32_t linear, void* out, uint32_t length) override {
        if (!image_.file || linear > HVXIMG_MEMORY || length > HVXIMG_MEMORY - linear) {
            ++bad_copies_;
            return false;
        }
        std::memcpy(out, image_.file + HVXIMG_HEADER + linear, length);
        return true;
    }

    unsigned long served() const { return image_.served; }
    unsigned long bad_copies() const { return bad_copies_; }

private:
    void Serve(const uint8_t* file, size_t size) {
        image_.file = hvx_image_valid(file, static_cast<unsigned long>(size)) ? file : nullptr;
        image_.served = 0;
    }

    agtsetup::OsFamily platform_;
    std::vector<uint8_t> file_;
    hvx_image image_{};
    unsigned long bad_copies_ = 0;
};

}  // namespace hvximg
