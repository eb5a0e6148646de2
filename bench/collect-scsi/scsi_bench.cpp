// collect_scsi_bench <desktop.hci> <large-server fixture.fix>...
//
// 1. Runs CollectDesktopScsi over the sample desktop's HVXHCI answers and
//    counts the HHCIRequest calls, beside the count that the walk's first
//    form implies (its four routines without the stop at LUN 7 and target
//    15 and without the bound at index 254), on the same answers and on a
//    chain with units at the last LUN of target 15.
// 2. Times CollectDriveArray and CollectServerScsi on the large sample
//    server against reading the same tables through QueryAgentTable alone.
#include <chrono>
#include <cstdio>
#include <string>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/run.h"
#include "hvx/agentfixture.h"
#include "hvx/fixturetext.h"
#include "hvx/hcifixture.h"
#include "kit/agenttables.h"

namespace {

std::string ReadAll(const char* path) {
    std::string text;
    hvx::test::fixturetext::ReadText(path, text);
    return text;
}

class FixtureHci final : public collect::Hci {
public:
    int Request(int r, int o, int l, const void* k, void* b) override { return fx.Request(r, o, l, k, b); }
    int GetVersion(uint32_t* v) override { return fx.GetVersion(v); }
    hvx::test::HciFixture fx;
};

// The walk exactly as its four routines were first laid down: each level
// probes on after a find at its last index (LUN 8 after LUN 7, target 16
// after target 15). Only for inputs where that ends.
struct PlainWalk {
    collect::Hci& hci;
    long n = 0;
    uint8_t a[4] = {0, 0, 0, 255};   // controller, bus, target, LUN
    uint8_t buf[150] = {};
    bool Probe(int code, int len) { ++n; return hci.Request(code, 0, len, a, buf) == 0; }
    int Controller() { ++a[0]; return Probe(21, 150) ? 0 : 10; }
    int Bus() {
        for (;;) {
            ++a[1];
            if (Probe(22, 23)) return 0;
            int r = Controller();
            a[1] = 255;
            if (r) return 10;
        }
    }
    int Target() {
        for (;;) {
            ++a[2];
            if (Probe(29, 32)) return 0;
            if (a[2] < 15) continue;
            int r = Bus();
            a[2] = 255;
            if (r) return 10;
        }
    }
    int Lun() {
        for (;;) {
            ++a[3];
            if (Probe(30, 121)) return 0;
            if (a[3] < 7) continue;
            int r = Target();
            a[3] = 255;
            if (r) return 10;
        }
    }
    long Requests() {
        if (Lun() == 0) {
            do n += 2;   // requests 30 and 31 of the unit
            while (Lun() == 0);
        }
        return n;
    }
};

struct Counted {
    long requests;
    int groups;
};

Counted DesktopRun(const std::string& fixture) {
    FixtureHci hci;
    hci.fx.Parse(fixture);
    collect::StringSink mif, console;
    collect::Run run;
    run.mif = &mif;
    run.console = &console;
    run.hci = &hci;
    collect::CollectDesktopScsi(run);
    return {static_cast<long>(hci.fx.requests), run.group_id - 1};
}

long PlainRun(const std::string& fixture) {
    FixtureHci hci;
    hci.fx.Parse(fixture);
    return PlainWalk{hci}.Requests();
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: collect_scsi_bench desktop.hci large-server.fix...\n");
        return 2;
    }
    std::string desktop = ReadAll(argv[1]);
    // Units at the last LUN of targets 3 and 15, and a second bus.
    std::string edges = "record 29 key 000003 00\nrecord 29 key 00000f 00\nrecord 22 key 0001 00\n"
                        "record 29 key 000100 00\n"
                        "record 30 key 00000307 00\nrecord 30 key 00000f07 00\n"
                        "record 30 key 00010000 00\n";

    for (auto [name, fx] : {std::pair{"sample desktop", desktop}, std::pair{"last LUN and target", edges}}) {
        Counted ours = DesktopRun(fx);
        long plain = PlainRun(fx);
        std::printf("%-20s %d units, %ld HHCIRequest calls (first form: %ld)\n", name, ours.groups,
                    ours.requests, plain);
        std::printf("RESULT scsi_walk_requests_%s %.3f HHCIRequest calls of the SCSI walk / calls of "
                    "its first form\n",
                    name[0] == 's' ? "sample" : "edges", plain ? double(ours.requests) / plain : 0.0);
    }

    std::string server;
    for (int i = 2; i < argc; ++i) server += ReadAll(argv[i]);
    hvx::test::AgentFixture afx;
    std::string error;
    if (!afx.Parse(server, &error)) {
        std::fprintf(stderr, "bad fixture: %s\n", error.c_str());
        return 1;
    }
    collect::FixtureAgentTables tables;
    collect::InstallFixture(afx, tables);
    const int rounds = 200;
    collect::Run run;
    collect::StringSink mif, console;
    run.mif = &mif;
    run.console = &console;
    run.agents = &tables;
    run.legacy_paths = afx.older;
    run.early_agent = true;
    size_t bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        mif.text.clear();
        run.group_id = 1;
        collect::CollectDriveArray(run);
        collect::CollectServerScsi(run);
        bytes = mif.text.size();
    }
    auto t1 = std::chrono::steady_clock::now();
    size_t records = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int index : {24, 26, 28, 42, 44, 80}) {
            collect::RecordTable t;
            collect::QueryAgentTable(run, index, t);
            records += t.count;
        }
    }
    auto t2 = std::chrono::steady_clock::now();
    double collectS = Seconds(t0, t1) / rounds, readS = Seconds(t1, t2) / rounds;
    std::printf("large sample: drive array + SCSI %.1f us per run (%zu bytes of MIF, %d groups), "
                "table reads alone %.1f us (%zu records)\n",
                collectS * 1e6, bytes, run.group_id - 1, readS * 1e6, records / rounds);
    std::printf("RESULT scsi_drivearray_vs_table_reads %.2f time of CollectDriveArray + "
                "CollectServerScsi / time of reading their tables (large sample, native)\n",
                readS > 0 ? collectS / readS : 0.0);
    return 0;
}
