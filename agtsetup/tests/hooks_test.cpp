// The install and uninstall hooks of the shipped agtsetup.dll on a staged
// machine: every component they remove is put in place (services, keys,
// values, files, folders, running processes, a file in use), with decoys
// beside each; the test checks what is gone, what is kept, what is
// scheduled for the restart, and that a second run changes nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <set>

#include "cleanup_stage.h"
#include "eracheck.h"

namespace {

using stage::IsNt;

// Which hook runs remove an item.
enum : unsigned {
    kInst = 1,      // InstInitialize(0, 1): settings and DMI removed
    kInstKeep = 2,  // InstInitialize(1, 0): settings and DMI kept
    kUninst = 4,    // UninstInitialize, then UninstUnInitialize
    kAll = kInst | kInstKeep | kUninst,
    kInstBoth = kInst | kInstKeep,
    kDmi = kInst | kUninst,
};
enum : unsigned { kNt = 1, k9x = 2, kBoth = 3 };

const HKEY HKLM = HKEY_LOCAL_MACHINE;
const std::string kTest = "C:\\HvxHookTest";
const std::string kCv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string kSvc = "SYSTEM\\CurrentControlSet\\Services";
const std::string kRunSvc = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
const std::string kShared = kCv + "\\SharedDLLs";
const std::string kEnv = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const std::string kOptional = kCv + "\\Setup\\OptionalComponents";
const std::string kShellFolders = ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct FileItem { std::string path; unsigned plat; unsigned gone; bool inTree; };
struct KeyItem { HKEY root; std::string path; unsigned plat; unsigned gone; };
struct ValueItem { HKEY root; std::string key; std::string name; unsigned plat; unsigned gone; };

std::string ProgramFiles() {
    return stage::GetString(HKLM, kCv, "ProgramFilesDir").value_or("C:\\Program Files");
}
std::string StartMenuPrograms() {
    return stage::GetString(HKEY_USERS, kShellFolders, "Programs").value_or(kTest + "\\Programs");
}

// The staged machine: one row per item, with the hooks that remove it.
struct Machine {
    std::vector<FileItem> files;
    std::vector<KeyItem> keys;
    std::vector<ValueItem> values;
    std::vector<std::string> services;   // NT services staged
    std::vector<std::string> folders;    // folders to clean up afterwards

    // inTree: the file goes with its folder, so a sibling would go too.
    void File(const std::string& p, unsigned plat, unsigned gone, bool inTree = false) {
        files.push_back({p, plat, gone, inTree});
    }
    void Key(HKEY r, const std::string& p, unsigned plat, unsigned gone) { keys.push_back({r, p, plat, gone}); }
    void Val(HKEY r, const std::string& k, const std::string& n, unsigned plat, unsigned gone) {
        values.push_back({r, k, n, plat, gone});
    }

