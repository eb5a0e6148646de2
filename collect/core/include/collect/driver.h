// The run driver of collect: start-up, switches, the ten run steps and the
// output files. The platform (files, registry keys, environment, SMS.INI,
// the message table, HVXHCI) is reached through the Host interface, so
// the whole sequence runs natively under test.
//
// Output files appear whole or not at all: each is written under a
// temporary name in its own directory (TemporaryName: the extension
// becomes "$$$", so no reader of *.MIF sees it) and takes its final name
// only when it is complete and written out. A failed write, flush or close
// of any output ends the run with "ERROR: Unable to write output file." and
// exit code 1; the temporary file and that step's final file are deleted,
// no other file is touched.
//
// An older file is never lost: NT replaces it in one step; on Windows
// 95/98 it is moved aside (AsideName) while the new file moves in, and a
// run that finds an aside without its file (the run before was cut off
// there) puts it back before it writes that file. An older file that cannot
// be replaced or deleted (read-only, in use) costs its own category only:
// it is reported, the other categories are collected, and the run ends with
// exit code 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/access.h"
#include "collect/run.h"
#include "hvx/mbtext.h"

namespace collect {

// The category mask: one bit per collector (its row of the collector
// table, collectors.h) and the SMS bit. The default mask holds every
// category bit (0x008, 0x1000 and 0x2000 are categories without a
// collector) and not the SMS one.
enum : uint32_t {
    kBitSms = 0x200,         // /SMS, /SMS20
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
    kRowNotAvailable = 7,      // "Not available...." (a step without a collector)
    kRowStepDone = 8,          // "done.\n"
    kRowWriteError = 297,      // "ERROR: Unable to write output file."
    kRowReplaceError = 299,    // "ERROR: Unable to replace or delete %s.\n"
    kRowSizeWarning = 300,     // "WARNING: %s is %u bytes, ..."
};

// Exit codes of collect.
enum : int { kExitOk = 0, kExitFailure = 1 };

// The longest output file name collect opens, and the longest component
// of a path.
constexpr size_t kMaxFileName = 255;
constexpr size_t kMaxComponent = 255;

// The largest MIF file an SMS 2.0 site takes by default (100 KB); a larger
// one is set aside as a bad MIF file.
constexpr uint32_t kSms20MaxMif = 100 * 1024;

// What the switches ask for.
struct Switches {
    uint32_t mask = 0;
    Dialect dialect = kPlain;
    bool multi_file = false;   // /M
    bool sms20 = false;       // /SMS20
    std::string file;         // /F name ("" = standard output)
    bool usage = false;       // /?, /HELP or a /F without a usable name
};

// Parses argv[first..argc-1] (argv[0] is the program, unless a launcher
// passed the arguments alone: then first is 0). Switch names come from
// the message table (a category's from its row of the collector table);
// an argument matches a switch it begins with, in any case, and of two
// switches where one begins with the other the longer wins.
Switches ParseSwitches(int argc, const char* const* argv, const Messages& messages, int first = 1);

// The usage screen of one mode, as printed on standard output.
std::string UsageText(const Messages& messages, bool desktop);

// A row of the collector table (collectors.h): one run step.
struct CollectorDef;

// What the run driver needs from the host.
class Host {
public:
    virtual ~Host() = default;
    // The message table of the resource module at path; null on failure.
    virtual const Messages* LoadMessages(const std::string& path) = 0;
    // The message table of the running program's own module; null when
    // that module holds none.
    virtual const Messages* LoadOwnMessages() = 0;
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
    virtual bool KeyExists(std::string_view path) = 0;
    virtual std::optional<std::string> Env(const char* name) = 0;
    // A key of an INI file (at most max_chars - 1 characters), or dflt.
    virtual std::string ProfileString(const char* section, const char* key, const char* dflt,
                                      const std::string& file, size_t max_chars) = 0;
    // The system code page's lead-byte test (null: a single-byte code
    // page), for the output file names.
    virtual hvx::mb::LeadByte LeadBytes() = 0;
    // The output file. The driver opens only temporary names (or a
    // device) and renames a complete file itself. CanReplace: whether a new
    // file may take the name (false when a directory or a read-only file
    // has it); ReadOnly: a read-only file has it.
    virtual bool CanReplace(const std::string& name) = 0;
    virtual bool ReadOnly(const std::string& name) = 0;
    virtual bool Exists(const std::string& name) = 0;
    // Creates or truncates the output file (text mode).
    virtual bool OpenOutput(const std::string& name) = 0;
    virtual Sink& Output() = 0;       // the open output file
    // Writes out what is buffered and closes the file: false when a write,
    // the flush or the close failed. True when nothing is open.
    virtual bool CloseOutput() = 0;
    // The bytes the output file last closed holds.
    virtual uint32_t OutputSize() = 0;
    // Whether MoveIntoPlace replaces a file of the new name in one step
    // (NT); otherwise (Windows 95/98) it fails when that name is taken.
    virtual bool ReplacesInOneStep() = 0;
    // Gives the file `from` the name `to`; false on failure.
    virtual bool MoveIntoPlace(const std::string& from, const std::string& to) = 0;
    // Deletes a file: true when no file of that name remains.
    virtual bool RemoveFile(const std::string& name) = 0;
};

// The SMS no-ID MIF directory name composed with name ("<dir>\<name>").
std::string ResolveSmsPath(const std::string& name, bool sms20, Host& host);

// The next numbered file name: the digit before ".MIF" goes up by one, and
// "9" becomes "10".
std::string NextFileName(const std::string& name);

// The name a file is written under until it is complete: the same
// directory and base name, the extension "$$$" ("HALVEX0.$$$",
// "inv.$$$"); a name that already has that extension gets "$$~". The
// base name is cut (by whole characters) where the last component would
// pass 255 characters.
std::string TemporaryName(const std::string& name, hvx::mb::LeadByte lead = nullptr);

// The name an older file stands under while the new one moves in on
// Windows 95/98: the same, with the extension "$$-" ("$$_" for a name that
// has "$$-"). No reader of *.MIF sees it.
std::string AsideName(const std::string& name, hvx::mb::LeadByte lead = nullptr);

// Whether the name is a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9 with any
// extension in any directory, or a \\.\ path): written directly, never
// renamed or deleted.
bool NamesDevice(std::string_view name, hvx::mb::LeadByte lead = nullptr);

// Whether a message table is collect's: every switch row is there and
// names a switch ("/..."). The module a program path names may be another
// program's, with a table of its own.
bool IsCollectTable(const Messages& messages);

// What a run step (or the end of the run) comes to.
enum StepResult : int {
    kStepOk = 0,
    kStepOpenFailed = 2,    // the next numbered file cannot be opened
    kStepWriteFailed = 3,   // a write, flush, close or rename failed
};

// The MIF output of a run and the per-step runner that rotates it.
class Driver {
public:
    Driver(Run& run, Host& host) : run_(run), host_(host) {}
    // The final name of the current output file ("" = standard output) and
    // whether it is open (under its temporary name).
    std::string file_name;
    bool file_open = false;
    // The current numbered file stands read-only: its step writes nothing.
    bool blocked = false;
    // An older file could not be replaced or deleted: the run ends with
    // exit code 1.
    bool replace_failed = false;

