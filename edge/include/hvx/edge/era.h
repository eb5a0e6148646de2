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

// Structure sizes the toolchain gives as those systems do; named here so
// that every size passed to the system reads from one place (and the
// import check of the Wine tests holds each call to the same).
constexpr uint32_t kOsVersionInfoSize = 148;      // OSVERSIONINFOA (the EX form, 156, is NT 4.0 SP6's)
constexpr uint32_t kStartupInfoSize = 68;         // STARTUPINFOA
constexpr uint32_t kProcessEntrySize = 296;       // PROCESSENTRY32 (Toolhelp, Windows 95)
constexpr uint32_t kSecurityAttributesSize = 12;  // SECURITY_ATTRIBUTES

// CreateFile share modes: Windows 95 refuses FILE_SHARE_DELETE (NT's).
constexpr uint32_t kFileShareReadWrite = 0x0003;

// Masks of the flags those systems know, for the import check.
constexpr uint32_t kFileAttributesMask = 0x000011A7;  // READONLY HIDDEN SYSTEM ARCHIVE NORMAL TEMPORARY OFFLINE
constexpr uint32_t kFileFlagsMask95 = 0xFC000000;     // WRITE_THROUGH .. DELETE_ON_CLOSE
constexpr uint32_t kFileFlagsMaskNt = 0xFF000000;     // and BACKUP_SEMANTICS, POSIX_SEMANTICS
constexpr uint32_t kCreateProcessMask95 = 0x040023FF; // DEBUG_PROCESS .. CREATE_FORCEDOS, DEFAULT_ERROR_MODE
constexpr uint32_t kCreateProcessMaskNt = 0x0C003FFF; // and the WOW VDMs, Unicode environment, NO_WINDOW
constexpr uint32_t kStartupFlagsMask = 0x000003FF;    // STARTF_USESHOWWINDOW .. STARTF_USEHOTKEY
constexpr uint32_t kPeekRemoveMask = 0x0003;          // PM_REMOVE, PM_NOYIELD (no PM_QS_*)
constexpr uint32_t kWindowExStyleMask = 0x000777FD;   // WS_EX_DLGMODALFRAME .. WS_EX_STATICEDGE, APPWINDOW
constexpr uint32_t kClassStyleMask = 0x00017AEB;      // CS_VREDRAW .. CS_GLOBALCLASS, CS_IME

}  // namespace hvx::era