    Machine() {
        std::string win = stage::WinDir(), sys = stage::SysDir(), pf = ProgramFiles();
        // The agent files, written out as the system lays them out: the
        // platform and the hooks that delete each. Those below IBM SVA's
        // DMIPATH go with its folder.
        const std::string sva = kTest + "\\NetView\\SVA\\DMI";
        struct Staged { std::string path; unsigned plat; unsigned gone; } agentFiles[] = {
            // web unit DLL
            {win + "\\HVXWEBU.DLL", kBoth, kAll},
            // old agent DLLs
            {sys + "\\HVXHCI.DLL", kBoth, kInstBoth},
            {sys + "\\HVXDSRC.DLL", kBoth, kInstBoth},
            {sys + "\\HVXRWTCH.DLL", kBoth, kInstBoth},
            {sys + "\\HVXPCARD.DLL", kBoth, kInstBoth},
            {win + "\\HVXI2C.DLL", kBoth, kInstBoth},
            // old agent programs
            {sys + "\\HVXALERT.EXE", kNt, kInstBoth},
            {sys + "\\HVXTRAP.EXE", kNt, kInstBoth},
            {sys + "\\COLLECT.EXE", kNt, kInstBoth},
            {sys + "\\HVXAGENT.DLL", kNt, kInstBoth},
            {sys + "\\HVXAGINI.DLL", kNt, kInstBoth},
            {win + "\\HVXALERT.EXE", k9x, kInstBoth},
            {win + "\\HVXTRAP.EXE", k9x, kInstBoth},
            {win + "\\HVXAGENT.DLL", k9x, kInstBoth},
            {win + "\\HVXAGINI.DLL", k9x, kInstBoth},
            // instrumentation of the Pervue agents
            {sys + "\\MONCI.DLL", kBoth, kAll},
            {sys + "\\HVXCI.DLL", kBoth, kAll},
            // their DMI programs
            {sys + "\\HVXDMI.EXE", kNt, kInstBoth},
            {sys + "\\HVXDMIEV.DLL", kNt, kInstBoth},
            {win + "\\HVXDMI.EXE", k9x, kInstBoth},
            {win + "\\HVXDMIEV.DLL", k9x, kInstBoth},
            // Intel DMI client
            {sys + "\\DMIAPI32.DLL", kBoth, kInstBoth},
            {sys + "\\WCDMI.DLL", kBoth, kInstBoth},
            {sys + "\\WCDMICE.DLL", kBoth, kInstBoth},
            {sys + "\\WDMIUTIL.DLL", kBoth, kInstBoth},
            // BIOS service
            {win + "\\SYSTEM\\HVXBIOSS.EXE", kNt, kInstBoth},
            {sys + "\\HVXBIOS.DLL", kNt, kInstBoth},
            {sys + "\\HVXBIOS.SYS", kNt, kInstBoth},
            {sys + "\\HVXBIOS.DLL", k9x, kInstBoth},
            {sys + "\\HVXBIOS.VXD", k9x, kInstBoth},
            {sys + "\\HVXBIOS.386", k9x, kInstBoth},
            {win + "\\HVXBIOSW.EXE", k9x, kInstBoth},
            // ECC help index
            {win + "\\HELP\\NEXMGMT.GID", kBoth, kAll},
            // hardware component manager
            {win + "\\Help\\NEXMGMT.HLP", kBoth, kInstBoth},
            {win + "\\Help\\NEXMGMT.CNT", kBoth, kInstBoth},
            {win + "\\Help\\NEXMGMT.GID", kBoth, kInstBoth},
            {win + "\\Help\\NEXMGMT.FTS", kBoth, kInstBoth},
            {win + "\\SYSTEM\\HVXHCM.DLL", kBoth, kInstBoth},
            {win + "\\HVXHCM.EXE", kBoth, kInstBoth},
            // its DLL in system32
            {win + "\\system32\\HVXHCM.DLL", kBoth, kInstBoth},
            // IBM SVA below DMIPATH
            {sva + "\\BROWSER.HLP", kBoth, kDmi},
            {sva + "\\BROWSER.EXE", kBoth, kDmi},
            {sva + "\\DMISL.EXE", kBoth, kDmi},
            {sva + "\\MIFCHECK.EXE", kBoth, kDmi},
            {sva + "\\DMIINST.EXE", kBoth, kDmi},
            {sva + "\\SVADMI.EXE", kBoth, kDmi},
            {sva + "\\db\\MIF.DB", kBoth, kDmi},
            {sva + "\\db\\MIF.IDX", kBoth, kDmi},
            {sva + "\\db\\SVA.DB", kBoth, kDmi},
            {sva + "\\db\\SVA.IDX", kBoth, kDmi},
            {sva + "\\mifs\\SVA.MIF", kBoth, kDmi},
            {sva + "\\mifs\\SVABIOS.MIF", kBoth, kDmi},
            {sva + "\\mifs\\SVASYS.MIF", kBoth, kDmi},
            {sva + "\\mifs\\SVAEVT.MIF", kBoth, kDmi},
            {sva + "\\backup\\MIF.DB", kBoth, kDmi},
            {sva + "\\backup\\MIF.IDX", kBoth, kDmi},
            {sva + "\\backup\\SVA.MIF", kBoth, kDmi},
            {sva + "\\backup\\SVASYS.MIF", kBoth, kDmi},
            // IBM SVA in the system directory
            {sys + "\\SVASL32.DLL", kBoth, kDmi},
            {sys + "\\SVAAPI32.DLL", kBoth, kDmi},
            {sys + "\\SVAMI32.DLL", kBoth, kDmi},
            {sys + "\\SVACI32.DLL", kBoth, kDmi},
            {sys + "\\SVAEVT32.DLL", kBoth, kDmi},
            {sys + "\\SVADB32.DLL", kBoth, kDmi},
            {sys + "\\SVAMIF32.DLL", kBoth, kDmi},
            {sys + "\\SVAIDX32.DLL", kBoth, kDmi},
            {sys + "\\SVABIOS.DLL", kBoth, kDmi},
            {sys + "\\SVASYS.DLL", kBoth, kDmi},
            {sys + "\\SVAUTIL.DLL", kBoth, kDmi},
            {sys + "\\SVAMSG.DLL", kBoth, kDmi},
            {sys + "\\MONCI.DLL", kBoth, kDmi},
            // desk management INF
            {win + "\\INF\\HVXDMI.INF", kBoth, kDmi},
            {win + "\\INF\\HVXDMI.REG", kBoth, kDmi},
        };
        for (const Staged& f : agentFiles) File(f.path, f.plat, f.gone, f.path.rfind(sva, 0) == 0);
        // The DMI program of the service provider goes on uninstall too.
        File(sys + "\\HVXDMI.EXE", kNt, kAll);
        File(win + "\\HVXDMI.EXE", k9x, kAll);
        File(win + "\\AGTSETUP.DLL", kBoth, kInstBoth);

        // Older agents' program folders.
        for (const char* sub : {"Halvex Management Agents for Windows ", "Pervue Agents for Windows "}) {
            File(pf + "\\Halvex\\" + sub + "NT\\agent.exe", kNt, kInstBoth, true);
            File(pf + "\\Halvex\\" + sub + "95\\agent.exe", k9x, kInstBoth, true);
        }
        folders.push_back(pf + "\\Halvex");

        // Web agents: service keys naming their folders.
        File(kTest + "\\Web\\hvxwebm.exe", kBoth, kAll, true);
        File(kTest + "\\Web\\WebAgent\\cache\\page.htm", kBoth, kAll, true);
        File(kTest + "\\Web\\WebAgent\\Temp\\t.tmp", kBoth, kAll, true);
        File(kTest + "\\WebDmi\\hvxwebd.exe", kBoth, kAll, true);
        File(kTest + "\\WebDmi\\DmiAgent\\cache\\page.htm", kBoth, kAll, true);
        Key(HKLM, kSvc + "\\hvxWebMgmt", kBoth, kAll);
        Key(HKLM, kSvc + "\\hvxWebDmi\\Parameters\\Sub", kBoth, kAll);
        Key(HKLM, kSvc + "\\hvxWebDmi", kBoth, kAll);
        Key(HKLM, "SOFTWARE\\Halvex\\hvxWebMgmt", kBoth, kAll);
        Key(HKLM, "SOFTWARE\\Halvex\\Halvex Pervue Management Web Agents", kBoth, kAll);
        Key(HKLM, kCv + "\\Uninstall\\hvxWebMgmt", kBoth, kAll);
        Val(HKLM, kRunSvc, "hvxWebMgmt", k9x, kAll);
        Val(HKLM, kRunSvc, "hvxWebDmi", k9x, kAll);
        Key(HKLM, "SOFTWARE\\Halvex\\HvxDMIWebMgmt", kBoth, kAll);
        Key(HKLM, "SOFTWARE\\Halvex\\hvxSNMPWebMgmt", kBoth, kInstBoth);
        Key(HKLM, "SOFTWARE\\Halvex\\Halvex Web SnapIn\\HvxDMIWebMgmt", kBoth, kAll);
        Key(HKLM, "SOFTWARE\\Halvex\\Halvex Web SnapIn\\hvxSNMPWebMgmt", kBoth, kAll);
        Key(HKLM, "SOFTWARE\\Halvex\\Halvex Web SnapIn", kBoth, kAll);

        // Alerter settings and its subkeys.
        Key(HKLM, "SOFTWARE\\Halvex\\HVXALERT\\Sub1\\Deep", kBoth, kInstBoth);
        Key(HKLM, "SOFTWARE\\Halvex\\HVXALERT\\Sub2", kBoth, kInstBoth);
        Key(HKLM, "SOFTWARE\\Halvex\\HVXALERT", kBoth, 0);
        for (const char* v : {"EccAlertUserMsg", "ECCMemoryAlertMsg", "ECCPollErrNumThreshhold", "TimeThreshold",
                              "ECCMemoryPollFreq"})
            Val(HKLM, kSvc + "\\HVXALERT", v, kBoth, kAll);
        // The alerter's key goes with the settings; on NT its dependencies
        // go in any case.
        for (const char* v : {"DependOnGroup", "DependOnService"}) {
            Val(HKLM, kSvc + "\\HVXALERT", v, kBoth, kInst | kUninst);
            Val(HKLM, kSvc + "\\HVXALERT", v, kNt, kAll);
        }
        Val(HKLM, kSvc + "\\HVXALERT", "Other", kBoth, kInst | kUninst);
        Key(HKLM, kSvc + "\\HVXALERT", kBoth, kInst | kUninst);
        Key(HKLM, kSvc + "\\eventlog\\system\\HVXALERT", kBoth, kUninst);
        Key(HKLM, kCv + "\\App Paths\\HvxAlert.exe", kBoth, kUninst);
        Val(HKLM, kRunSvc, "HvxAlert", kBoth, kInst | kUninst);
        Key(HKLM, "SOFTWARE\\Halvex\\Desktop Management\\DMI\\Settings", kBoth, kInst | kUninst);
        Key(HKLM, "SOFTWARE\\Halvex\\Desktop Management", kBoth, kInst | kUninst);

        // PVM agent.
        Key(HKLM, "SOFTWARE\\HALVEX\\PVMAgent", kBoth, kAll);
        Val(HKLM, kSvc + "\\SNMP\\Parameters\\ExtensionAgents", "PVMAGENT", kBoth, kAll);
        const std::string net = kSvc + "\\Class\\NetService";
        Key(HKLM, net + "\\0000", k9x, kAll);
        Key(HKLM, net + "\\0001", k9x, kAll);
        Key(HKLM, net + "\\0002", kBoth, 0);
        Key(HKLM, "Enum\\Network\\HVXPVMA\\0000", k9x, kAll);
        Val(HKLM, "Enum\\Network\\MSTCP\\0000\\Bindings", "HVXPVMA\\0000", k9x, kAll);
        Val(HKLM, "Enum\\Network\\MSTCP\\0000\\Bindings", "HVXPVMA\\0001", k9x, kAll);

        // Int 15 VxD, shared counts, run entries, BIOS service.
        Key(HKLM, "System\\CurrentControlSet\\Services\\VxD\\HVXINT15", k9x, kInstBoth);
        // Their SharedDLLs counts (the files stay): the platform of each.
        struct Count { std::string path; unsigned plat; } counts[] = {
            {win + "\\HVXALERT.EXE", k9x},
            {win + "\\HVXAGENT.DLL", k9x},
            {win + "\\HVXAGINI.DLL", k9x},
            {sys + "\\HVXALERT.EXE", kNt},
            {sys + "\\HVXTRAP.EXE", kNt},
            {sys + "\\COLLECT.EXE", kNt},
            {sys + "\\HVXAGENT.DLL", kNt},
            {sys + "\\HVXAGINI.DLL", kNt},
            {sys + "\\HVXHCI.DLL", kBoth},
            {sys + "\\HVXDSRC.DLL", kBoth},
            {sys + "\\HVXRWTCH.DLL", kBoth},
            {sys + "\\HVXPCARD.DLL", kBoth},
            {sys + "\\HVXCI.DLL", kBoth},
            {sys + "\\IOSUBSYS\\HVXIDE.VXD", kBoth},
            {sys + "\\IOSUBSYS\\HVXSCSI.VXD", kBoth},
            {sys + "\\IOSUBSYS\\HVXDFP.VXD", kBoth},
        };
        for (const Count& c : counts) Val(HKLM, kShared, c.path, c.plat, kInstBoth);
        Val(HKLM, kCv + "\\RUN", "RightsWatch", kBoth, kInstBoth);

        // Hardware component manager and WinRT.
        Key(HKLM, "SOFTWARE\\HALVEX\\HVXHCM.DLL\\1.00\\CPUThermalPollFreq", kBoth, kInstBoth);
        Key(HKLM, "SOFTWARE\\HALVEX\\HVXHCM.DLL\\1.00\\IDEDFPPollFreq", kBoth, kInstBoth);
        Key(HKLM, "SOFTWARE\\HALVEX\\HVXHCM.DLL", kBoth, kInstBoth);
        Val(HKLM, kRunSvc, "HalvexHwCompManager", kBoth, kInstBoth);
        Val(HKLM, kRunSvc, "HalvexAlerter", kBoth, kInstBoth);
        Key(HKLM, "SOFTWARE\\Halvex\\HVXISA.DLL", kBoth, kInstBoth);
        Key(HKLM, kSvc + "\\WinRT\\WinRTdev5\\PARAMETERS\\SECTION0", kBoth, kInstBoth);
        Key(HKLM, kSvc + "\\WinRT\\WinRTdev6\\PARAMETERS\\SECTION1", kBoth, kInstBoth);
        Key(HKLM, kSvc + "\\WinRT", kBoth, kInstBoth);
        Key(HKLM, kSvc + "\\EventLog\\System\\WinRT", kBoth, kInstBoth);
        File(win + "\\SYSTEM32\\DRIVERS\\WINRT.SYS", kBoth, kInstBoth);
        Val(HKLM, kShared, win + "\\SYSTEM32\\DRIVERS\\WINRT.SYS", kBoth, kInstBoth);

        // Uninstall script of the older management product.
        File(kTest + "\\Uninst\\DeIsL1.isu", kBoth, kInstBoth);
        Key(HKLM, kCv + "\\Uninstall\\NexMgmt", kBoth, 0);

        // Intel DMI service provider, its browser and the DMI instrumentation.
        File(kTest + "\\DmiRoot\\bin\\win32sl.exe", kBoth, kDmi, true);
        File(kTest + "\\DmiRoot\\Win32\\iDmiEx\\DmiTree.ocx", kBoth, kDmi, true);
        File("C:\\DMI\\old.mif", kBoth, kDmi, true);
        Key(HKLM, kCv + "\\App Paths\\Win32Sl.exe", kBoth, kDmi);
        Key(HKLM, kCv + "\\App Paths\\idmi.exe", kBoth, kDmi);
        Key(HKLM, kCv + "\\Uninstall\\INTEL DMISP2.0 with KORVEL DMI Instrumentation", kBoth, kDmi);
        Key(HKLM, kCv + "\\Uninstall\\Intel DMI 2.0 SP SDK v1.10", kBoth, kDmi);
        Key(HKLM, kRunSvc + "\\DMISP", k9x, kDmi);
        for (const char* v : {"WIN32SL", "HVXDMI", "DMIINST"}) Val(HKLM, kRunSvc, v, k9x, kDmi);
        Val(HKLM, kRunSvc, "ReadBios", kBoth, kDmi);
        for (const char* k : {"SOFTWARE\\INTEL\\DMI Explorer", "SOFTWARE\\INTEL\\dmi 2.0 sdk",
                              "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\ntslservice",
                              "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\win32slservice",
                              "SYSTEM\\CurrentControlSet\\Services\\DmiEvent"})
            Key(HKLM, k, kBoth, kDmi);
        File(StartMenuPrograms() + "\\Intel DMI 2.0 SP SDK v1.10\\Browser.lnk", kBoth, kDmi, true);
        Key(HKLM, kOptional + "\\HvxDeskMgmt", kBoth, kDmi);
        Key(HKLM, "DesktopManagement\\Sub", kBoth, kDmi);

        // IBM SVA.
        File(kTest + "\\NetView\\SVA\\other.txt", kBoth, kDmi, true);
        Key(HKLM, "SOFTWARE\\IBM\\SVA", kBoth, kDmi);

        // NT: the DMI folder in the system path and the client driver.
        Val(HKLM, kEnv, "WIN32DMIPATH", kNt, kUninst);
        Key(HKLM, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\Clntmgmt", kNt, kUninst);

        // Decoys: a sibling of every file, and keys and values beside the
        // removed ones; no hook may touch them.
        std::vector<FileItem> decoys;
        for (const FileItem& f : files) {
            if (f.inTree) continue;
            size_t cut = f.path.rfind('\\');
            decoys.push_back({f.path.substr(0, cut) + "\\KEEP_" + f.path.substr(cut + 1), kBoth, 0, false});
        }
        files.insert(files.end(), decoys.begin(), decoys.end());
        File(kTest + "\\WebKeep\\keep.txt", kBoth, 0);
        File(kTest + "\\DmiRootKeep\\bin\\keep.exe", kBoth, 0);
        File(kTest + "\\NetView\\keep.txt", kBoth, 0);
        File(kTest + "\\NetView\\SVAKEEP\\keep.txt", kBoth, 0);
        File(pf + "\\Halvex\\Keep\\keep.txt", kBoth, 0);
        File(StartMenuPrograms() + "\\HvxKeep\\keep.lnk", kBoth, 0);
        File("C:\\DMIKEEP\\keep.txt", kBoth, 0);
        Key(HKLM, "SOFTWARE\\Halvex\\Keep", kBoth, 0);
        Key(HKLM, "SOFTWARE\\IBM\\Keep", kBoth, 0);
        Key(HKLM, "SOFTWARE\\INTEL\\Keep", kBoth, 0);
        Key(HKLM, kSvc + "\\hvxWebKeep", kBoth, 0);
        Key(HKLM, kCv + "\\App Paths\\HvxKeep.exe", kBoth, 0);
        Val(HKLM, kRunSvc, "KeepMe", kBoth, 0);
        Val(HKLM, kCv + "\\RUN", "KeepMe", kBoth, 0);
        Val(HKLM, kShared, "C:\\KEEP\\KEEP.DLL", kBoth, 0);
        Val(HKLM, kSvc + "\\SNMP\\Parameters\\ExtensionAgents", "KEEPAGENT", kBoth, 0);
        Val(HKLM, "Enum\\Network\\MSTCP\\0000\\Bindings", "NETBEUI\\0000", kBoth, 0);

        folders.insert(folders.end(), {kTest, "C:\\DMI", "C:\\DMIKEEP", StartMenuPrograms() + "\\HvxKeep",
                                       StartMenuPrograms() + "\\Intel DMI 2.0 SP SDK v1.10"});
        // (not HvxAlert: its service key is the alerter key staged above)
        services = {"HvxWebMgmt", "HvxBios", "DMISL", "ClntMgmt.Sys"};
    }
};

class Hooks : public ::testing::Test {
protected:
    void SetUp() override {
        nt_ = IsNt();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        log_ = std::string(temp) + "agtsetup-ran.log";
        savedPath_ = stage::GetValue(HKLM, kEnv, "Path");
        savedAutoexec_ = stage::ReadFile("c:\\Autoexec.bat");
        hadAutoexec_ = stage::Exists("c:\\Autoexec.bat");
        savedWininit_ = stage::ReadFile(stage::WinDir() + "\\wininit.ini");
        hadWininit_ = stage::Exists(stage::WinDir() + "\\wininit.ini");
        savedPending_ = stage::GetValue(HKLM, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                        "PendingFileRenameOperations");
        std::vector<std::string> halvex;
        stage::DumpKey(HKLM, "SOFTWARE\\Halvex", halvex);
        ASSERT_TRUE(halvex.empty()) << "SOFTWARE\\Halvex left by another test";
        Clean();
    }
    void TearDown() override {
        Clean();
        stage::RestoreValue(HKLM, kEnv, "Path", savedPath_);
        stage::RestoreValue(HKLM, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", "PendingFileRenameOperations",
                            savedPending_);
        DeleteFileA("c:\\Autoexec.bat");
        DeleteFileA("c:\\Autoexec.bak");
        if (hadAutoexec_) stage::MakeFile("c:\\Autoexec.bat", savedAutoexec_);
        std::string wininit = stage::WinDir() + "\\wininit.ini";
        DeleteFileA(wininit.c_str());
        if (hadWininit_) stage::MakeFile(wininit, savedWininit_);
    }

