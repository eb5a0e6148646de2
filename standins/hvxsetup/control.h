/* Control requests of the stand-ins, used by tests and benchmarks only.
 *
 * NT: sent to the driver's second device "\\.\HVXSETUPCTL", so that they
 * never mix with the requests agtsetup sends to "\\.\HVXSETUP.SYS".
 * Windows 95/98: the VxD DLL exports the same operations as functions. */
#ifndef HVXSETUP_CONTROL_H
#define HVXSETUP_CONTROL_H

#define HVX_CTL_DEVICE "\\\\.\\HVXSETUPCTL"
/* Read the image file again (no input). */
#define HVX_CTL_RELOAD 0x80002400u
/* u32 out: requests served since the last reset. */
#define HVX_CTL_SERVED 0x80002404u
/* Reset the count (no input). */
#define HVX_CTL_RESET 0x80002408u

/* The image file both stand-ins read, below the system directory. */
#define HVX_IMAGE_FILE "drivers\\hvxsetup.img"

#endif
