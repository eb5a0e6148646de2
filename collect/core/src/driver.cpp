#include "collect/driver.h"

#include <cstring>

#include "collect/collectors.h"
#include "collect/mif.h"
#include "server/software.h"

namespace collect {

namespace {

// Service keys of the management agents.
constexpr std::string_view kMgmtKey = "SYSTEM\\CurrentControlSet\\Services\\HVXMgmt";
constexpr std::string_view kHostKey = "SYSTEM\\CurrentControlSet\\Services\\HvMgHost";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// strnicmp: compares at most n characters, stopping after a NUL.
int CompareNoCase(std::string_view a, std::string_view b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char x = i < a.size() ? Upper(a[i]) : '\0';
        char y = i < b.size() ? Upper(b[i]) : '\0';
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        if (x == '\0') return 0;
    }
    return 0;
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != Upper(prefix[i])) return false;
    return true;
}

enum class Action { SetBit, MultiFile, Sms20, Dialect1, Dialect2, Usage, File };

// The switches in the order they are tried: of two names where one begins
// with the other, the longer comes first.
struct SwitchRow {
    int row;
    Action action;
    uint32_t bit;
};
constexpr SwitchRow kSwitches[] = {
    {287, Action::Sms20, kBitSms},       // /SMS20
    {19, Action::SetBit, kBitSms},       // /SMS
    {30, Action::SetBit, kBitMonitor},   // /MON
    {20, Action::MultiFile, 0},          // /M
    {21, Action::SetBit, kBitEquipment}, // /SE
    {22, Action::SetBit, kBitStorage},   // /SS
    {23, Action::SetBit, kBitScsi},      // /SC
    {24, Action::SetBit, kBitSoftware},  // /SW
    {29, Action::Usage, 0},              // /HELP
    {25, Action::SetBit, kBitHealth},    // /H
    {296, Action::Dialect2, 0},          // /TPEM2
    {289, Action::Dialect1, 0},          // /TPEM
    {31, Action::SetBit, kBitIde},       // /IDE
    {27, Action::SetBit, kBitDriveArray},// /I
    {28, Action::Usage, 0},              // /?
    {254, Action::SetBit, kBitRemoteBoard}, // /RB
    {286, Action::SetBit, kBitCluster},  // /CLUS
    {32, Action::File, 0},               // /F
};

constexpr int kServerUsage[] = {53, 54, 56, 288, 57, 58, 59, 60, 61, 62, 64, 65, 68};
constexpr int kDesktopUsage[] = {53, 55, 56, 288, 57, 58, 60, 66, 67, 65, 68};

constexpr Step kServerSteps[kSteps] = {
    {kBitEquipment, 10, CollectServerEquipment},
    {kBitIde, 17, ReportNotAvailable},
    {kBitMonitor, 18, ReportNotAvailable},
    {kBitHealth, 11, CollectHealth},
    {kBitDriveArray, 12, CollectDriveArray},
    {kBitStorage, 14, CollectStorageSystems},
    {kBitScsi, 15, CollectServerScsi},
    {kBitSoftware, 16, CollectSoftwareVersions},
    {kBitRemoteBoard, 253, CollectRemoteBoard},
    {kBitCluster, 276, CollectCluster},
};

constexpr Step kDesktopSteps[kSteps] = {
    {kBitEquipment, 10, CollectDesktopEquipment},
    {kBitIde, 17, CollectIde},
    {kBitMonitor, 18, CollectMonitor},
    {kBitHealth, 11, ReportNotAvailable},
    {kBitDriveArray, 12, ReportNotAvailable},
    {kBitStorage, 14, ReportNotAvailable},
    {kBitScsi, 15, CollectDesktopScsi},
    {kBitSoftware, 16, ReportNotAvailable},
    {kBitRemoteBoard, 253, ReportNotAvailable},
    {kBitCluster, 276, ReportNotAvailable},
};

}  // namespace

