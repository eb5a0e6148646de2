// The DMI service provider and browser registrations as planned.
#include <gtest/gtest.h>

#include <string>

#include "agtsetup/dmi_plan.h"

using agtsetup::DmiSpPlan;
using agtsetup::OsFamily;
using agtsetup::Action;

namespace {

// The value write of a plan; a registration write creates its key.
const agtsetup::RegData* Find(const agtsetup::ActionList& plan, const std::string& key, const std::string& name) {
    for (const Action& a : plan)
        if (a.kind == Action::Kind::kWriteValue && a.key == key && a.name == name) {
            EXPECT_TRUE(a.create) << key << " / " << name;
            return &a.data;
        }
    return nullptr;
}

}  // namespace

TEST(DmiPlan, TransportListIs32Bytes) {
    std::string list = agtsetup::DmiTransportList();
    EXPECT_EQ(list, std::string("ncalrpc\0ncacn_ip_tcp\0ncacn_spx\0\0", 32));
}

TEST(DmiPlan, ValueCounts) {
    DmiSpPlan p = agtsetup::DmiSpPlanFor("C:\\DMI", "C:\\HVX", "C:\\DMI\\bin\\win32sl.exe", OsFamily::kNt);
    const std::string br = "SOFTWARE\\INTEL\\DMI Explorer\\";
    const std::string sp = "SOFTWARE\\Intel\\DMI 2.0 SDK\\Current Version\\";
    const std::string ev = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\win32slService";
    const std::string app = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe";
    // columns: key, value name, type, exact bytes
    struct Case { std::string key, name; uint32_t type; std::string data; } cases[] = {
        {br + "Local Machine", "Address", agtsetup::kRegSz, ""},
        {br + "Local Machine", "Rpc Transport", agtsetup::kRegSz, ""},
        {br + "Local Machine", "Rpc Type", agtsetup::kRegSz, std::string("local\0", 6)},
        {br + "Remoting\\RAP\\ipx", "Transport", agtsetup::kRegSz, std::string("ipx\0", 4)},
        {sp + "Service Provider\\Remoting\\DCE RPC", "Transports", agtsetup::kRegMultiSz,
         agtsetup::DmiTransportList()},
        {sp + "Client\\Remoting\\DCE RPC", "Transports", agtsetup::kRegMultiSz, agtsetup::DmiTransportList()},
        {sp + "Client\\Remoting\\DMI RAP", "Module", agtsetup::kRegSz, std::string("WCRAP.DLL\0", 10)},
        {ev, "TypesSupported", agtsetup::kRegDword, std::string("\x07\0\0\0", 4)},
        {ev, "EventMessageFile", agtsetup::kRegSz, "C:\\DMI\\bin\\NTEvent.DLL"},
        {app, "Path", agtsetup::kRegSz, "C:\\DMI\\bin"},
        {app, "", agtsetup::kRegSz, "C:\\DMI\\bin\\Win32sl.exe"},
    };
    for (const auto& c : cases) {
        const agtsetup::RegData* data = Find(p.registry, c.key, c.name);
        ASSERT_NE(data, nullptr) << c.key << " / " << c.name;
        EXPECT_EQ(data->type, c.type) << c.key << " / " << c.name;
        EXPECT_EQ(data->bytes, c.data) << c.key << " / " << c.name;
    }
    // 13 browser rows, 11 service provider rows, 2 event log, 2 App Paths.
    EXPECT_EQ(p.registry.size(), 28u);
    EXPECT_EQ(p.registry.front().kind, Action::Kind::kCreateKey);
    EXPECT_EQ(p.registry.front().key, br + "1.11");
}

