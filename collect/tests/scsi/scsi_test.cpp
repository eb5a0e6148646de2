#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "collect/collectors.h"
#include "desktop/scsi.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"
#include "collect/scsigroup.h"

namespace collect {
namespace {

using test::kDialectName;

// ---- server mode ---------------------------------------------------------

TEST(ServerScsi, GoldenOutputPerFixtureAndDialect) {
    struct {
        const char* fixture;   // fixtures/scsi/<name>.fix
        bool early_agent;
        const char* golden;    // golden/scsi/<name>.<dialect>.mif
    } rows[] = {
        {"server", false, "server"},
        {"server", true, "server-early"},
        {"moredisks", false, "moredisks"},
        {"older", false, "older"},
    };
    for (const auto& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(r.golden) + "." + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("fixtures/scsi/") + r.fixture + ".fix");
            t.run.early_agent = r.early_agent;
            EXPECT_EQ(CollectServerScsi(t.run), 0);
            test::ExpectGolden(t.mif.text, std::string("scsi/") + r.golden + "." +
                                                  kDialectName[d] + ".mif");
            test::ExpectCategoryWellFormed(t.mif.text, d);
            EXPECT_EQ(t.console.text, "");
        }
    }
}

TEST(ServerScsi, UnreadableDeviceOrDiskTable) {
    struct { const char* fixture; int status; } rows[] = {
        {"fail 42 2\n", 2},
        {"table 42\nrecord 70\nu8 3 2\nfail 44 5\n", 5},
        {"", 2},
    };
    for (const auto& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(r.fixture);
            EXPECT_EQ(CollectServerScsi(t.run), r.status) << r.fixture;
            EXPECT_EQ(t.mif.text, "\n//SCSI device information not available//\n") << r.fixture;
            EXPECT_EQ(t.console.text, "No SCSI device information found...") << r.fixture;
            EXPECT_EQ(t.run.group_id, 1) << r.fixture;
        }
    }
}

TEST(ServerScsi, EmptyDeviceTableWritesAnEmptyComponent) {
    test::TestRun t;
    t.Agents("empty 42\nempty 44\n");
    EXPECT_EQ(CollectServerScsi(t.run), 0);
    EXPECT_EQ(t.mif.text,
              "\nStart Component\n\tNAME = \"WORKSTATION\"\n"
              "\n// SCSI Device Information //\nEnd Component");
}

TEST(ScsiTypes, ServerCodesAndDesktopTypes) {
    struct {
        uint32_t type;          // SCSI peripheral device type
        const char* model;
        const char* server;     // text for code type + 2
        const char* desktop;
    } rows[] = {
        {0, "", "Disk", "Disk"},
        {1, "", "Tape", "Tape"},
        {2, "", "Printer", "Printer"},
        {3, "PROC", "Processor", "Processor"},
        {3, "A SERVALON", "Storage System", "Storage System"},
        {3, "Servalon", "Processor", "Processor"},
        {4, "", "WORM Drive", "WORM Drive"},
        {5, "", "CD-ROM", "CD-ROM"},
        {6, "", "Scanner", "Scanner"},
        {7, "", "Optical storage", "Optical Storage"},
        {8, "", "CD Jukebox", "CD jukebox"},
        {9, "", "Communications Device", "Communications device"},
        {10, "", "Other", "Other"},
        {253, "", "Other", "Other"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ScsiServerTypeText(r.type + 2, r.model), r.server) << "type " << r.type;
        EXPECT_EQ(ScsiDesktopTypeText(r.type, r.model), r.desktop) << "type " << r.type;
    }
    for (uint32_t code : {0u, 1u, 12u, 255u})
        EXPECT_EQ(ScsiServerTypeText(code, "SERVALON"), "Other") << "code " << code;
}

TEST(ScsiTypes, BusWidthAndHotPlug) {
    struct { uint32_t code; const char* width; } widths[] = {
        {2, "8-bit"}, {3, "16-bit"}, {0, nullptr}, {4, nullptr},
        {0x01000002, nullptr}, {0x00000103, nullptr},
    };
    for (const auto& r : widths) {
        auto w = ScsiBusWidthText(r.code);
        EXPECT_EQ(w.has_value(), r.width != nullptr) << "code " << r.code;
        if (w && r.width) {
            EXPECT_EQ(*w, r.width) << "code " << r.code;
        }
    }
    struct { uint8_t code; const char* server; const char* desktop; } hot[] = {
        {2, "Yes", "Yes"}, {3, "No", "No"}, {0, "Unknown", "N/A"}, {4, "Unknown", "N/A"},
    };
    for (const auto& r : hot) {
        EXPECT_EQ(ScsiHotPlugText(r.code, ScsiSource::kServer), r.server) << "code " << int(r.code);
        EXPECT_EQ(ScsiHotPlugText(r.code, ScsiSource::kDesktop), r.desktop) << "code " << int(r.code);
    }
}

