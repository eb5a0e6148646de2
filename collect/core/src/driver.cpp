#include "collect/driver.h"

#include <cstring>

#include "collect/collectors.h"
#include "collect/mif.h"
#include "collect/softwarerecord.h"
#include "hvx/text.h"

namespace collect {

namespace {

// Service keys of the management agents.
constexpr std::string_view kMgmtKey = "SYSTEM\\CurrentControlSet\\Services\\HVXMgmt";
constexpr std::string_view kHostKey = "SYSTEM\\CurrentControlSet\\Services\\HvMgHost";

enum class Action { Sms, MultiFile, Sms20, Dialect1, Dialect2, Usage, File };

// The switches that name no collector (those are in the collector table).
struct SwitchRow {
    int row;
    Action action;
};
constexpr SwitchRow kSwitches[] = {
    {287, Action::Sms20},      // /SMS20
    {19, Action::Sms},         // /SMS
    {20, Action::MultiFile},   // /M
    {29, Action::Usage},       // /HELP
    {296, Action::Dialect2},   // /TPEM2
    {289, Action::Dialect1},   // /TPEM
    {28, Action::Usage},       // /?
    {32, Action::File},        // /F
};

// The usage screens: the head of each mode, the categories' lines of the
// mode (collector table) in the order of their rows, the tail.
constexpr int kServerUsageHead[] = {53, 54, 56, 288, 57};
constexpr int kDesktopUsageHead[] = {53, 55, 56, 288, 57};
constexpr int kUsageTail[] = {65, 68};

int UsageRow(const CollectorDef& c, bool desktop) { return desktop ? c.desktop_usage : c.server_usage; }

// The switch an argument names: of the switches it begins with (a row the
// table lacks names none), the longest, so /SMS20 is not /SMS and /MON not
// /M. Sets either the plain switch or the collector; false when none.
bool MatchSwitch(std::string_view arg, const Messages& messages, const SwitchRow*& plain,
                 const CollectorDef*& collector) {
    size_t longest = 0;
    auto better = [&](int row) {
        std::string_view name = messages.Row(row);
        if (name.empty() || name.size() <= longest || !hvx::StartsWithNoCase(arg, name)) return false;
        longest = name.size();
        return true;
    };
    plain = nullptr;
    collector = nullptr;
    for (const SwitchRow& s : kSwitches)
        if (better(s.row)) plain = &s;
    for (const CollectorDef& c : kCollectors)
        if (better(c.switch_row)) {
            plain = nullptr;
            collector = &c;
        }
    return longest != 0;
}

}  // namespace

Switches ParseSwitches(int argc, const char* const* argv, const Messages& messages, int first) {
    Switches sw;
    if (argc <= first) {
        sw.mask = kMaskDefault;
        return sw;
    }
    for (int i = first; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        const SwitchRow* hit = nullptr;
        const CollectorDef* category = nullptr;
        if (!MatchSwitch(arg, messages, hit, category)) continue;   // an argument that matches nothing is ignored
        if (category) {
            sw.mask |= category->bit;
            continue;
        }
        switch (hit->action) {
        case Action::Sms: sw.mask |= kBitSms; break;
        case Action::Sms20: sw.sms20 = true; sw.mask |= kBitSms; break;
        case Action::MultiFile: sw.multi_file = true; break;
        case Action::Dialect1: sw.dialect = kTpem; break;
        case Action::Dialect2: sw.dialect = kTpem2; break;
        case Action::Usage: sw.usage = true; return sw;
        case Action::File:
            if (i + 1 >= argc || !argv[i + 1] || std::strchr(argv[i + 1], '/')) {
                sw.usage = true;
                return sw;
            }
            sw.file = argv[++i];   // not examined as a switch
            break;
        }
    }
    if (sw.mask == kBitSms) sw.mask = kMaskSmsOnly;
    else if (sw.mask == 0) sw.mask = kMaskDefault;
    return sw;
}

std::string UsageText(const Messages& messages, bool desktop) {
    std::string text;
    for (int row : desktop ? kDesktopUsageHead : kServerUsageHead) text += messages.Row(row);
    // The categories' lines, lowest row first.
    for (int last = 0;;) {
        int next = 0;
        for (const CollectorDef& c : kCollectors) {
            const int row = UsageRow(c, desktop);
            if (row > last && (next == 0 || row < next)) next = row;
        }
        if (next == 0) break;
        text += messages.Row(next);
        last = next;
    }
    for (int row : kUsageTail) text += messages.Row(row);
    return text;
}

std::string ResolveSmsPath(const std::string& name, bool sms20, Host& host) {
    if (sms20) {
        std::string windir = host.Env("windir").value_or("");
        return windir + "\\MS\\SMS\\NOIDMIFS\\" + name;
    }
    std::string ini = "C:\\SMS.INI";
    if (host.Env("OS")) ini = host.Env("SystemDrive").value_or("") + "\\SMS.INI";
    std::string dir = host.ProfileString("SMS", "MachineISVMIFPath", "C:\\MS\\SMS\\NOIDMIFS", ini, 256);
    return dir + "\\" + name;
}

std::string NextFileName(const std::string& name) {
    std::string next = name;
    if (next.size() < 5) return next;
    size_t digit = next.size() - 5;   // the character before ".MIF"
    if (next[digit] == '9') next.replace(digit, 1, "10");
    else ++next[digit];
    return next;
}

namespace {

// Where the last component of a path starts: after its last separator or
// drive colon (characters, never a trail byte).
size_t LastComponent(std::string_view name, hvx::mb::LeadByte lead) {
    size_t start = 0;
    for (size_t i = 0; i < name.size(); i = hvx::mb::Next(name, i, lead))
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') start = i + 1;
    return start;
}

// The name with the extension `ext` (three characters) instead of its own,
// or `other` when its own is `ext`; the base name cut by whole characters
// where the last component would pass kMaxComponent.
std::string OtherExtension(const std::string& name, const char* ext, const char* other,
                           hvx::mb::LeadByte lead) {
    const size_t base = LastComponent(name, lead);
    size_t dot = hvx::mb::FindLast(name, '.', lead);
    if (dot == std::string::npos || dot < base) dot = name.size();
    if (dot + 4 == name.size() && name.compare(dot + 1, 3, ext) == 0) ext = other;
    size_t stem = dot;
    while (stem > base && stem - base + 4 > kMaxComponent)
        stem = hvx::mb::LastStart(std::string_view(name).substr(0, stem), lead);
    return name.substr(0, stem) + "." + ext;
}

}  // namespace

std::string TemporaryName(const std::string& name, hvx::mb::LeadByte lead) {
    return OtherExtension(name, "$$$", "$$~", lead);
}

std::string AsideName(const std::string& name, hvx::mb::LeadByte lead) {
    return OtherExtension(name, "$$-", "$$_", lead);
}

bool IsCollectTable(const Messages& messages) {
    auto names_switch = [&](int row) {
        std::string_view name = messages.Row(row);
        return !name.empty() && name[0] == '/';
    };
    for (const SwitchRow& s : kSwitches)
        if (!names_switch(s.row)) return false;
    for (const CollectorDef& c : kCollectors)
        if (!names_switch(c.switch_row)) return false;
    return true;
}

bool NamesDevice(std::string_view name, hvx::mb::LeadByte lead) {
    if (name.substr(0, 4) == "\\\\.\\") return true;
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);   // "LPT1:" (never a trail byte)
    std::string_view last = name.substr(LastComponent(name, lead));
    last = last.substr(0, hvx::mb::Find(last, '.', lead));
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (hvx::EqualNoCase(last, device)) return true;
    return last.size() == 4 && (hvx::StartsWithNoCase(last, "COM") || hvx::StartsWithNoCase(last, "LPT")) &&
           last[3] >= '1' && last[3] <= '9';
}

