// The values Windows NT 4.0 and Windows 95/98 know, where the toolchain's
// headers give those of later systems. Every flag mask and structure size
// the deliverables pass to the system comes from here; the import check of
// the Wine tests holds each call to the same values.
#pragma once

#include <cstdint>

namespace hvx::era {

// MsgWaitForMultipleObjects and GetQueueStatus wake masks. The toolchain's
// QS_INPUT carries QS_RAWINPUT (0x400, Windows XP), so its QS_ALLINPUT is
// 0x4FF; a user32 that validates the mask refuses that bit with WAIT_FAILED.
constexpr uint32_t kQsKey = 0x0001;
constexpr uint32_t kQsMouseMove = 0x0002;
constexpr uint32_t kQsMouseButton = 0x0004;
constexpr uint32_t kQsPostMessage = 0x0008;
constexpr uint32_t kQsTimer = 0x0010;
constexpr uint32_t kQsPaint = 0x0020;
constexpr uint32_t kQsSendMessage = 0x0040;
constexpr uint32_t kQsHotKey = 0x0080;
constexpr uint32_t kQsAllInput = 0x00FF;

// DEVMODEA as Windows 95 and NT 4.0 define it: it ends before the panning
// fields later systems added (the toolchain's is 156 bytes).
constexpr uint16_t kDevModeSize = 148;

// MoveFileExA: replace an existing file of the new name (NT only; Windows
// 95/98 have the function as a stub that fails).
constexpr uint32_t kMoveFileReplaceExisting = 0x00000001;

}  // namespace hvx::era