TEST(DmiPlan, StartUpPerPlatform) {
    DmiSpPlan nt = agtsetup::DmiSpPlanFor("C:\\DMI", "C:\\HVX", "unused", OsFamily::kNt);
    EXPECT_TRUE(nt.runServices.empty());
    ASSERT_EQ(nt.services.size(), 2u);
    EXPECT_EQ(nt.services[0].name, "WIN32SL");
    EXPECT_EQ(nt.services[0].display, "Win32Sl");
    EXPECT_EQ(nt.services[0].image, "C:\\DMI\\bin\\Win32sl.exe");
    EXPECT_EQ(nt.services[0].dependencies, "RPCSS");
    EXPECT_EQ(nt.services[0].startType, 2u);
    EXPECT_EQ(nt.services[0].serviceType, 0x110u);
    EXPECT_EQ(nt.services[1].name, "hvxdmi");
    EXPECT_EQ(nt.services[1].display, "hvxdmi");
    EXPECT_EQ(nt.services[1].image, "C:\\HVX\\hvxdmi.exe");
    EXPECT_EQ(nt.services[1].dependencies, "Win32Sl");

    DmiSpPlan w9 = agtsetup::DmiSpPlanFor("C:\\DMI", "", "C:\\DMI\\BIN\\WIN32SL.EXE", OsFamily::kWin9x);
    EXPECT_TRUE(w9.services.empty());
    ASSERT_EQ(w9.runServices.size(), 2u);
    EXPECT_EQ(w9.runServices[0].name, "Win32SL");
    EXPECT_EQ(w9.runServices[0].data.bytes, "C:\\DMI\\BIN\\WIN32SL.EXE -i -p -r");
    EXPECT_EQ(w9.runServices[1].name, "HVXDMI");
    EXPECT_EQ(w9.runServices[1].data.bytes, "\\HVXDMI.EXE");  // no alerter: the bare file

    DmiSpPlan other = agtsetup::DmiSpPlanFor("C:\\DMI", "", "x", OsFamily::kOther);
    EXPECT_TRUE(other.services.empty());
    EXPECT_TRUE(other.runServices.empty());
    EXPECT_EQ(other.registry.size(), 28u);
}

TEST(DmiPlan, ProgramPathsWithBlanksAreQuoted) {
    DmiSpPlan nt = agtsetup::DmiSpPlanFor("C:\\Program Files\\DMI", "C:\\Hvx Alert", "", OsFamily::kNt);
    EXPECT_EQ(nt.services[0].image, "\"C:\\Program Files\\DMI\\bin\\Win32sl.exe\"");
    EXPECT_EQ(nt.services[1].image, "\"C:\\Hvx Alert\\hvxdmi.exe\"");
    // Data paths stay as they are.
    const agtsetup::RegData* path =
        Find(nt.registry, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe", "Path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->bytes, "C:\\Program Files\\DMI\\bin");

    DmiSpPlan w9 = agtsetup::DmiSpPlanFor("C:\\Program Files\\DMI", "", "C:\\Program Files\\DMI\\bin\\win32sl.exe",
                                     OsFamily::kWin9x);
    EXPECT_EQ(w9.runServices[0].data.bytes, "\"C:\\Program Files\\DMI\\bin\\win32sl.exe\" -i -p -r");
}

TEST(DmiPlan, PathAppendKeepsALongPath) {
    std::string path(3000, 'p');
    std::string out = agtsetup::DmiPathAppend(path, "C:\\DMI");
    EXPECT_EQ(out, path + ";C:\\DMI\\bin");
    EXPECT_EQ(agtsetup::DmiPathAppend("", "C:\\DMI"), ";C:\\DMI\\bin");
}

TEST(DmiPlan, Browser) {
    agtsetup::ActionList p = agtsetup::DmiBrowserPlan("C:\\Browser");
    const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iDmi.exe";
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].key, key);
    EXPECT_EQ(p[0].name, "Path");
    EXPECT_EQ(p[0].data, agtsetup::RegData({agtsetup::kRegSz, "C:\\Browser\\idmiex"}));
    EXPECT_EQ(p[1].name, "");
    EXPECT_EQ(p[1].data, agtsetup::RegData({agtsetup::kRegSz, "C:\\Browser\\idmiex\\iDmiEx.exe"}));
}