bool Driver::OpenOutput() {
    if (file_name.empty()) {
        run_.mif = &host_.Stdout();
        return true;
    }
    run_.mif = nullptr;
    if (file_name.size() > kMaxFileName || hvx::mb::EndsWithSeparator(file_name, lead_)) return false;
    if (Device()) {
        if (!host_.OpenOutput(file_name)) return false;
    } else {
        Restore();
        if (!host_.CanReplace(file_name)) {
            if (!run_.multi_file || !host_.ReadOnly(file_name)) return false;
            // One read-only numbered file costs its own category only.
            ReplaceFailed();
            blocked = true;
            return true;
        }
        if (!host_.OpenOutput(TemporaryName(file_name, lead_))) return false;
    }
    file_open = true;
    run_.mif = &host_.Output();
    return true;
}

bool Driver::OutputOk() const { return !run_.mif || run_.mif->ok(); }

void Driver::ReplaceFailed() {
    std::string row(run_.Msg(kRowReplaceError));
    run_.Console(row.c_str(), file_name.c_str());
    replace_failed = true;
}

// An older file moved aside by a run that was cut off before it deleted
// it: back in place when the file is missing, otherwise it is stale.
void Driver::Restore() {
    const std::string aside = AsideName(file_name, lead_);
    if (!host_.Exists(aside)) return;
    if (host_.Exists(file_name)) host_.RemoveFile(aside);
    else host_.MoveIntoPlace(aside, file_name);
}