TEST(ServerScsi, TruncatedRecordsAreReadWithinTheirBounds) {
    for (int size : {0, 1, 3, 5, 22, 27, 60, 62, 69, 70, 34, 36, 108, 127, 133, 7, 8}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            std::string fx;
            for (int table : {42, 44, 80})
                fx += "table " + std::to_string(table) + "\nrecord " + std::to_string(size) +
                      "\nfill 0 " + std::to_string(size) + " 2\n";
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(fx);
            t.run.early_agent = size % 2;
            EXPECT_EQ(CollectServerScsi(t.run), 0) << "size " << size;
            EXPECT_EQ(t.run.group_id, 2) << "size " << size;
        }
    }
}

// ---- desktop mode --------------------------------------------------------

TEST(DesktopScsi, GoldenOutputPerDialect) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.LibraryFile("fixtures/scsi/desktop.hci");
        t.run.group_id = d == kPlain ? 1 : 9;
        EXPECT_EQ(CollectDesktopScsi(t.run), 0);
        test::ExpectGolden(t.mif.text, std::string("scsi/desktop.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d);
        EXPECT_EQ(t.console.text, "");
        // Walk probes and the two requests per device (see the fixture):
        // bus 0: LUNs of target 0, targets 1-15, LUNs of target 15; bus 1:
        // targets 0-3, LUNs of target 3, targets 4-15; bus 2 and
        // controller 1 do not answer.
        EXPECT_EQ(t.hci.fixture.requests, (8 + 15 + 8) + (1 + 4 + 8 + 12) + (1 + 1) + 3 * 2);
        EXPECT_EQ(t.hci.fixture.version_calls, 1u);
    }
}

TEST(DesktopScsi, VersionGate) {
    struct {
        const char* fixture;
        int status;
        const char* console;
    } rows[] = {
        {"version 3.00\n", 1,
         "Must have HVXHCI.DLL version 3.01 or greater to get SCSI Device information.\n"},
        {"version 2.99\n", 1,
         "Must have HVXHCI.DLL version 3.01 or greater to get SCSI Device information.\n"},
        {"version-result 6\n", 1, ""},
        {"version 3.01\n", 1, "No SCSI devices found on this computer.\n"},
        {"version 4.00\n", 1, "No SCSI devices found on this computer.\n"},
        {"version 3.01\nrecord 30 key 00000000 00\n", 0, ""},
        {"version 4.00\nrecord 30 key 00000000 00\n", 0, ""},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        t.Library(r.fixture);
        EXPECT_EQ(CollectDesktopScsi(t.run), r.status) << r.fixture;
        EXPECT_EQ(t.console.text, r.console) << r.fixture;
        if (r.status)
            EXPECT_EQ(t.mif.text, "\n// SCSI Device information not available //\n") << r.fixture;
        else
            EXPECT_NE(t.mif.text.find("HALVEX SCSI DEVICES"), std::string::npos) << r.fixture;
    }
}

TEST(DesktopScsi, RefusedLibraryIsNotAskedForDevices) {
    test::TestRun t;
    t.Library("version 3.00\nanswer-all 30 0\n");
    EXPECT_EQ(CollectDesktopScsi(t.run), 1);
    EXPECT_EQ(t.hci.fixture.requests, 0u);
}

// An HVXHCI stand-in that answers requests by rule and notes their keys.
class RuleHci final : public Hci {
public:
    using Rule = bool (*)(int request, const ScsiAddress& a);
    explicit RuleHci(Rule rule) : rule_(rule) {}
    int Request(int request, int, int length, const void* key, void* buffer) override {
        ++requests;
        const uint8_t* k = static_cast<const uint8_t*>(key);
        ScsiAddress a{k[0], k[1], k[2], k[3]};
        if (request == kHciScsiController) ++controllerProbes;
        if (!rule_(request, a)) return 1;
        std::memset(buffer, 0, static_cast<size_t>(length));
        return 0;
    }
    int GetVersion(uint32_t* v) override {
        *v = 0x00030001;
        return 0;
    }
    long requests = 0;
    long controllerProbes = 0;

private:
    Rule rule_;
};

std::vector<ScsiAddress> Walk(Hci& hci, size_t limit) {
    std::vector<ScsiAddress> found;
    ScsiAddress a;
    for (int r = ScsiWalkFirst(hci, &a); r == kScsiFound && found.size() < limit;
         r = ScsiNextLun(hci, &a))
        found.push_back(a);
    return found;
}