    // Opens the output: the file of file_name under its temporary name, or
    // standard output when file_name is empty. False (nothing opened) when
    // the name is too long, names a directory or cannot be created. A
    // read-only numbered file is reported and blocks its step (true).
    bool OpenOutput();
    // Writes out and closes the current file; with keep, it takes its final
    // name, otherwise it and any older file of that name are deleted. False
    // when a write, the flush or the close failed; the temporary file and
    // the final file are then gone. An older file that cannot be replaced
    // or deleted stays as it was and is reported (replace_failed).
    bool FinishFile(bool keep);
    // False once a write to the MIF output has failed.
    bool OutputOk() const;
    // Reports a failed write ("ERROR: Unable to write output file.") and
    // deletes what the current file left: its temporary file and its final
    // name. Returns kStepWriteFailed.
    int WriteFailed();

    // Runs one step (1 to 10): the collector of its row for the mode.
    int RunCategory(uint32_t mask, int step, const CollectorDef& c, bool desktop);

private:
    bool Device() const { return NamesDevice(file_name, lead_); }
    void RemoveCurrent();
    bool PutInPlace();
    void Restore();
    void ReplaceFailed();

    Run& run_;
    Host& host_;
    hvx::mb::LeadByte lead_ = host_.LeadBytes();
};

// The whole run: start-up, switches, steps, close. Returns the exit code.
int RunCollect(int argc, const char* const* argv, Host& host);

}  // namespace collect