    bool Applies(unsigned plat) const { return plat & (nt_ ? kNt : k9x); }

    void Stage() {
        for (const std::string& s : m_.services) {
            if (nt_) {
                ASSERT_TRUE(stage::MakeService(s, kTest + "\\svc\\" + s + ".exe")) << s;
            }
        }
        for (const FileItem& f : m_.files) stage::MakeFile(f.path);
        for (const KeyItem& k : m_.keys) stage::MakeKey(k.root, k.path);
        for (const ValueItem& v : m_.values) {
            if (v.key == kShared)
                stage::SetDword(v.root, v.key, v.name.c_str(), 1);
            else
                stage::SetString(v.root, v.key, v.name.c_str(), "x");
        }
        // Values the steps read.
        stage::SetString(HKLM, kSvc + "\\hvxWebMgmt", "ImagePath", kTest + "\\Web\\hvxwebm.exe", REG_EXPAND_SZ);
        stage::SetString(HKLM, kSvc + "\\hvxWebDmi", "ImagePath", "\"" + kTest + "\\WebDmi\\hvxwebd.exe\" -s");
        const std::string net = kSvc + "\\Class\\NetService";
        stage::SetString(HKLM, net + "\\0000\\Ndi", "DeviceID", "HVXPVMA");
        stage::SetString(HKLM, net + "\\0001\\Ndi", "DeviceID", "HVXPVMA");
        stage::SetString(HKLM, net + "\\0002\\Ndi", "DeviceID", "OTHER");
        stage::SetDword(HKLM, "SOFTWARE\\Halvex\\HVXISA.DLL\\1.00", "WinRTBase", 5);
        stage::SetString(HKLM, kCv + "\\Uninstall\\NexMgmt", "UninstallString",
                         "C:\\WINDOWS\\IsUninst.exe -f\"" + kTest + "\\Uninst\\DeIsL1.isu\"");
        stage::SetString(HKLM, kCv + "\\App Paths\\Win32Sl.exe", "Path", kTest + "\\DmiRoot\\bin");
        stage::SetString(HKLM, kCv + "\\App Paths\\Win32Sl.exe", "", kTest + "\\DmiRoot\\bin\\win32sl.exe");
        stage::SetString(HKLM, kOptional + "\\HvxDeskMgmt", "Installed", "1");
        stage::SetString(HKLM, kOptional + "\\DeskMgmt", "INF", "deskmgmt.inf");
        stage::SetString(HKLM, kOptional + "\\DeskMgmt", "Installed", "1");
        stage::SetString(HKLM, "SOFTWARE\\IBM\\SVA\\Parameters", "DMIPATH", kTest + "\\NetView\\SVA\\DMI\\");
        stage::SetString(HKLM, "SOFTWARE\\IBM\\SVA\\Parameters", "NETVIEW_PATH", kTest + "\\NetView");
        stage::SetString(HKLM, kEnv, "WIN32DMIPATH", "C:\\DMI\\");
        stage::SetString(HKLM, kEnv, "Path", "%SystemRoot%\\system32;C:\\DMI;%SystemRoot%", REG_EXPAND_SZ);
        char shortRoot[MAX_PATH];
        DWORD n = GetShortPathNameA((kTest + "\\DmiRoot").c_str(), shortRoot, sizeof shortRoot);
        shortRoot_.assign(shortRoot, n);
        stage::MakeFile("c:\\Autoexec.bat", kAutoexec);
        DeleteFileA("c:\\Autoexec.bak");
        DeleteFileA((stage::WinDir() + "\\wininit.ini").c_str());
        // A read-only file is deleted at once; a DLL in use is renamed.
        SetFileAttributesA((stage::SysDir() + "\\HVXDSRC.DLL").c_str(), FILE_ATTRIBUTE_READONLY);
        std::string locked = stage::SysDir() + "\\HVXHCI.DLL";
        CopyFileA((stage::SysDir() + "\\version.dll").c_str(), locked.c_str(), FALSE);
        lockedModule_ = LoadLibraryA(locked.c_str());
        ASSERT_NE(lockedModule_, nullptr);
        // Programs the hooks end or run: the hardware component manager and,
        // on Windows 95/98, SNMP and the service layer; the closers that
        // "SNMP.EXE -CLOSE" and the setup engine find beside this program.
        hcm_ = stage::StartSleeper(kTest + "\\proc\\HVXHCM.EXE");
        snmp_ = stage::StartSleeper(kTest + "\\proc\\SNMP.EXE");
        dmisl_ = stage::StartSleeper(kTest + "\\proc\\DMISLAPP.EXE");
        ASSERT_TRUE(hcm_ && snmp_ && dmisl_);
        // The partners the hooks tell to close through named events: the
        // rights-watch program, and on Windows 95/98 the two web agents.
        StartPartner("RIGHTSGUARD_CLOSE_EVENT", "auto");
        if (!nt_) {
            StartPartner("HvxWebMgmt", "manual");
            StartPartner("HvxWebDMI", "manual");
        }
        for (const char* closer : {"SNMP.EXE", "Hvxalert.exe", "Rundll.exe"})
            CopyFileA((stage::ExeDir() + "\\agtsetup_sleeper.exe").c_str(), (stage::ExeDir() + "\\" + closer).c_str(),
                      FALSE);
        DeleteFileA(log_.c_str());
    }