// The complete temporary file takes the final name. Windows 95/98 cannot
// rename onto a file: the older one stands aside until the new one is in,
// so that one of them always has a name a later run finds.
bool Driver::PutInPlace() {
    const std::string temp = TemporaryName(file_name, lead_);
    if (host_.ReplacesInOneStep()) return host_.MoveIntoPlace(temp, file_name);
    const std::string aside = AsideName(file_name, lead_);
    const bool older = host_.Exists(file_name);
    if (older && !host_.MoveIntoPlace(file_name, aside)) return false;
    if (host_.MoveIntoPlace(temp, file_name)) {
        if (older) host_.RemoveFile(aside);
        return true;
    }
    if (older) host_.MoveIntoPlace(aside, file_name);
    return false;
}

void Driver::RemoveCurrent() {
    if (Device()) return;
    host_.RemoveFile(TemporaryName(file_name, lead_));
    host_.RemoveFile(file_name);
}

bool Driver::FinishFile(bool keep) {
    if (blocked) {
        blocked = false;
        return true;
    }
    if (!file_open) return true;
    file_open = false;
    run_.mif = nullptr;
    if (!host_.CloseOutput()) {
        RemoveCurrent();
        return false;
    }
    if (Device()) return true;
    if (keep && PutInPlace()) {
        const uint32_t size = host_.OutputSize();
        if (run_.sms20 && size > kSms20MaxMif) {
            std::string row(run_.Msg(kRowSizeWarning));
            run_.Console(row.c_str(), file_name.c_str(), static_cast<unsigned>(size));
        }
        return true;
    }
    // The older file stays when it cannot be replaced; it goes, as the
    // temporary file does, when the step wrote nothing.
    host_.RemoveFile(TemporaryName(file_name, lead_));
    if (keep || !host_.RemoveFile(file_name)) ReplaceFailed();
    return true;
}

int Driver::WriteFailed() {
    if (file_open) {
        file_open = false;
        host_.CloseOutput();
    }
    if (!file_name.empty()) RemoveCurrent();
    run_.mif = nullptr;
    run_.ConsoleRow(kRowWriteError);
    run_.ConsoleText("\n");
    return kStepWriteFailed;
}

