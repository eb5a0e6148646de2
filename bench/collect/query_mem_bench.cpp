// collect_query_mem_bench <fixture.fix>...
//
// Loads agent table fixtures (the large sample server), reads every table
// through QueryAgentTable and reports the peak heap that the read needs on
// top of what was allocated before it, against the size of the record table
// it returns (count x record size). A replaced operator new counts every
// allocation; the fixture source copies its values once per read, as the
// registry reader fills its staging area.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "collect/access.h"
#include "collect/run.h"
#include "hvx/agentfixture.h"
#include "hvx/fixturetext.h"
#include "hvx/agentpaths.h"
#include "kit/agenttables.h"

namespace {

size_t g_current = 0;
size_t g_peak = 0;

// Each block carries its size in front of it.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t n) {
    void* p = std::malloc(n + kHeader);
    if (!p) throw std::bad_alloc();
    *static_cast<size_t*>(p) = n;
    g_current += n;
    if (g_current > g_peak) g_peak = g_current;
    return static_cast<char*>(p) + kHeader;
}

void Release(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    g_current -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

std::string ReadAll(const char* path) {
    std::string text;
    hvx::test::fixturetext::ReadText(path, text);
    return text;
}

}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

int main(int argc, char** argv) {
    using namespace collect;
    if (argc < 2) {
        std::fprintf(stderr, "usage: collect_query_mem_bench fixture.fix...\n");
        return 2;
    }
    std::string text;
    for (int i = 1; i < argc; ++i) {
        std::string t = ReadAll(argv[i]);
        if (t.empty()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        text += t + "\n";
    }
    hvx::test::AgentFixture fx;
    std::string error;
    if (!fx.Parse(text, &error)) {
        std::fprintf(stderr, "bad fixture: %s\n", error.c_str());
        return 2;
    }
    FixtureAgentTables tables;
    InstallFixture(fx, tables);
    Run run;
    run.agents = &tables;
    run.legacy_paths = fx.older;

    std::printf("%5s %7s %6s %10s %10s %7s  %s\n", "index", "records", "size", "table", "peak",
                "ratio", "path");
    double worst = 0, largestRatio = 0;
    size_t largest = 0;
    for (int index = 0; index < hvx::agent::kHostAgentPaths; ++index) {
        std::string_view path = hvx::agent::DataItemPath(index, run.legacy_paths);
        if (path.empty() || !tables.tables.count(path)) continue;
        size_t before = g_current;
        g_peak = g_current;
        size_t tableBytes = 0, peak = 0;
        uint32_t count = 0, size = 0;
        {
            RecordTable t;
            if (QueryAgentTable(run, index, t) != 0) continue;
            tableBytes = static_cast<size_t>(t.count) * t.size;
            count = t.count;
            size = t.size;
            peak = g_peak - before;
        }
        if (tableBytes == 0) continue;
        double ratio = static_cast<double>(peak) / static_cast<double>(tableBytes);
        std::printf("%5d %7u %6u %10zu %10zu %7.2f  %.*s\n", index, count, size, tableBytes, peak,
                    ratio, static_cast<int>(path.size()), path.data());
        // Small tables measure the vectors' own overhead, not the records.
        if (tableBytes >= 1024 && ratio > worst) worst = ratio;
        if (tableBytes > largest) {
            largest = tableBytes;
            largestRatio = ratio;
        }
    }
    std::printf("RESULT collect_query_peak_largest %.2f peak heap of QueryAgentTable / bytes of the largest table (%zu bytes)\n",
                largestRatio, largest);
    std::printf("RESULT collect_query_peak_worst %.2f peak heap of QueryAgentTable / table bytes, worst table of 1 KiB or more\n",
                worst);
    return 0;
}
