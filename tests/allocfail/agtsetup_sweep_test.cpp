// agtsetup's platform-free core with each allocation failing in turn: the
// probes over every fixture image on both platform paths (through the
// stand-in's request handling), and the plans and text rules behind the
// exports.
#include <map>
#include <memory>

#include "autoexec.h"
#include "bios.h"
#include "defaults_plan.h"
#include "dmi_plan.h"
#include "fakeport.h"
#include "fixtures.h"
#include "ini.h"
#include "netinf_date.h"
#include "paths.h"
#include "service_text.h"
#include "sweep.h"

namespace {

using agt::Bios;
using agt::Platform;
using hvx::allocfail::Sweep;

using ProbeFn = uint16_t (*)(Bios&);
struct ProbeRow {
    const char* name;
    ProbeFn probe;
};
const ProbeRow kProbes[] = {
    {"IsHalvex", agt::ProbeIsHalvex},
    {"IsPortableFormFactor", agt::ProbeIsPortableFormFactor},
    {"GetMachineId", agt::ProbeGetMachineId},
    {"IsWorkstation", agt::ProbeIsWorkstation},
    {"IsDFPSupported", agt::ProbeIsDFPSupported},
    {"IsCMSupported", agt::ProbeIsCMSupported},
    {"IsReadSerialNumSupported", agt::ProbeIsReadSerialNumSupported},
    {"GetHalvexKRVId", nullptr},
};

TEST(AllocationFailure, ProbesOverEveryImage) {
    for (const ProbeRow& p : kProbes) {
        long allocations = 0;
        size_t points = 0;
        for (const auto& f : hvximg::Fixtures()) {
            const std::vector<uint8_t> image = hvximg::BuildImage(f.name);
            for (Platform platform : {Platform::kNt, Platform::kWin9x}) {
                for (bool bulk : {true, false}) {
                    const auto swept = Sweep<std::unique_ptr<hvximg::FakePort>>(
                        std::string(p.name) + " " + f.name,
                        [&] { return std::make_unique<hvximg::FakePort>(platform, image); },
                        [&](std::unique_ptr<hvximg::FakePort>& port) {
                            Bios bios(platform, port.get(), bulk);
                            if (p.probe) {
                                p.probe(bios);
                            } else {
                                uint8_t krv[16];
                                agt::ProbeGetHalvexKRVId(bios, krv);
                            }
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
    struct Row {
        const char* name;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"RewriteAutoexec", [&] { agt::RewriteAutoexec(autoexec); }},
        {"FindDmiPathValue", [&] { agt::FindDmiPathValue(autoexec); }},
        {"IniFile::Parse + DefaultsPlan", [&] { agt::DefaultsPlan(agt::IniFile::Parse(ini)); }},
        {"DmiSpPlanFor NT", [] { agt::DmiSpPlanFor("C:\\Program Files\\DMI", "C:\\HVX", "C:\\PROGRA~1\\DMI\\BIN\\SL.DLL", Platform::kNt); }},
        {"DmiSpPlanFor 9x", [] { agt::DmiSpPlanFor("C:\\DMI", "", "C:\\DMI\\BIN\\SL.DLL", Platform::kWin9x); }},
        {"DmiBrowserPlan", [] { agt::DmiBrowserPlan("C:\\Program Files\\DMI Browser"); }},
        {"DmiPathAppend", [] { agt::DmiPathAppend("C:\\WINDOWS;C:\\DOS", "C:\\DMI"); }},
        {"SvaFolderWalk", [] { agt::SvaFolderWalk("C:\\DMI\\BIN;C:\\DMI", "C:\\NETVIEW"); }},
        {"InfDateValue", [] { agt::InfDateValue("DriverVer=01/31/1998,4.00"); }},
        {"DependencyList", [] { agt::DependencyList("Tcpip;NetBT;+Group"); }},
        {"JoinDllPath", [] { agt::JoinDllPath("C:\\HVX\\", "hvxsnmp.dll"); }},
    };
    for (const Row& r : rows) {
        Sweep<int>(r.name, [] { return 0; }, [&](int&) { r.call(); });
    }
}

}  // namespace