    // Starts the partner stand-in on its event and waits until it waits
    // (on a ready event of its own: none left over from another start).
    void StartPartner(const char* event, const char* kind) {
        static int starts = 0;
        const std::string ready = "HVX_TEST_PARTNER_READY_" + std::to_string(++starts);
        HANDLE up = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
        ASSERT_NE(up, nullptr);
        std::string exe = stage::ExeDir() + "\\hvxpartner.exe";
        std::string line = "\"" + exe + "\" " + event + " " + kind + " " + ready;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        BOOL ok = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        if (ok) {
            CloseHandle(pi.hThread);
            partners_.push_back({event, pi.hProcess});
            HANDLE both[] = {up, pi.hProcess};
            EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 30000), WAIT_OBJECT_0) << event << " partner not up";
        }
        CloseHandle(up);
        ASSERT_TRUE(ok) << exe << " for " << event;
    }

    // Every partner was told to close and has ended (or, with `told`
    // false, still waits).
    void CheckPartners(bool told) {
        for (const Partner& p : partners_) {
            const DWORD state = WaitForSingleObject(p.process, told ? 10000 : 0);
            EXPECT_EQ(state, told ? WAIT_OBJECT_0 : static_cast<DWORD>(WAIT_TIMEOUT)) << p.event;
            DWORD code = 0xdeadbeef;
            GetExitCodeProcess(p.process, &code);
            EXPECT_EQ(code, told ? 0u : static_cast<DWORD>(STILL_ACTIVE)) << p.event << " (0: told to close)";
        }
    }

