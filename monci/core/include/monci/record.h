// The video monitor record of HVXHCI request 20 (key = monitor number), as
// the library reads it: whole, 480 bytes. The layout is hvx/hcirecord.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hvx/bytes.h"
#include "hvx/hcirecord.h"

namespace monci {

inline constexpr size_t kRecordSize = hvx::hci::monitor::kRecordSize;

namespace rec = hvx::hci::monitor;

// A view of a fetched record. ok is false when the request failed; the view
// is then empty and every field reads as absent.
struct MonitorRecord {
    bool ok = false;
    hvx::ByteView bytes;

    bool present() const { return ok && bytes.le32(rec::kPresent) != 0; }
    hvx::ByteView edid() const { return ok ? bytes.sub(rec::kEdid, rec::kEdidLen) : hvx::ByteView(); }
    std::string_view product() const { return bytes.text_view(rec::kName, rec::kNameMax); }
    std::string_view serial() const { return bytes.text_view(rec::kSerial, rec::kSerialMax); }
    std::string_view maker() const { return bytes.text_view(rec::kMaker, rec::kMakerMax); }
    // The EDID version in the high byte, the revision in the low byte.
    uint16_t version() const { return bytes.le16(rec::kEdidVersionWord); }
};

}  // namespace monci