int Driver::RunCategory(uint32_t mask, int step, const CollectorDef& c, bool desktop) {
    bool ran = false;
    int status = 0;
    bool tpem = run_.dialect != kPlain;
    if ((mask & c.bit) && !blocked) {
        if (!tpem) run_.group_id = 1;
        run_.ConsoleRow(c.progress_row);
        // In the TPEM dialects only the standard equipment step opens the
        // run's component; a later step whose output would otherwise stand
        // outside any component opens it here.
        if (tpem && step != 1 && !run_.component_open) ComponentStart(run_);
        status = c.Routine(desktop)(run_);
        ran = true;
        if (status == 0) run_.MifRow(kRowDone);
        if (!OutputOk()) {
            run_.ConsoleText("\n");   // the progress line ends without "done."
            return WriteFailed();
        }
        run_.ConsoleRow(kRowStepDone);
    }
    if (!run_.multi_file) return kStepOk;

    // Each numbered file holds one whole component; it stays only when its
    // step ran and wrote its data.
    if (ran && tpem && run_.component_open) ComponentEnd(run_, true);
    if (!FinishFile(ran && status == 0)) return WriteFailed();

    file_name = NextFileName(file_name);
    if (!OpenOutput()) {
        run_.ConsoleRow(kRowOpenError);
        run_.ConsoleText("\n");
        return kStepOpenFailed;
    }
    return kStepOk;
}

namespace {

// Start-up: the message table, which lives in the program file itself (the
// program path with ".EXE" when it lacks it). A launcher may start the
// program with a command line of arguments only, so that the first
// argument stands where the program path should: when that names no module,
// the table comes from the running program's own module and argv[0] counts
// as an argument (argv0_is_argument). Null when neither holds the table.
const Messages* LoadMessageTable(int argc, const char* const* argv, Host& host,
                                 bool& argv0_is_argument) {
    std::string module = argc > 0 && argv[0] ? argv[0] : "";
    if (!hvx::EndsWithNoCase(module, ".EXE")) module += ".EXE";
    const Messages* messages = host.LoadMessages(module);
    argv0_is_argument = !messages;
    // Another program's module, with a table of its own, is not ours.
    if (messages && !IsCollectTable(*messages)) messages = nullptr;
    if (!messages) messages = host.LoadOwnMessages();
    if (messages && !IsCollectTable(*messages)) messages = nullptr;
    if (!messages)
        host.Console().Write(
            Format("COLLECTD: Critical ERROR: Failed to load resource module [%s]\n", module.c_str()));
    return messages;
}

void PrintBanner(Run& run) {
    run.ConsoleRow(kRowBanner1);
    run.ConsoleRow(kRowBanner2);
    run.ConsoleText("\n\n");
}

// Binds HVXHCI, beside the alert program first, else by the search path.
// True (desktop mode) when its HHCIRequest entry point is there.
bool BindHci(Run& run, Host& host) {
    std::string library = "HVXHCI";
    if (auto dir = host.AlertAppPath()) library = *dir + "\\HVXHCI";
    bool loaded = host.LoadHci(library);
    if (!loaded && library != "HVXHCI") loaded = host.LoadHci("HVXHCI");
    if (loaded) run.hci = host.BoundHci();
    if (!run.hci) return false;
    run.ConsoleRow(kRowHciActive);
    run.ConsoleText("\n");
    return true;
}

// The usage screen of the mode on standard output; a screen that cannot be
// written out fails like any other output.
int ShowUsage(Run& run, Host& host, bool desktop) {
    Sink& out = host.Stdout();
    out.Write(UsageText(*run.messages, desktop));
    if (out.Flush()) return kExitOk;
    run.ConsoleRow(kRowWriteError);
    run.ConsoleText("\n");
    return kExitFailure;
}

// The switches' settings into the run; the category mask of the mode
// (a server collects nothing for the IDE and monitor rows: DesktopOnlyBits).
uint32_t ApplySwitches(const Switches& sw, bool desktop, Run& run) {
    run.dialect = sw.dialect;
    run.multi_file = sw.multi_file;
    run.sms20 = sw.sms20;
    return desktop ? sw.mask : sw.mask & ~DesktopOnlyBits();
}

// Without HVXHCI the data come from the agents: either service key must be
// there.
bool AgentsPresent(bool desktop, Host& host) {
    return desktop || host.KeyExists(kMgmtKey) || host.KeyExists(kHostKey);
}

// The name of the first output file: the /F name, or HALVEX0.MIF in
// multi-file mode, in the SMS directory when asked; "" for standard output.
std::string FirstOutputName(const Switches& sw, uint32_t mask, const Run& run, Host& host) {
    std::string name = run.multi_file ? "HALVEX0.MIF" : sw.file;
    if (mask & kBitSms) name = ResolveSmsPath(name, run.sms20, host);
    return name;
}

// Opens the first output, naming a single file on the console. False after
// the open error has been reported.
bool OpenFirstOutput(Driver& driver, Run& run) {
    if (!driver.file_name.empty() && !run.multi_file) {
        std::string row(run.Msg(kRowOutputFile));   // "Output file=%s\n"
        run.Console(row.c_str(), driver.file_name.c_str());
    }
    if (driver.OpenOutput()) return true;
    run.ConsoleRow(kRowOpenError);
    run.ConsoleText("\n");
    return false;
}

// The early-agent flag, from the software version table, before the first
// collector reads it. The read is kept for the software version step.
void SettleEarlyAgents(Run& run, TableRead& versions) {
    versions.status = QueryAgentTable(run, kSoftwareVersionTable, versions.table);
    if (versions.status == kStatusOk) run.early_agent = EarlyAgents(versions.table);
    run.software_versions = &versions;
}

// The ten steps in the order of the collector table, each with the
// routine of the mode; stops at the first that fails.
int RunSteps(Driver& driver, uint32_t mask, bool desktop) {
    for (int i = 0; i < kSteps; ++i) {
        int result = driver.RunCategory(mask, i + 1, kCollectors[i], desktop);
        if (result != kStepOk) return result;
    }
    return kStepOk;
}

// The end of the run: the one component of the TPEM dialects closes, the
// single file takes its name (the spare numbered file goes), standard
// output is written out.
int FinishRun(Driver& driver, Run& run, Host& host) {
    if (run.dialect != kPlain && run.component_open) ComponentEnd(run, true);
    if (!driver.OutputOk()) return driver.WriteFailed();
    if (!driver.FinishFile(!run.multi_file)) return driver.WriteFailed();
    if (!host.Stdout().Flush()) return driver.WriteFailed();
    return kStepOk;
}

}  // namespace

