// Whole desktop runs through the run driver over one library fixture: the
// desktop, its IDE devices, monitors and SCSI chain.
#include <gtest/gtest.h>

#include <string>

#include "driver/fakehost.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

std::string DesktopLibrary() {
    std::string fx;
    // The monitor fixture last: its version (3.30) is the library's.
    for (const char* f : {"scsi/desktop.hci", "desktop/desktop.hci", "ide/ide.hci",
                          "monitor/monitor.hci"})
        fx += test::ReadFile(test::TestsDir() + "/fixtures/" + f) + "\n";
    return fx;
}

// The group IDs in order of appearance ("\t\tID = " at a group's level).
std::vector<int> GroupIds(const std::string& mif) {
    std::vector<int> ids;
    for (size_t at = mif.find("\n\t\tID = "); at != std::string::npos; at = mif.find("\n\t\tID = ", at + 1))
        ids.push_back(std::atoi(mif.c_str() + at + 8));
    return ids;
}

TEST(DesktopRun, TpemDialectsGiveOneComponentWithRunningGroupIds) {
    for (const char* dialect : {"/TPEM", "/TPEM2"}) {
        SCOPED_TRACE(dialect);
        test::FakeHost p;
        p.loadable_hci = {"HVXHCI"};
        std::string error;
        ASSERT_TRUE(p.hci.fixture.Parse(DesktopLibrary(), &error)) << error;
        EXPECT_EQ(p.Run({dialect}), 0);
        const std::string& mif = p.out.text;
        auto problems = test::CheckMif(mif);
        EXPECT_TRUE(problems.empty()) << test::JoinProblems(problems);
        EXPECT_EQ(test::CountComponents(mif), 1);
        std::vector<int> ids = GroupIds(mif);
        // 2 processors, 5 slots, the system, 3 modules; 6 IDE devices; 3
        // monitors; 3 SCSI units.
        ASSERT_EQ(ids.size(), 2u + 5 + 1 + 3 + 6 + 3 + 3);
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<int>(i) + 1) << i;
        // Four categories wrote data.
        int done = 0;
        for (size_t at = mif.find("// Done! //"); at != std::string::npos; at = mif.find("// Done! //", at + 1))
            ++done;
        EXPECT_EQ(done, 4);
        EXPECT_EQ(mif.substr(mif.size() - 14), "End Component\n");
    }
}

// The MIF of `collect /SE /IDE /MON` in each dialect; collect.exe under Wine
// must write the same (wine_desktop.sh).
TEST(DesktopRun, GoldenOutputOfTheDesktopCategories) {
    const struct { const char* name; std::vector<std::string> args; } rows[] = {
        {"plain", {"/SE", "/IDE", "/MON"}},
        {"tpem", {"/SE", "/IDE", "/MON", "/TPEM"}},
        {"tpem2", {"/SE", "/IDE", "/MON", "/TPEM2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        test::FakeHost p;
        p.loadable_hci = {"HVXHCI"};
        ASSERT_TRUE(p.hci.fixture.Parse(DesktopLibrary()));
        EXPECT_EQ(p.Run(r.args), 0);
        test::ExpectGolden(p.out.text, std::string("desktop/run.") + r.name + ".mif");
        // Plain standard output holds one component per category.
        if (std::string(r.name) == "plain") continue;
        auto problems = test::CheckMif(p.out.text);
        EXPECT_TRUE(problems.empty()) << test::JoinProblems(problems);
    }
}

TEST(DesktopRun, PlainDialectGivesOneComponentPerCategory) {
    test::FakeHost p;
    p.loadable_hci = {"HVXHCI"};
    ASSERT_TRUE(p.hci.fixture.Parse(DesktopLibrary()));
    EXPECT_EQ(p.Run({}), 0);
    EXPECT_EQ(test::CountComponents(p.out.text), 4);
    // Every category's groups start at 1 again.
    std::vector<int> ids = GroupIds(p.out.text);
    int ones = 0;
    for (int id : ids) ones += id == 1;
    EXPECT_EQ(ones, 4);
}

}  // namespace
}  // namespace collect