Switches ParseSwitches(int argc, const char* const* argv, const Messages& messages) {
    Switches sw;
    if (argc <= 1) {
        sw.mask = kMaskDefault;
        return sw;
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        const SwitchRow* hit = nullptr;
        for (const SwitchRow& s : kSwitches) {
            if (BeginsWithNoCase(arg, messages.Row(s.row))) {
                hit = &s;
                break;
            }
        }
        if (!hit) continue;   // an argument that matches nothing is ignored
        switch (hit->action) {
        case Action::SetBit: sw.mask |= hit->bit; break;
        case Action::Sms20: sw.sms20 = true; sw.mask |= hit->bit; break;
        case Action::MultiFile: sw.multiFile = true; break;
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
    if (desktop) {
        for (int row : kDesktopUsage) text += messages.Row(row);
    } else {
        for (int row : kServerUsage) text += messages.Row(row);
    }
    return text;
}

const Step* StepTable(bool desktop) { return desktop ? kDesktopSteps : kServerSteps; }

std::string ResolveSmsPath(const std::string& name, bool sms20, Platform& platform) {
    if (sms20) {
        std::string windir = platform.Env("windir").value_or("");
        return windir + "\\MS\\SMS\\NOIDMIFS\\" + name;
    }
    std::string ini = "C:\\SMS.INI";
    if (platform.Env("OS")) ini = platform.Env("SystemDrive").value_or("") + "\\SMS.INI";
    std::string dir = platform.ProfileString("SMS", "MachineISVMIFPath", "C:\\MS\\SMS\\NOIDMIFS", ini, 256);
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

bool EarlyAgents(const RecordTable& versions) {
    for (uint32_t i = 0; i < versions.count; ++i)
        if (IsEarlyAgentRecord(versions.Record(i))) return true;
    return false;
}

int Driver::RunCategory(uint32_t mask, int step, const Step& s) {
    bool ran = false;
    int status = 0;
    bool tpem = run_.dialect != kPlain;
    if (mask & s.bit) {
        if (!tpem) run_.groupId = 1;
        run_.ConsoleRow(s.progressRow);
        // In the TPEM dialects only the standard equipment step opens the
        // run's component; a later step whose output would otherwise stand
        // outside any component opens it here.
        if (tpem && step != 1 && !run_.componentOpen) ComponentStart(run_);
        status = s.collector(run_);
        ran = true;
        if (status == 0) run_.MifRow(kRowDone);
        run_.ConsoleRow(kRowStepDone);
    } else if (run_.multiFile) {
        if (fileOpen) platform_.CloseOutput();
        fileOpen = false;
        platform_.RemoveFile(fileName);
    }
    if (!run_.multiFile) return 0;

    // Each numbered file holds one whole component.
    if (tpem && run_.componentOpen && fileOpen) ComponentEnd(run_, true);
    if (fileOpen) platform_.CloseOutput();
    fileOpen = false;
    if (ran && status != 0) platform_.RemoveFile(fileName);

    fileName = NextFileName(fileName);
    if (fileName.size() > kMaxFileName || !platform_.OpenOutput(fileName)) {
        run_.mif = nullptr;
        run_.ConsoleRow(kRowOpenError);
        run_.ConsoleText("\n");
        return 2;
    }
    fileOpen = true;
    run_.mif = &platform_.Output();
    return 0;
}

int RunCollect(int argc, const char* const* argv, Platform& platform) {
    Sink& console = platform.Console();

    // 1. The message table lives in the program file itself.
    std::string module = argc > 0 && argv[0] ? argv[0] : "";
    if (module.size() < 4 || CompareNoCase(module.substr(module.size() - 4), ".EXE", 4) != 0)
        module += ".EXE";
    const Messages* messages = platform.LoadMessages(module);
    if (!messages) {
        console.Write(Format("COLLECTD: Critical ERROR: Failed to load resource module [%s]\n",
                             module.c_str()));
        return 1;
    }

    Run run;
    run.messages = messages;
    run.console = &console;
    run.agents = platform.Agents();
    bool desktop = false;

    // 4. Banner.
    run.ConsoleRow(kRowBanner1);
    run.ConsoleRow(kRowBanner2);
    run.ConsoleText("\n\n");

    // 5. HVXHCI: beside the alert program, else by the search path.
    std::string library = "HVXHCI";
    if (auto dir = platform.AlertAppPath()) library = *dir + "\\HVXHCI";
    bool loaded = platform.LoadHci(library);
    if (!loaded && library != "HVXHCI") loaded = platform.LoadHci("HVXHCI");
    if (loaded) run.hci = platform.BoundHci();
    if (run.hci) {
        desktop = true;
        run.ConsoleRow(kRowHciActive);
        run.ConsoleText("\n");
    }

    // 6. Switches.
    Switches sw = ParseSwitches(argc, argv, *messages);
    if (sw.usage) {
        platform.Stdout().Write(UsageText(*messages, desktop));
        return 0;
    }
    uint32_t mask = sw.mask;
    run.dialect = sw.dialect;
    run.multiFile = sw.multiFile;
    run.sms20 = sw.sms20;
    if (!desktop) mask &= ~(kBitIde | kBitMonitor);

    // 7. Agent check.
    if (!desktop && !platform.KeyOpens(kMgmtKey) && !platform.KeyOpens(kHostKey)) {
        run.ConsoleText("\n\nNo Agents Loaded!\n");
        return 0;
    }

    Driver driver(run, platform);
    driver.fileName = sw.file;
    if (run.multiFile) driver.fileName = "HALVEX0.MIF";
    run.olderAgent = !platform.KeyOpens(kHostKey);
    if (mask & kBitSms) driver.fileName = ResolveSmsPath(driver.fileName, run.sms20, platform);

    // 11. The output.
    if (!driver.fileName.empty()) {
        if (!run.multiFile) {
            std::string row(run.Msg(kRowOutputFile));   // "Output file=%s\n"
            run.Console(row.c_str(), driver.fileName.c_str());
        }
        if (driver.fileName.size() > kMaxFileName || !platform.OpenOutput(driver.fileName)) {
            run.ConsoleRow(kRowOpenError);
            run.ConsoleText("\n");
            return 1;
        }
        driver.fileOpen = true;
        run.mif = &platform.Output();
    } else {
        run.mif = &platform.Stdout();
    }

    // 12. Early agents.
    {
        RecordTable versions;
        if (QueryAgentTable(run, kSoftwareVersionTable, versions) == kStatusOk)
            run.earlyAgent = EarlyAgents(versions);
    }

    // 13. The ten steps.
    const Step* steps = StepTable(desktop);
    for (int i = 0; i < kSteps; ++i)
        if (driver.RunCategory(mask, i + 1, steps[i]) != 0) return 1;

    // 14. The one component of the TPEM dialects ends here.
    if (run.dialect != kPlain && run.componentOpen) ComponentEnd(run, true);

    // 15. Close; the spare numbered file goes.
    if (driver.fileOpen) platform.CloseOutput();
    if (run.multiFile) platform.RemoveFile(driver.fileName);
    return 0;
}

}  // namespace collect