int RunCollect(int argc, const char* const* argv, Host& host) {
    bool argv0_is_argument = false;
    const Messages* messages = LoadMessageTable(argc, argv, host, argv0_is_argument);
    if (!messages) return kExitFailure;

    Run run;
    run.messages = messages;
    run.console = &host.Console();
    run.agents = host.Agents();
    PrintBanner(run);
    bool desktop = BindHci(run, host);

    Switches sw = ParseSwitches(argc, argv, *messages, argv0_is_argument ? 0 : 1);
    if (sw.usage) return ShowUsage(run, host, desktop);
    uint32_t mask = ApplySwitches(sw, desktop, run);
    if (!AgentsPresent(desktop, host)) {
        run.ConsoleText("\n\nNo Agents Loaded!\n");
        return kExitOk;
    }
    run.legacy_paths = !host.KeyExists(kHostKey);

    Driver driver(run, host);
    driver.file_name = FirstOutputName(sw, mask, run, host);
    if (!OpenFirstOutput(driver, run)) return kExitFailure;
    TableRead versions;
    SettleEarlyAgents(run, versions);

    if (RunSteps(driver, mask, desktop) != kStepOk) return kExitFailure;
    if (FinishRun(driver, run, host) != kStepOk) return kExitFailure;
    return driver.replace_failed ? kExitFailure : kExitOk;
}

}  // namespace collect