    void Clean() {
        for (HANDLE* p : {&hcm_, &snmp_, &dmisl_})
            if (*p) {
                TerminateProcess(*p, 0);
                WaitForSingleObject(*p, 5000);
                CloseHandle(*p);
                *p = nullptr;
            }
        for (const Partner& p : partners_) {
            TerminateProcess(p.process, 0);
            WaitForSingleObject(p.process, 5000);
            CloseHandle(p.process);
        }
        partners_.clear();
        if (lockedModule_) FreeLibrary(lockedModule_);
        lockedModule_ = nullptr;
        for (const char* closer : {"SNMP.EXE", "Hvxalert.exe", "Rundll.exe"})
            DeleteFileA((stage::ExeDir() + "\\" + closer).c_str());
        if (nt_)
            for (const std::string& s : m_.services) stage::DropService(s);
        for (const FileItem& f : m_.files) {
            SetFileAttributesA(f.path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(f.path.c_str());
        }
        for (const std::string& d : {stage::SysDir(), stage::WinDir()})
            for (const std::string& t : stage::TempNames(d)) DeleteFileA((d + "\\" + t).c_str());
        for (const std::string& d : m_.folders) stage::RemoveTree(d);
        for (auto it = m_.keys.rbegin(); it != m_.keys.rend(); ++it) stage::DeleteTree(it->root, it->path);
        for (const ValueItem& v : m_.values) stage::DeleteValue(v.root, v.key, v.name.c_str());
        for (const char* k : {"SOFTWARE\\Halvex", "SOFTWARE\\IBM", "SOFTWARE\\INTEL", "DesktopManagement",
                              "Enum\\Network"})
            stage::DeleteTree(HKLM, k);
        stage::DeleteTree(HKLM, kSvc + "\\Class\\NetService");
        stage::DeleteTree(HKLM, kSvc + "\\SNMP\\Parameters\\ExtensionAgents");
        stage::DeleteTree(HKLM, kOptional + "\\DeskMgmt");
        stage::DeleteTree(HKLM, kSvc + "\\VxD\\HVXINT15");
        for (const char* ocx : {"ActiveDom.ocx", "Dmi2Ex.ocx", "DmiEdit.ocx", "DmiList.ocx", "DmiTree.ocx"})
            stage::DeleteValue(HKLM, kShared, (ShortTestRoot() + "\\Win32\\iDmiEx\\" + ocx).c_str());
        stage::DeleteValue(HKLM, kEnv, "WIN32DMIPATH");
        DeleteFileA(log_.c_str());
    }

    // The DMI root as the steps write it into SharedDLLs: its short form.
    std::string ShortTestRoot() const { return shortRoot_.empty() ? kTest + "\\DmiRoot" : shortRoot_; }

    // What a second run must leave exactly as the first did.
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> s;
        for (const char* k : {"SOFTWARE\\Halvex", "SOFTWARE\\IBM", "SOFTWARE\\INTEL", "DesktopManagement", "Enum"})
            stage::DumpKey(HKLM, k, s);
        for (const std::string& k : {kShared, kRunSvc, kCv + "\\RUN", kCv + "\\App Paths", kOptional, kEnv,
                                     kSvc + "\\hvxWebMgmt", kSvc + "\\hvxWebDmi", kSvc + "\\HVXALERT",
                                     kSvc + "\\WinRT", kSvc + "\\Class", kSvc + "\\SNMP", kSvc + "\\VxD"})
            stage::DumpKey(HKLM, k, s);
        for (const std::string& d : m_.folders) stage::ListTree(d, s);
        for (const std::string& d : {stage::WinDir(), stage::SysDir(), ProgramFiles()})
            for (const std::string& n : stage::List(d)) s.push_back(d + "\\" + n);
        s.push_back("wininit.ini: " + stage::ReadFile(stage::WinDir() + "\\wininit.ini"));
        if (auto p = stage::GetValue(HKLM, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                     "PendingFileRenameOperations"))
            s.push_back("pending: " + p->data);
        s.push_back("autoexec: " + stage::ReadFile("c:\\Autoexec.bat"));
        s.push_back("autoexec.bak: " + stage::ReadFile("c:\\Autoexec.bak"));
        for (const std::string& svc : m_.services) s.push_back(svc + (stage::ServiceThere(svc) ? " there" : " gone"));
        return s;
    }

