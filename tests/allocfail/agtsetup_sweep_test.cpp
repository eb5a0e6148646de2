// agtsetup's platform-free core with each allocation failing in turn: the
// probes over every fixture image on both platform paths (through the
// stand-in's request handling), and the plans and text rules behind the
// exports.
#include <map>
#include <memory>

#include "agtsetup/autoexec.h"
#include "memory_fs.h"
#include "agtsetup/wininit.h"
#include "agtsetup/bios.h"
#include "agtsetup/defaults_plan.h"
#include "agtsetup/dmi_plan.h"
#include "fakeport.h"
#include "fixtures.h"
#include "agtsetup/ini.h"
#include "agtsetup/netinf_date.h"
#include "agtsetup/paths.h"
#include "agtsetup/service_text.h"
#include "sweep.h"

namespace {

using agtsetup::Bios;
using agtsetup::OsFamily;
using hvx::allocfail::Sweep;

using ProbeFn = uint16_t (*)(Bios&);
struct ProbeRow {
    const char* name;
    ProbeFn probe;
};
const ProbeRow kProbes[] = {
    {"IsHalvex", agtsetup::ProbeIsHalvex},
    {"IsPortableFormFactor", agtsetup::ProbeIsPortableFormFactor},
    {"GetMachineId", agtsetup::ProbeGetMachineId},
    {"IsWorkstation", agtsetup::ProbeIsWorkstation},
    {"IsDFPSupported", agtsetup::ProbeIsDFPSupported},
    {"IsCMSupported", agtsetup::ProbeIsCMSupported},
    {"IsReadSerialNumSupported", agtsetup::ProbeIsReadSerialNumSupported},
    {"GetHalvexKRVId", nullptr},
};

TEST(AllocationFailure, ProbesOverEveryImage) {
    for (const ProbeRow& p : kProbes) {
        long allocations = 0;
        size_t points = 0;
        for (const auto& f : hvximg::Fixtures()) {
            const std::vector<uint8_t> image = hvximg::BuildImage(f.name);
            for (OsFamily platform : {OsFamily::kNt, OsFamily::kWin9x}) {
                for (bool bulk : {true, false}) {
                    const auto swept = Sweep<std::unique_ptr<hvximg::FakePort>>(
                        std::string(p.name) + " " + f.name,
                        [&] { return std::make_unique<hvximg::FakePort>(platform, image); },
                        [&](std::unique_ptr<hvximg::FakePort>& port) {
                            Bios bios(platform, port.get(), bulk);
                            if (p.probe) return std::to_string(p.probe(bios));
                            uint8_t krv[16] = {};
                            const uint16_t rc = agtsetup::ProbeGetHalvexKRVId(bios, krv);
                            return std::to_string(rc) + std::string(reinterpret_cast<char*>(krv), sizeof krv);
                        },
                        true);
                    allocations += swept.allocations;
                    points += swept.points;
                }
            }
        }
        hvx::allocfail::Report(std::string(p.name) + " (every image, both paths)", allocations, points);
    }
}

// The plans and text rules, each over a small input of the kind it meets.
TEST(AllocationFailure, PlansAndTextRules) {
    const std::string autoexec =
        "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nSet Path=C:\\Dmi;C:\\Win;C:\\DMI;C:\\Dos\r\n"
        "C:\\HVX\\HVXSNTSR.EXE\r\nREM end\r\n";
    const std::string ini =
        "[System]\r\nLocation=Room 12\r\nContact=\"Help desk\"\r\n"
        "[ALERTS]\r\nMail=SECTION,Mail\r\nLevel=REG_DWORD,1e\r\nText=REG_SZ,a,b\r\n"
        "[Mail]\r\nline one\r\nTo=admin\r\n";
    auto joined = [](const std::vector<std::string>& v) {
        std::string t;
        for (const std::string& s : v) t += s + "\n";
        return t;
    };
    // Each call's result as text (the plans: their size).
    struct Row {
        const char* name;
        std::function<std::string()> call;
    };
    const Row rows[] = {
        {"RewriteAutoexec", [&] { return agtsetup::RewriteAutoexec(autoexec); }},
        {"FindDmiPathValue", [&] { return agtsetup::FindDmiPathValue(autoexec).value_or("none"); }},
        {"IniFile::Parse + DefaultsPlan", [&] { return std::to_string(agtsetup::DefaultsPlan(agtsetup::IniFile::Parse(ini)).size()); }},
        {"DmiSpPlanFor NT", [] { return std::to_string(agtsetup::DmiSpPlanFor("C:\\Program Files\\DMI", "C:\\HVX", "C:\\PROGRA~1\\DMI\\BIN\\SL.DLL", OsFamily::kNt).registry.size()); }},
        {"DmiSpPlanFor 9x", [] { return std::to_string(agtsetup::DmiSpPlanFor("C:\\DMI", "", "C:\\DMI\\BIN\\SL.DLL", OsFamily::kWin9x).registry.size()); }},
        {"DmiBrowserPlan", [] { return std::to_string(agtsetup::DmiBrowserPlan("C:\\Program Files\\DMI Browser").size()); }},
        {"DmiPathAppend", [] { return agtsetup::DmiPathAppend("C:\\WINDOWS;C:\\DOS", "C:\\DMI"); }},
        {"SvaFolderWalk", [&] { return joined(agtsetup::SvaFolderWalk("C:\\DMI\\BIN;C:\\DMI", "C:\\NETVIEW")); }},
        {"InfDateValue", [] { return agtsetup::InfDateValue("DriverVer=01/31/1998,4.00"); }},
        {"DependencyList", [] { const auto v = agtsetup::DependencyList("Tcpip;NetBT;+Group"); return std::string(v.begin(), v.end()); }},
        {"JoinDllPath", [] { return agtsetup::JoinDllPath("C:\\HVX\\", "hvxsnmp.dll"); }},
    };
    for (const Row& r : rows) {
        Sweep<int>(r.name, [] { return 0; }, [&](int&) { return r.call(); });
    }
}

// The files in memory behind the two system file rewrites; the stand-in's
// own allocations are not the call's.
class UncountedFs final : public hvx::FileOps {
public:
    explicit UncountedFs(agtsetup::test::Files files) : fs(std::move(files)) {}
    bool Exists(const std::string& p) override { hvx::allocfail::Uncounted u; return fs.Exists(p); }
    std::optional<std::string> Read(const std::string& p) override { hvx::allocfail::Uncounted u; return fs.Read(p); }
    bool Create(const std::string& p) override { hvx::allocfail::Uncounted u; return fs.Create(p); }
    bool Write(std::string_view b) override { hvx::allocfail::Uncounted u; return fs.Write(b); }
    bool Flush() override { hvx::allocfail::Uncounted u; return fs.Flush(); }
    bool Close() override { hvx::allocfail::Uncounted u; return fs.Close(); }
    bool Delete(const std::string& p) override { hvx::allocfail::Uncounted u; return fs.Delete(p); }
    bool Move(const std::string& f, const std::string& t) override { hvx::allocfail::Uncounted u; return fs.Move(f, t); }
    std::string Text() {
        hvx::allocfail::Uncounted u;
        std::string t;
        for (const auto& [name, f] : fs.files) t += "[" + name + "]" + f.bytes + "\n";
        return t;
    }
    agtsetup::test::MemoryFs fs;
};

// A failed allocation in the rewrites of AUTOEXEC.BAT and wininit.ini leaves
// every file as it was: the whole replacement or nothing, never a machine
// without the file, never a temporary file left over.
TEST(AllocationFailure, SystemFileRewrites) {
    const std::string autoexec =
        "SET WIN32DMIPATH=C:\\DMI\\\r\nSET PATH=C:\\DMI;C:\\WIN\r\nC:\\HVX\\HVXSNTSR.EXE\r\n";
    const agtsetup::test::Files machine = {
        {"c:\\Autoexec.bat", {autoexec}},
        {"c:\\Autoexec.bak", {"older backup"}},
        {"C:\\WINDOWS\\wininit.ini", {"[rename]\r\nNUL=C:\\OLD.TMP\r\n"}},
    };
    struct Row {
        const char* name;
        agtsetup::test::Files files;
        std::function<void(hvx::FileOps&)> call;
    };
    const Row rows[] = {
        {"RestoreAutoexecFile", machine,
         [](hvx::FileOps& fs) { agtsetup::RestoreAutoexecFile(fs, "c:\\Autoexec.bat", "c:\\Autoexec.bak"); }},
        {"RestoreAutoexecFile, no backup yet", {{"c:\\Autoexec.bat", {autoexec}}},
         [](hvx::FileOps& fs) { agtsetup::RestoreAutoexecFile(fs, "c:\\Autoexec.bat", "c:\\Autoexec.bak"); }},
        {"AddWininitRename", machine,
         [](hvx::FileOps& fs) { agtsetup::AddWininitRename(fs, "C:\\WINDOWS\\wininit.ini", "NUL", "C:\\HVX\\A.DLL"); }},
        {"ReplaceWhole with a backup", machine,
         [](hvx::FileOps& fs) { hvx::ReplaceWhole(fs, "c:\\Autoexec.bat", "REM new\r\n", "c:\\Autoexec.bak"); }},
    };
    for (const Row& r : rows) {
        const std::string before = UncountedFs(r.files).Text();
        Sweep<std::unique_ptr<UncountedFs>>(
            r.name, [&] { return std::make_unique<UncountedFs>(r.files); },
            [&](std::unique_ptr<UncountedFs>& fs) {
                try {
                    r.call(*fs);
                } catch (const std::bad_alloc&) {
                    EXPECT_EQ(fs->Text(), before) << r.name << ": a failed allocation changed the files";
                    throw;
                }
                return fs->Text();
            });
    }
}

}  // namespace
