#include "kit/testkit.h"

#include "kit/mifcheck.h"

#include "hvx/agentfixture.h"
#include "hvx/fixturetext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace collect::test {

std::string TestsDir() { return HVX_COLLECT_TESTS_DIR; }

std::string ReadFile(const std::string& path) {
    std::string text;
    hvx::test::fixturetext::ReadText(path.c_str(), text);
    return text;
}

TestRun::TestRun(Dialect d) {
    run.dialect = d;
    run.mif = &mif;
    run.console = &console;
    run.agents = &tables;
}

void TestRun::Agents(std::string_view fixtureText) {
    hvx::test::AgentFixture fx;
    std::string error;
    ASSERT_TRUE(fx.Parse(fixtureText, &error)) << error;
    InstallFixture(fx, tables);
    run.legacy_paths = fx.older;
}

void TestRun::AgentsFile(const std::string& relPath) {
    std::string text = ReadFile(TestsDir() + "/" + relPath);
    ASSERT_FALSE(text.empty()) << "missing fixture " << relPath;
    Agents(text);
}

void TestRun::Library(std::string_view fixtureText) {
    std::string error;
    ASSERT_TRUE(hci.fixture.Parse(fixtureText, &error)) << error;
    run.hci = &hci;
}

void TestRun::LibraryFile(const std::string& relPath) {
    std::string text = ReadFile(TestsDir() + "/" + relPath);
    ASSERT_FALSE(text.empty()) << "missing fixture " << relPath;
    Library(text);
}

void ExpectGolden(const std::string& text, const std::string& relPath) {
    std::string path = TestsDir() + "/golden/" + relPath;
    const char* update = std::getenv("HVX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << "cannot write " << path;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::printf("updated %s\n", relPath.c_str());
        return;
    }
    std::string want = ReadFile(path);
    ASSERT_FALSE(want.empty() && !text.empty()) << "missing golden file " << relPath
                                                << " (HVX_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(text, want) << "differs from golden/" << relPath;
}

void ExpectWellFormedMif(const std::string& text, const std::string& label) {
    auto problems = CheckMif(text);
    EXPECT_TRUE(problems.empty()) << label << " is not a well formed MIF file:\n" << JoinProblems(problems);
}

void ExpectWellFormedFragment(const std::string& text, const std::string& label) {
    auto problems = CheckMifFragment(text);
    EXPECT_TRUE(problems.empty()) << label << " is not a well formed MIF fragment:\n" << JoinProblems(problems);
}

void ExpectCategoryWellFormed(const std::string& text, int dialect) {
    bool whole = dialect == kPlain && text.find("Start Component") != std::string::npos;
    auto problems = whole ? CheckMif(text) : CheckMifFragment(text);
    EXPECT_TRUE(problems.empty()) << JoinProblems(problems) << "\n" << text;
}

void ExpectCategoryWellFormed(const std::string& text, int dialect, int status) {
    std::string file = text + (status == 0 ? "// Done! //\n" : "");
    bool whole = dialect == kPlain && status == 0 && text.find("Start Component") != std::string::npos;
    auto problems = whole ? CheckMif(file) : CheckMifFragment(file);
    EXPECT_TRUE(problems.empty()) << JoinProblems(problems) << "\n" << file;
}

std::string AttributeList(const std::string& mif, bool linePerGroup) {
    static const std::string kName = "\t\t\tNAME = \"";
    std::string out;
    for (size_t at = mif.find(kName); at != std::string::npos; at = mif.find(kName, at + 1)) {
        size_t nameStart = at + kName.size();
        size_t nameEnd = mif.find('"', nameStart);
        size_t id = mif.find("ID = ", nameEnd);
        size_t v = mif.find("VALUE = ", nameEnd);
        if (nameEnd == std::string::npos || id == std::string::npos || v == std::string::npos) break;
        out += mif.substr(id + 5, mif.find('\n', id) - id - 5) + ":" +
               mif.substr(nameStart, nameEnd - nameStart) + "=" +
               mif.substr(v + 8, mif.find('\n', v) - v - 8) + "|";
        if (linePerGroup && mif.find("End Group", nameEnd) < mif.find(kName, nameEnd)) out += "\n";
    }
    return out;
}

}  // namespace collect::test
