// The video monitor record of HVXHCI request 20 (480 bytes, key = monitor
// number), read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hvx/bytes.h"

namespace monci {

inline constexpr int kMonitorRequest = 20;
inline constexpr size_t kRecordSize = 480;

namespace rec {
inline constexpr size_t kPresent = 128;       // int32, nonzero when data are present
inline constexpr size_t kEdid = 132;          // 128-byte EDID block
inline constexpr size_t kProduct = 260;       // text, 128
inline constexpr size_t kProductMax = 128;
inline constexpr size_t kSerial = 388;        // text, 48
inline constexpr size_t kSerialMax = 48;
inline constexpr size_t kVersion = 451;       // le16: version high byte, revision low
inline constexpr size_t kMaker = 459;         // manufacturer ID text, three letters + NUL
inline constexpr size_t kMakerMax = 4;
}  // namespace rec

// A view of a fetched record. ok is false when the request failed; the view
// is then empty and every field reads as absent.
struct MonitorRecord {
    bool ok = false;
    hvx::ByteView bytes;

    bool present() const { return ok && bytes.le32(rec::kPresent) != 0; }
    hvx::ByteView edid() const { return ok ? bytes.sub(rec::kEdid, 128) : hvx::ByteView(); }
    std::string_view product() const { return bytes.text_view(rec::kProduct, rec::kProductMax); }
    std::string_view serial() const { return bytes.text_view(rec::kSerial, rec::kSerialMax); }
    std::string_view maker() const { return bytes.text_view(rec::kMaker, rec::kMakerMax); }
    uint16_t version() const { return bytes.le16(rec::kVersion); }
};

}  // namespace monci
