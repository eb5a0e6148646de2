// Shared pieces of collect's tests: running a collector over a fixture and
// comparing its MIF text with a golden file.
#pragma once

#include <string>
#include <string_view>

#include "collect/access.h"
#include "collect/run.h"
#include "hvx/hcifixture.h"
#include "kit/agenttables.h"

namespace collect::test {

// The repository's collect/tests folder.
std::string TestsDir();
std::string ReadFile(const std::string& path);

// Hci over an in-memory fixture.
class FixtureHci final : public Hci {
public:
    int Request(int request, int offset, int length, const void* key, void* buffer) override {
        return fixture.Request(request, offset, length, key, buffer);
    }
    int GetVersion(uint32_t* version) override { return fixture.GetVersion(version); }
    hvx::test::HciFixture fixture;
};

// A run over fixture data: MIF and console go to strings.
struct TestRun {
    FixtureAgentTables tables;
    FixtureHci hci;
    StringSink mif, console;
    Run run;

    explicit TestRun(Dialect d = kPlain);
    // Loads agent table fixture text (server mode); sets run.legacy_paths from
    // the fixture. Fails the test on a bad fixture.
    void Agents(std::string_view fixtureText);
    void AgentsFile(const std::string& relPath);   // below collect/tests/
    // Loads HVXHCI fixture text and binds run.hci (desktop mode).
    void Library(std::string_view fixtureText);
    void LibraryFile(const std::string& relPath);
};

// Compares text with the golden file collect/tests/golden/<relPath>, byte for
// byte. With HVX_UPDATE_GOLDEN=1 in the environment the file is (re)written
// instead, and the test notes it.
void ExpectGolden(const std::string& text, const std::string& relPath);

// Fails the test with the checker's problems when the text is not a well
// formed MIF file (CheckMif) or TPEM category fragment (CheckMifFragment).
// The dialects' names, as golden file names use them.
inline constexpr const char* kDialectName[] = {"plain", "tpem", "tpem2"};

// One category's output must read as MIF: a whole file in the plain dialect
// when it holds its component, a fragment of the run's one component
// otherwise. With a status, the output is taken as the runner leaves it
// (the done marker after a zero status; a multi-file run keeps the plain
// file only then).
void ExpectCategoryWellFormed(const std::string& text, int dialect);
void ExpectCategoryWellFormed(const std::string& text, int dialect, int status);

// "id:name=value|" for every attribute of a MIF text in order; with
// linePerGroup a line end after the last attribute of each group.
std::string AttributeList(const std::string& mif, bool linePerGroup);

void ExpectWellFormedMif(const std::string& text, const std::string& label = "");
void ExpectWellFormedFragment(const std::string& text, const std::string& label = "");

}  // namespace collect::test