    // Every row checked against the hook run `which`.
    void Check(unsigned which) {
        // An item listed in several rows goes when any of its rows says so
        // (names compared as Windows does, without case).
        auto lower = [](std::string t) {
            for (char& c : t) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            return t;
        };
        std::map<std::string, std::pair<std::string, bool>> fileGone;
        for (const FileItem& f : m_.files) {
            auto& e = fileGone[lower(f.path)];
            e.first = f.path;
            e.second = e.second || (Applies(f.plat) && (f.gone & which));
        }
        for (const auto& [key, e] : fileGone) EXPECT_NE(stage::Exists(e.first), e.second) << "file " << e.first;
        std::map<std::string, bool> keyGone;
        for (const KeyItem& k : m_.keys) keyGone[k.path] = keyGone[k.path] || (Applies(k.plat) && (k.gone & which));
        for (const KeyItem& k : m_.keys)
            EXPECT_NE(stage::KeyThere(k.root, k.path), keyGone[k.path]) << "key " << k.path;
        std::map<std::string, bool> valueGone;
        for (const ValueItem& v : m_.values) {
            bool& g = valueGone[v.key + "|" + v.name];
            g = g || (Applies(v.plat) && (v.gone & which));
        }
        for (const ValueItem& v : m_.values)
            EXPECT_NE(stage::GetValue(v.root, v.key, v.name.c_str()).has_value(), valueGone[v.key + "|" + v.name])
                << "value " << v.key << " : " << v.name;
        // The Windows, system and Program Files directories keep everything
        // but the listed files; new entries are the restart-delete names.
        for (const std::string& d : {stage::WinDir(), stage::SysDir(), ProgramFiles()}) {
            std::set<std::string> expected(before_[d].begin(), before_[d].end());
            for (const auto& [key, e] : fileGone) {
                const std::string& path = e.first;
                if (e.second && path.size() > d.size() && lower(path.substr(0, d.size())) == lower(d) &&
                    path[d.size()] == '\\' && path.find('\\', d.size() + 1) == std::string::npos)
                    expected.erase(path.substr(d.size() + 1));
            }
            std::set<std::string> now;
            for (const std::string& n : stage::List(d))
                if (n.compare(0, 3, "~De") != 0 && n.compare(0, 3, "~DE") != 0 && n != "wininit.ini") now.insert(n);
            expected.erase("wininit.ini");
            EXPECT_EQ(now, expected) << "contents of " << d;
        }
        bool installed = which & (kInst | kInstKeep);
        // The DLL in use: renamed beside itself and deleted at the restart.
        std::vector<std::string> temps = stage::TempNames(stage::SysDir());
        if (installed) {
            ASSERT_EQ(temps.size(), 1u) << "only the file in use gets a temporary name";
            std::string temp = stage::SysDir() + "\\" + temps[0];
            if (nt_) {
                EXPECT_NE(stage::PendingRenames().find(temps[0]), std::string::npos);
            } else {
                char shortName[MAX_PATH];
                DWORD n = GetShortPathNameA(temp.c_str(), shortName, sizeof shortName);
                EXPECT_EQ(stage::ReadFile(stage::WinDir() + "\\wininit.ini"),
                          "[rename]\r\nNUL=" + std::string(shortName, n) + "\r\n");
            }
        } else {
            EXPECT_TRUE(temps.empty());
        }
        // Processes.
        // The install hooks end the hardware component manager where the
        // process walk is there: NT 4.0 has no Toolhelp (the era check
        // makes its look-up fail there as on the real system).
        EXPECT_EQ(stage::Running(hcm_), !installed || nt_) << "HVXHCM.EXE";
        EXPECT_EQ(stage::Running(snmp_), nt_) << "SNMP.EXE";
        EXPECT_EQ(stage::Running(dmisl_), nt_ || which == kInstKeep) << "DMISLAPP.EXE";
        std::string ran = stage::ReadFile(log_);
        if (!nt_) {
            EXPECT_NE(ran.find("SNMP.EXE -CLOSE"), std::string::npos) << ran;
            EXPECT_NE(ran.find("Hvxalert.exe -CLOSE"), std::string::npos) << ran;
        }
        bool dmi = which & (kInst | kUninst);
        EXPECT_EQ(ran.find("InstallHinfSection DeskMgmt_Remove 4 deskmgmt.inf") != std::string::npos, dmi) << ran;
        EXPECT_EQ(ran.find("InstallHinfSection HvxDeskMgmt_Remove 0 hvxdmi.inf") != std::string::npos, dmi && !nt_)
            << ran;
        if (dmi) {
            EXPECT_EQ(stage::GetString(HKLM, kOptional + "\\DeskMgmt", "INF").value_or("?"), "DeskMgmt.Inf");
            EXPECT_EQ(stage::GetString(HKLM, kOptional + "\\DeskMgmt", "Installed").value_or("?"), "0");
            EXPECT_EQ(stage::GetDword(HKLM, kShared, (ShortTestRoot() + "\\Win32\\iDmiEx\\DmiTree.ocx").c_str()).value_or(0), 1u);
        }
        // Services.
        if (nt_) {
            EXPECT_FALSE(stage::ServiceThere("HvxWebMgmt"));
            EXPECT_EQ(stage::ServiceThere("HvxBios"), !installed);
            EXPECT_EQ(stage::ServiceThere("DMISL"), which == kInstKeep);
            EXPECT_EQ(stage::ServiceThere("ClntMgmt.Sys"), which != kUninst);
        }
        // AUTOEXEC.BAT on Windows 95/98; the system path on NT.
        if (!nt_ && which != kInstKeep) {
            EXPECT_EQ(stage::ReadFile("c:\\Autoexec.bat"), "@ECHO OFF\r\nSET PATH=C:\\WINDOWS;C:\\HVX\r\n");
            EXPECT_EQ(stage::ReadFile("c:\\Autoexec.bak"), kAutoexec);
        } else if (!nt_) {
            EXPECT_EQ(stage::ReadFile("c:\\Autoexec.bat"), "@ECHO OFF\r\nSET PATH=C:\\WINDOWS;C:\\HVX\r\n");
        } else {
            EXPECT_EQ(stage::ReadFile("c:\\Autoexec.bat"), kAutoexec);
            auto path = stage::GetValue(HKLM, kEnv, "Path");
            ASSERT_TRUE(path);
            EXPECT_EQ(path->type, static_cast<DWORD>(REG_EXPAND_SZ));
            EXPECT_EQ(stage::GetString(HKLM, kEnv, "Path").value_or("?"),
                      which == kUninst ? "%SystemRoot%\\system32;%SystemRoot%" : "%SystemRoot%\\system32;C:\\DMI;%SystemRoot%");
        }
    }

