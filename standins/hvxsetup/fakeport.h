// A DriverPort answered in-process by the stand-in's request handling over a
// fixture image: the driver or VxD without the device.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "bios.h"
#include "server.h"

namespace hvximg {

class FakePort : public agt::DriverPort {
public:
    FakePort(agt::Platform platform, std::vector<uint8_t> file)
        : platform_(platform), file_(std::move(file)) {
        image_.file = hvx_image_valid(file_.data(), static_cast<unsigned long>(file_.size()))
                          ? file_.data()
                          : nullptr;
        image_.served = 0;
    }

    bool Request(uint32_t code, const void* in, uint32_t in_size, void* out, uint32_t out_size,
                 uint32_t* returned) override {
        unsigned long got = 0;
        int ok;
        if (platform_ == agt::Platform::kNt) {
            std::vector<uint8_t> buf(in_size > out_size ? in_size : out_size, 0);
            if (in_size) std::memcpy(buf.data(), in, in_size);
            ok = hvx_serve_nt(&image_, code, buf.data(), in_size, out_size, &got);
            if (ok && got) std::memcpy(out, buf.data(), got);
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
    agt::Platform platform_;
    std::vector<uint8_t> file_;
    hvx_image image_{};
    unsigned long bad_copies_ = 0;
};

}  // namespace hvximg
