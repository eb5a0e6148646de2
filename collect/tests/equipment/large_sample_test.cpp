// The whole server inventory of the large sample server, through the run
// driver, in every dialect, with and without numbered files: every file a
// run leaves reads as MIF and holds one component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/fakehost.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect::test {
namespace {

// samples/large-server/*.fix (this category's and the other server areas'
// large tables), and the sample server's tables of the areas that have no
// large sample.
std::string LargeSample() {
    std::string top = TestsDir() + "/../../samples/";
    std::string text;
    for (const char* area : {"equipment", "health", "remoteboard", "cluster", "drivearray", "scsi",
                             "storage", "software"}) {
        std::string t = ReadFile(top + "large-server/" + area + ".fix");
        if (t.empty()) t = ReadFile(top + "server/" + area + ".fix");
        text += t + "\n";
    }
    return text;
}

// Plain output of several categories in one stream, cut before each
// component start; what comes before the first component (not-available
// notes) joins the first piece.
std::vector<std::string> SplitComponents(const std::string& text) {
    static const std::string kStart = "\nStart Component\n";
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = text.find(kStart, 1); at != std::string::npos; at = text.find(kStart, at + 1)) {
        if (text.find(kStart, from) >= at) continue;   // no component in this piece yet
        parts.push_back(text.substr(from, at - from));
        from = at;
    }
    parts.push_back(text.substr(from));
    return parts;
}

TEST(LargeSample, EveryFileOfAServerRunIsOneWellFormedComponent) {
    const std::string sample = LargeSample();
    struct Row {
        std::vector<std::string> args;
        std::vector<std::string> mustRemain;   // files that must be left
    } rows[] = {
        {{}, {}},
        {{"/TPEM"}, {}},
        {{"/TPEM2"}, {}},
        {{"/F", "large.mif"}, {"large.mif"}},
        {{"/F", "large.mif", "/TPEM2"}, {"large.mif"}},
        {{"/M"}, {"HALVEX0.MIF", "HALVEX3.MIF", "HALVEX8.MIF", "HALVEX9.MIF"}},
        {{"/M", "/TPEM"}, {"HALVEX0.MIF", "HALVEX3.MIF", "HALVEX8.MIF", "HALVEX9.MIF"}},
        {{"/M", "/TPEM2"}, {"HALVEX0.MIF", "HALVEX3.MIF", "HALVEX8.MIF", "HALVEX9.MIF"}},
        {{"/M", "/H", "/RB", "/CLUS", "/TPEM"}, {"HALVEX3.MIF", "HALVEX8.MIF", "HALVEX9.MIF"}},
        {{"/SMS", "/M", "/TPEM2"},
         {"C:\\MS\\SMS\\NOIDMIFS\\HALVEX0.MIF", "C:\\MS\\SMS\\NOIDMIFS\\HALVEX9.MIF"}},
    };
    for (const Row& r : rows) {
        std::string label;
        for (auto& a : r.args) label += a + " ";
        FakeHost p;
        p.Agents(sample);
        ASSERT_EQ(p.Run(r.args), 0) << label;
        std::map<std::string, std::string> files = p.files;
        if (files.empty()) files["<stdout>"] = p.out.text;
        for (const std::string& name : r.mustRemain)
            EXPECT_TRUE(p.files.count(name)) << label << "no " << name;
        bool plainOneOutput = r.args.empty() || r.args[0] == "/F";
        bool plainOneOutputRow = plainOneOutput && label.find("/TPEM") == std::string::npos;
        for (auto& [name, text] : files) {
            EXPECT_NE(text.find("// Done! //"), std::string::npos) << label << name;
            if (plainOneOutputRow) {
                // One component per category, one after the other: each
                // must read as a file of its own.
                std::vector<std::string> parts = SplitComponents(text);
                EXPECT_EQ(static_cast<int>(parts.size()), CountComponents(text)) << label << name;
                EXPECT_GE(parts.size(), 4u) << label << name;   // SE, health, board, cluster
                for (const std::string& part : parts) {
                    auto problems = CheckMif(part);
                    EXPECT_TRUE(problems.empty()) << label << name << "\n" << JoinProblems(problems);
                }
                continue;
            }
            auto problems = CheckMif(text);
            EXPECT_TRUE(problems.empty()) << label << name << "\n" << JoinProblems(problems);
            EXPECT_EQ(CountComponents(text), 1) << label << name;
        }
    }
}

// A TPEM run whose standard equipment tables are all missing: the groups of
// the other categories still land inside one component.
TEST(LargeSample, TpemRunWithoutStandardEquipmentData) {
    std::string health = ReadFile(TestsDir() + "/fixtures/health/server.fix");
    std::string board = ReadFile(TestsDir() + "/fixtures/remoteboard/server.fix");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"/TPEM"}, {"/TPEM2", "/SE", "/H"}, {"/M", "/TPEM"}, {"/TPEM", "/RB"}}) {
        std::string label;
        for (auto& a : args) label += a + " ";
        FakeHost p;
        p.Agents(health + board);
        ASSERT_EQ(p.Run(args), 0) << label;
        std::map<std::string, std::string> files = p.files;
        if (files.empty()) files["<stdout>"] = p.out.text;
        for (auto& [name, text] : files) {
            auto problems = CheckMif(text);
            EXPECT_TRUE(problems.empty()) << label << name << "\n" << JoinProblems(problems) << text;
            EXPECT_EQ(CountComponents(text), 1) << label << name;
        }
    }
}

// The standard equipment of the large sample: every processor, occupied
// slot and memory socket has its group.
TEST(LargeSample, StandardEquipmentGroups) {
    FakeHost p;
    p.Agents(LargeSample());
    ASSERT_EQ(p.Run({"/SE"}), 0);
    const std::string& m = p.out.text;
    auto count = [&](const char* what) {
        size_t n = 0;
        for (size_t at = m.find(what); at != std::string::npos; at = m.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("NAME = \"HALVEX CPU\""), 8u);
    EXPECT_EQ(count("NAME = \"HALVEX EISA/PCI SLOTS\""), 29u);   // 9 EISA, 20 PCI
    EXPECT_EQ(count("NAME = \"HALVEX SYSTEM\""), 1u);
    EXPECT_EQ(count("NAME = \"HALVEX MEMORY MODULES\""), 64u);
    EXPECT_EQ(count("NAME = \"Board Rev\""), 9u);                 // every occupied EISA slot
    EXPECT_EQ(count("VALUE = \"sysbrd"), 2u);
}

}  // namespace
}  // namespace collect::test
