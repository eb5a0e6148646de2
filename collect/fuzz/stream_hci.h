// An HVXHCI whose answers come from a fuzz input: every request takes one
// byte as its result (0: success, 1 to 255 as given) and, on success, the
// next bytes as its reply. Once the input is used up every request fails,
// or (cycle) the answers start again from the beginning, so that libraries
// that answer every instance are covered too. A reply the input cuts short
// ends in zeros.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "collect/access.h"

namespace collect::fuzz {

class StreamHci final : public Hci {
public:
    StreamHci(const uint8_t* data, size_t size, bool cycle, uint32_t version)
        : data_(data), size_(size), cycle_(cycle), version_(version) {}

    int Request(int, int, int length, const void*, void* buffer) override {
        if (length < 0) return 87;
        if (at_ >= size_) {
            if (!cycle_ || size_ == 0) return 1;
            at_ = 0;
        }
        int result = data_[at_++];
        if (result != 0) return result;
        auto* out = static_cast<uint8_t*>(buffer);
        size_t done = 0, want = static_cast<size_t>(length);
        while (done < want) {
            if (at_ >= size_) {
                if (!cycle_) break;
                at_ = 0;
            }
            size_t n = std::min(want - done, size_ - at_);
            std::memcpy(out + done, data_ + at_, n);
            done += n;
            at_ += n;
        }
        std::memset(out + done, 0, want - done);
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

}  // namespace collect::fuzz
