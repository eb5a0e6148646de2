// collect's run driver over the test fixtures, per category and dialect,
// with each allocation failing in turn, then the same run again.
#include <memory>

#include "collect/driver.h"
#include "driver/fakehost.h"
#include "kit/testkit.h"
#include "sweep.h"

namespace collect::test {
namespace {

std::string Fixture(std::initializer_list<const char*> files) {
    std::string text;
    for (const char* f : files) text += ReadFile(TestsDir() + "/fixtures/" + f) + "\n";
    return text;
}

struct Case {
    const char* name;
    bool server;                 // agent tables, else an HVXHCI library
    std::vector<std::string> args;
    const char* library;         // desktop: the library's fixture
};

const Case kCases[] = {
    // name            server  switches   desktop library fixture
    {"server all", true, {}, nullptr},
    {"server /SE", true, {"/SE"}, nullptr},
    {"server /SS", true, {"/SS"}, nullptr},
    {"server /SC", true, {"/SC"}, nullptr},
    {"server /SW", true, {"/SW"}, nullptr},
    {"server /H", true, {"/H"}, nullptr},
    {"server /I", true, {"/I"}, nullptr},
    {"server /M", true, {"/M"}, nullptr},
    {"desktop all", false, {}, "desktop/desktop.hci"},
    {"desktop /SE portable", false, {"/SE"}, "portable/portable.hci"},
    {"desktop /SC", false, {"/SC"}, "scsi/desktop.hci"},
    {"desktop /IDE", false, {"/IDE"}, "ide/ide.hci"},
    {"desktop /MON", false, {"/MON"}, "monitor/monitor.hci"},
};

const char* const kDialects[] = {nullptr, "/TPEM", "/TPEM2"};

TEST(AllocationFailure, RunCollectOverTheFixtures) {
    const std::string server =
        Fixture({"equipment/server.fix", "drivearray/array.fix", "storage/boxes.fix",
                 "software/versions.fix", "health/server.fix", "cluster/server.fix",
                 "remoteboard/server.fix", "scsi/server.fix"});
    for (const Case& c : kCases) {
        for (const char* dialect : kDialects) {
            std::vector<std::string> args = c.args;
            if (dialect) args.push_back(dialect);
            std::string label = c.name;
            if (dialect) label += std::string(" ") + dialect;
            hvx::allocfail::Sweep<std::unique_ptr<FakeHost>>(
                label,
                [&] {
                    auto p = std::make_unique<FakeHost>();
                    if (c.server) {
                        p->Agents(server);
                        p->AddService("HvMgHost");
                        p->AddService("HVXMgmt");
                    } else {
                        p->loadable_hci.insert("HVXHCI");
                        std::string error;
                        const std::string text =
                            ReadFile(TestsDir() + "/fixtures/" + c.library);
                        EXPECT_TRUE(p->hci.fixture.Parse(text, &error)) << c.library << ": " << error;
                    }
                    return p;
                },
                [&](std::unique_ptr<FakeHost>& p) {
                    const int status = p->Run(args);
                    EXPECT_EQ(status, 0) << label;
                    // What the run wrote: standard output and the files.
                    std::string out = std::to_string(status) + "\n" +
                                      static_cast<FakeHost::FaultSink&>(p->Output()).text;
                    for (const auto& [name, text] : p->files) out += "[" + name + "]\n" + text;
                    return out;
                });
        }
    }
}

}  // namespace
}  // namespace collect::test