    template <typename Run>
    void RunTwice(unsigned which, Run run) {
        Stage();
        if (HasFatalFailure()) return;
        for (const std::string& d : {stage::WinDir(), stage::SysDir(), ProgramFiles()}) before_[d] = stage::List(d);
        HMODULE lib = LoadLibraryA((stage::DistDir() + "\\agtsetup.dll").c_str());
        ASSERT_NE(lib, nullptr);
        hvx::eracheck::InstallInTest(lib);
        EXPECT_EQ(run(lib), 0);
        CheckPartners(true);
        Check(which);
        std::vector<std::string> first = Snapshot();
        EXPECT_EQ(run(lib), 0) << "second run";
        std::vector<std::string> second = Snapshot();
        FreeLibrary(lib);
        std::set<std::string> a(first.begin(), first.end()), b(second.begin(), second.end());
        for (const std::string& x : a)
            if (!b.count(x)) ADD_FAILURE() << "second run removed: " << x;
        for (const std::string& x : b)
            if (!a.count(x)) ADD_FAILURE() << "second run added: " << x;
    }

    static constexpr const char* kAutoexec =
        "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nC:\\HVX\\HVXSNTSR.EXE\r\nSET PATH=C:\\WINDOWS;C:\\DMI;C:\\HVX\r\n";

