// The run driver of collect: start-up, switches, the ten run steps and the
// output files. The platform (files, registry keys, environment, SMS.INI,
// the message table, HVXHCI) is reached through the Platform interface, so
// the whole sequence runs natively under test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/access.h"
#include "collect/run.h"

namespace collect {

// Category mask bits (switches in brackets).
enum : uint32_t {
    kBitEquipment = 0x001,   // /SE
    kBitHealth = 0x002,      // /H
    kBitDriveArray = 0x004,  // /I
    kBitUps = 0x008,         // no collector
    kBitStorage = 0x010,     // /SS
    kBitScsi = 0x020,        // /SC
    kBitSoftware = 0x040,    // /SW
    kBitIde = 0x080,         // /IDE
    kBitMonitor = 0x100,     // /MON
    kBitSms = 0x200,         // /SMS, /SMS20
    kBitRemoteBoard = 0x400, // /RB
    kBitCluster = 0x800,     // /CLUS
    kMaskDefault = 0x3DFF,   // no category switch
    kMaskSmsOnly = 0x3FFF,   // /SMS or /SMS20 alone
};

// Console and message table rows of the driver.
enum DriverRow : int {
    kRowBanner1 = 1,
    kRowBanner2 = 2,
    kRowHciActive = 3,
    kRowOpenError = 5,         // "ERROR: Unable to open output file."
    kRowOutputFile = 6,        // "Output file=%s\n"
    kRowNotAvailable = 7,
    kRowStepDone = 8,          // "done.\n"
};

// The longest output file name collect opens.
constexpr size_t kMaxFileName = 255;

// What the switches ask for.
struct Switches {
    uint32_t mask = 0;
    Dialect dialect = kPlain;
    bool multiFile = false;   // /M
    bool sms20 = false;       // /SMS20
    std::string file;         // /F name ("" = standard output)
    bool usage = false;       // /?, /HELP or a /F without a usable name
};

// Parses argv[1..argc-1] (argv[0] is the program). Switch names come from
// the message table; an argument matches a switch it begins with, in any
// case, and of two switches where one begins with the other the longer is
// tried first.
Switches ParseSwitches(int argc, const char* const* argv, const Messages& messages);

// The usage screen of one mode, as printed on standard output.
std::string UsageText(const Messages& messages, bool desktop);

// One run step: its bit, progress row and collector.
struct Step {
    uint32_t bit;
    int progressRow;
    Collector collector;
};
constexpr int kSteps = 10;
// The collector set of a mode (ReportNotAvailable where none applies).
const Step* StepTable(bool desktop);

// What the run driver needs from the platform.
class Platform {
public:
    virtual ~Platform() = default;
    // The message table of the resource module at path; null on failure.
    virtual const Messages* LoadMessages(const std::string& path) = 0;
    virtual Sink& Console() = 0;      // standard error
    virtual Sink& Stdout() = 0;       // standard output
    // The "Path" value of the alert program's App Paths key.
    virtual std::optional<std::string> AlertAppPath() = 0;
    // Loads the HVXHCI library by name; false if it does not load.
    virtual bool LoadHci(const std::string& name) = 0;
    // The bound library when its HHCIRequest entry point was found.
    virtual Hci* BoundHci() = 0;
    // The agents' registry tables.
    virtual AgentTables* Agents() = 0;
    // Whether HKEY_LOCAL_MACHINE\<path> opens for reading.
    virtual bool KeyOpens(std::string_view path) = 0;
    virtual std::optional<std::string> Env(const char* name) = 0;
    // A key of an INI file (at most maxChars - 1 characters), or dflt.
    virtual std::string ProfileString(const char* section, const char* key, const char* dflt,
                                      const std::string& file, size_t maxChars) = 0;
    // Creates or truncates the output file (text mode, read and write).
    virtual bool OpenOutput(const std::string& name) = 0;
    virtual Sink& Output() = 0;       // the open output file
    virtual void CloseOutput() = 0;   // no-op when nothing is open
    virtual void RemoveFile(const std::string& name) = 0;
};

// The SMS no-ID MIF directory name composed with name ("<dir>\<name>").
std::string ResolveSmsPath(const std::string& name, bool sms20, Platform& platform);

// The next numbered file name: the digit before ".MIF" goes up by one, and
// "9" becomes "10".
std::string NextFileName(const std::string& name);

// Whether the software version table names agents of version 3.40 or
// before (management agent HVXMGMT.EXE, type 2).
bool EarlyAgents(const RecordTable& versions);

// The per-step runner and the output it rotates.
class Driver {
public:
    Driver(Run& run, Platform& platform) : run_(run), platform_(platform) {}
    // The output file name ("" = standard output) and whether it is open.
    std::string fileName;
    bool fileOpen = false;

    // Runs one step (1 to 10): 0, or 2 when the next numbered file cannot
    // be opened.
    int RunCategory(uint32_t mask, int step, const Step& s);

private:
    Run& run_;
    Platform& platform_;
};

// The whole run: start-up, switches, steps, close. Returns the exit code.
int RunCollect(int argc, const char* const* argv, Platform& platform);

}  // namespace collect