TEST(ScsiWalk, FindsTargetsZeroAndFifteenAndTheSecondBus) {
    test::FixtureHci hci;
    ASSERT_TRUE(hci.fixture.Parse(test::ReadFile(test::TestsDir() + "/fixtures/scsi/desktop.hci")));
    auto found = Walk(hci, 100);
    struct { int c, b, t, l; } want[] = {{0, 0, 0, 0}, {0, 0, 15, 0}, {0, 1, 3, 0}};
    ASSERT_EQ(found.size(), std::size(want));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].controller, want[i].c) << "device " << i;
        EXPECT_EQ(found[i].bus, want[i].b) << "device " << i;
        EXPECT_EQ(found[i].target, want[i].t) << "device " << i;
        EXPECT_EQ(found[i].lun, want[i].l) << "device " << i;
    }
}

TEST(ScsiWalk, UnitsAtLunSevenOnTargetFifteenOfTheSecondController) {
    RuleHci hci([](int request, const ScsiAddress& a) {
        switch (request) {
        case kHciScsiController: return a.controller == 1;
        case kHciScsiBus: return a.controller == 1 && a.bus == 0;
        case kHciScsiTarget: return a.controller == 1 && a.target == 15;
        case kHciScsiDevice: return a.controller == 1 && a.target == 15 && a.lun == 7;
        default: return false;
        }
    });
    auto found = Walk(hci, 100);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].controller, 1);
    EXPECT_EQ(found[0].bus, 0);
    EXPECT_EQ(found[0].target, 15);
    EXPECT_EQ(found[0].lun, 7);
}

TEST(ScsiWalk, LibraryThatAnswersEveryIndexEnds) {
    RuleHci hci([](int, const ScsiAddress&) { return true; });
    const size_t all = 255u * 16u * 8u;   // buses 0-254, targets 0-15, LUNs 0-7
    auto found = Walk(hci, all + 1);
    ASSERT_EQ(found.size(), all);
    EXPECT_EQ(found.back().controller, 0);
    EXPECT_EQ(found.back().bus, kScsiLastIndex);
    EXPECT_EQ(found.back().target, 15);
    EXPECT_EQ(found.back().lun, 7);
    EXPECT_EQ(hci.controllerProbes, 0);
}

TEST(ScsiWalk, ControllersThatAllAnswerEndAtTheLastIndex) {
    RuleHci hci([](int request, const ScsiAddress&) { return request == kHciScsiController; });
    ScsiAddress a;
    EXPECT_EQ(ScsiWalkFirst(hci, &a), kScsiWalkEnd);
    EXPECT_EQ(hci.controllerProbes, kScsiLastIndex);   // controllers 1 to 254
}

TEST(ScsiWalk, NoAddressBlock) {
    RuleHci hci([](int, const ScsiAddress&) { return true; });
    EXPECT_EQ(ScsiWalkFirst(hci, nullptr), kScsiNoAddress);
    EXPECT_EQ(ScsiNextLun(hci, nullptr), kScsiNoAddress);
    EXPECT_EQ(ScsiNextTarget(hci, nullptr), kScsiNoAddress);
    EXPECT_EQ(ScsiNextBus(hci, nullptr), kScsiNoAddress);
    EXPECT_EQ(ScsiNextController(hci, nullptr), kScsiNoAddress);
    EXPECT_EQ(hci.requests, 0);
}

TEST(DesktopScsi, RepliesWithoutNulsStayWithinTheirFields) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        test::TestRun t(static_cast<Dialect>(d));
        t.Library("version 3.01\nfill 30 key 00000000 0 121 65\nfill 31 key 00000000 0 81 66\n");
        EXPECT_EQ(CollectDesktopScsi(t.run), 0);
        // Vendor (9) and model (41) end at their fields; the name is cut to 26.
        std::string name = std::string(9, 'A') + " " + std::string(16, 'A');
        EXPECT_NE(t.mif.text.find("VALUE = \"" + name + "\"\n"), std::string::npos) << t.mif.text;
        test::ExpectCategoryWellFormed(t.mif.text, d);
    }
}

// The sample machines of the README give well-formed output.
TEST(ServerScsi, SampleMachines) {
    for (const char* machine : {"server", "large-server"}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(machine) + " " + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("../../samples/") + machine + "/scsi.fix");
            t.run.early_agent = std::string(machine) == "large-server";
            EXPECT_EQ(CollectServerScsi(t.run), 0);
            EXPECT_GT(t.run.group_id, 1);
            test::ExpectCategoryWellFormed(t.mif.text, d);
        }
    }
}

TEST(DesktopScsi, SampleDesktop) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        test::TestRun t(static_cast<Dialect>(d));
        t.LibraryFile("../../samples/desktop/scsi.hci");
        EXPECT_EQ(CollectDesktopScsi(t.run), 0) << kDialectName[d];
        EXPECT_EQ(t.run.group_id, 4) << kDialectName[d];
        test::ExpectCategoryWellFormed(t.mif.text, d);
    }
}

}  // namespace
}  // namespace collect