    Machine m_;
    bool nt_ = false;
    std::string log_;
    std::optional<stage::Value> savedPath_, savedPending_;
    std::string savedAutoexec_, savedWininit_;
    bool hadAutoexec_ = false, hadWininit_ = false;
    HMODULE lockedModule_ = nullptr;
    std::string shortRoot_;
    HANDLE hcm_ = nullptr, snmp_ = nullptr, dmisl_ = nullptr;
    struct Partner {
        std::string event;
        HANDLE process;
    };
    std::vector<Partner> partners_;
    std::map<std::string, std::vector<std::string>> before_;
};

using InstFn = LONG(WINAPI*)(LONG, LONG);
using UninstFn = LONG(WINAPI*)(HWND, HINSTANCE, LONG);

template <typename T>
T Export(HMODULE lib, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

TEST_F(Hooks, InstallRemovesSettingsAndDmi) {
    RunTwice(kInst, [](HMODULE lib) {
        auto inst = Export<InstFn>(lib, "InstInitialize");
        return inst ? inst(0, 1) : 0xdeadbeef;
    });
}

TEST_F(Hooks, InstallKeepingSettingsLeavesThemAndDmi) {
    RunTwice(kInstKeep, [](HMODULE lib) {
        auto inst = Export<InstFn>(lib, "InstInitialize");
        return inst ? inst(1, 0) : 0xdeadbeef;
    });
}

TEST_F(Hooks, UninstallRemovesTheRest) {
    RunTwice(kUninst, [](HMODULE lib) -> LONG {
        auto pre = Export<UninstFn>(lib, "UninstInitialize");
        auto post = Export<UninstFn>(lib, "UninstUnInitialize");
        if (!pre || !post) return 0xdeadbeef;
        LONG a = pre(reinterpret_cast<HWND>(0x1234), nullptr, 0x5678);
        LONG b = post(reinterpret_cast<HWND>(0x1234), nullptr, 0x5678);
        return a != 0 ? a : b;
    });
}

// Runs the child program with the same OS personality as this test.
DWORD RunChild(const std::string& args, HANDLE token = nullptr) {
    const std::string child = "agtsetup_hook_child.exe";
    stage::SetString(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\" + child, "Version",
                     IsNt() ? "nt40" : "win98");
    std::string exe = stage::ExeDir() + "\\" + child;
    std::string line = "\"" + exe + "\" \"" + stage::DistDir() + "\\agtsetup.dll\"" + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL ok = token ? CreateProcessAsUserA(token, exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                           nullptr, &si, &pi)
                    : CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    DWORD code = 0xdeadbeef;
    if (ok) {
        WaitForSingleObject(pi.hProcess, 120000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    stage::DeleteTree(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\" + child);
    return code;
}

// With the silent switch on the host's command line, the uninstall drops a
// single reference of the client management driver (NT) or of the INT 15
// VxD (Windows 95/98); without it the count stays.
TEST(SilentUninstall, DropsTheLastDriverReference) {
    std::string path = stage::SysDir() + (IsNt() ? "\\drivers\\clntmgmt.sys" : "\\hvxint15.vxd");
    bool hadAutoexec = stage::Exists("c:\\Autoexec.bat");
    std::string autoexec = stage::ReadFile("c:\\Autoexec.bat");
    // extra arguments, value kept
    struct Row { const char* args; bool kept; } rows[] = {
        {" uninst -s quiet", false},
        {" uninst -x quiet", true},
    };
    for (const Row& r : rows) {
        stage::SetDword(HKLM, kShared, path.c_str(), 1);
        EXPECT_EQ(RunChild(r.args), 0u) << r.args;
        EXPECT_EQ(stage::GetDword(HKLM, kShared, path.c_str()).has_value(), r.kept) << r.args;
    }
    stage::DeleteValue(HKLM, kShared, path.c_str());
    DeleteFileA("c:\\Autoexec.bat");
    if (hadAutoexec) stage::MakeFile("c:\\Autoexec.bat", autoexec);
}

// On Windows NT a caller whose Administrators group is deny-only gets -1
// from every hook, and nothing of the staged machine changes.
TEST_F(Hooks, NonAdministratorIsRefusedOnNt) {
    if (!nt_) GTEST_SKIP() << "no rights check on Windows 95/98";
    Stage();
    if (HasFatalFailure()) return;
    std::vector<std::string> before = Snapshot();

    HANDLE own = nullptr, restricted = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own));
    SID_IDENTIFIER_AUTHORITY ntAuthority = {SECURITY_NT_AUTHORITY};
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                         0, 0, 0, 0, 0, &admins));
    SID_AND_ATTRIBUTES deny = {admins, 0};
    ASSERT_TRUE(CreateRestrictedToken(own, 0, 1, &deny, 0, nullptr, 0, nullptr, &restricted));
    DWORD code = RunChild("", restricted);
    CloseHandle(restricted);
    CloseHandle(own);
    FreeSid(admins);

    EXPECT_EQ(code, 0u) << "every hook refuses (100: library not loaded; else 1 + hooks that ran)";
    std::vector<std::string> after = Snapshot();
    std::set<std::string> a(before.begin(), before.end()), b(after.begin(), after.end());
    for (const std::string& x : a)
        if (!b.count(x)) ADD_FAILURE() << "removed: " << x;
    for (const std::string& x : b)
        if (!a.count(x)) ADD_FAILURE() << "added: " << x;
    EXPECT_TRUE(stage::Running(hcm_) && stage::Running(snmp_) && stage::Running(dmisl_));
    CheckPartners(false);
}

}  // namespace
