// The probes over every fixture image, on both platform paths, through the
// stand-in's own request handling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "agtsetup/bios.h"
#include "fakeport.h"
#include "fixtures.h"

using agtsetup::Bios;
using agtsetup::OsFamily;
using hvximg::FakePort;

namespace {

struct ProbeRun {
    uint16_t is_halvex, is_portable, machine_id, is_workstation, dfp, cm, serial, krv_status;
    std::string krv;
    unsigned long requests;
};

ProbeRun Probe(OsFamily platform, const std::string& name, bool bulk) {
    FakePort port(platform, hvximg::BuildImage(name));
    ProbeRun r{};
    // Every probe gets a fresh Bios, as every export does.
    auto bios = [&] { return Bios(platform, &port, bulk); };
    { Bios b = bios(); r.is_halvex = agtsetup::ProbeIsHalvex(b); }
    { Bios b = bios(); r.is_portable = agtsetup::ProbeIsPortableFormFactor(b); }
    { Bios b = bios(); r.machine_id = agtsetup::ProbeGetMachineId(b); }
    { Bios b = bios(); r.is_workstation = agtsetup::ProbeIsWorkstation(b); }
    { Bios b = bios(); r.dfp = agtsetup::ProbeIsDFPSupported(b); }
    { Bios b = bios(); r.cm = agtsetup::ProbeIsCMSupported(b); }
    { Bios b = bios(); r.serial = agtsetup::ProbeIsReadSerialNumSupported(b); }
    uint8_t krv[16];
    std::memset(krv, 0xEF, sizeof krv);
    {
        Bios b = bios();
        r.krv_status = agtsetup::ProbeGetHalvexKRVId(b, krv);
    }
    size_t n = platform == OsFamily::kNt ? 7 : 10;
    if (r.krv_status == agtsetup::kStatusOk) r.krv.assign(reinterpret_cast<char*>(krv), n);
    // Nothing beyond the bytes the platform fills.
    for (size_t i = n; i < sizeof krv; ++i) EXPECT_EQ(krv[i], 0xEF) << name << " byte " << i;
    EXPECT_EQ(port.bad_copies(), 0u) << name << ": a copy left the image";
    r.requests = port.served();
    return r;
}

void Expect(const hvximg::Answers& want, const ProbeRun& got, const std::string& row) {
    EXPECT_EQ(got.is_halvex, want.is_halvex) << row << " IsHalvex";
    EXPECT_EQ(got.is_portable, want.is_portable) << row << " IsPortableFormFactor";
    EXPECT_EQ(got.machine_id, want.machine_id) << row << " GetMachineId";
    EXPECT_EQ(got.is_workstation, want.is_workstation) << row << " IsWorkstation";
    EXPECT_EQ(got.dfp, want.dfp) << row << " IsDFPSupported";
    EXPECT_EQ(got.cm, want.cm) << row << " IsCMSupported";
    EXPECT_EQ(got.serial, want.serial) << row << " IsReadSerialNumSupported";
    EXPECT_EQ(got.krv_status, want.krv_status) << row << " GetHalvexKRVId";
    EXPECT_EQ(got.krv, want.krv) << row << " KRV bytes";
}

TEST(Probes, EveryFixtureOnBothPaths) {
    for (const auto& f : hvximg::Fixtures()) {
        Expect(f.nt, Probe(OsFamily::kNt, f.name, true), std::string(f.name) + " (NT)");
        Expect(f.win9x, Probe(OsFamily::kWin9x, f.name, true), std::string(f.name) + " (9x)");
    }
}

// Reading every byte with its own request gives the same answers as the
// block reads, with far more requests.
TEST(Probes, ByteReadsAgreeWithBlockReads) {
    for (const auto& f : hvximg::Fixtures()) {
        for (OsFamily p : {OsFamily::kNt, OsFamily::kWin9x}) {
            std::string row = std::string(f.name) + (p == OsFamily::kNt ? " (NT)" : " (9x)");
            ProbeRun bulk = Probe(p, f.name, true);
            ProbeRun bytes = Probe(p, f.name, false);
            Expect(p == OsFamily::kNt ? f.nt : f.win9x, bytes, row + " byte reads");
            if (!f.slow_byte_reads) {
                EXPECT_LE(bulk.requests, bytes.requests) << row;
            }
        }
    }
}

TEST(Probes, KrvScanUsesFewRequests) {
    struct {
        const char* image;
        unsigned long most;  // requests of the NT KRV probe with block reads
    } rows[] = {{"desktop", 4}, {"nokrv", 4}, {"sitonly", 4}};
    for (const auto& row : rows) {
        FakePort port(OsFamily::kNt, hvximg::BuildImage(row.image));
        Bios bios(OsFamily::kNt, &port);
        uint8_t krv[10];
        agtsetup::ProbeGetHalvexKRVId(bios, krv);
        EXPECT_LE(port.served(), row.most) << row.image;
    }
    FakePort port(OsFamily::kNt, hvximg::BuildImage("nokrv"));
    Bios bytes(OsFamily::kNt, &port, false);
    uint8_t krv[10];
    EXPECT_EQ(agtsetup::ProbeGetHalvexKRVId(bytes, krv), agtsetup::kStatusFail);
    EXPECT_EQ(port.served(), 0xFFF8u) << "byte scan: one request per position";
}

TEST(Probes, NoDriverAndOtherPlatformsFail) {
    FakePort port(OsFamily::kNt, hvximg::BuildImage("desktop"));
    struct {
        const char* row;
        OsFamily platform;
        agtsetup::DriverPort* port;
    } rows[] = {{"no driver (NT)", OsFamily::kNt, nullptr},
                {"no driver (9x)", OsFamily::kWin9x, nullptr},
                {"other platform", OsFamily::kOther, &port}};
    for (const auto& r : rows) {
        Bios b(r.platform, r.port);
        uint8_t krv[10];
        EXPECT_EQ(agtsetup::ProbeIsHalvex(b), agtsetup::kStatusFail) << r.row;
        EXPECT_EQ(agtsetup::ProbeIsPortableFormFactor(b), agtsetup::kStatusFail) << r.row;
        EXPECT_EQ(agtsetup::ProbeGetMachineId(b), 0) << r.row;
        EXPECT_EQ(agtsetup::ProbeIsWorkstation(b), 0) << r.row;
        EXPECT_EQ(agtsetup::ProbeIsDFPSupported(b), agtsetup::kStatusFail) << r.row;
        EXPECT_EQ(agtsetup::ProbeIsCMSupported(b), agtsetup::kStatusFail) << r.row;
        EXPECT_EQ(agtsetup::ProbeIsReadSerialNumSupported(b), agtsetup::kStatusFail) << r.row;
        EXPECT_EQ(agtsetup::ProbeGetHalvexKRVId(b, krv), agtsetup::kStatusFail) << r.row;
        EXPECT_EQ(agtsetup::ProbeGetHalvexKRVId(b, nullptr), agtsetup::kStatusFail) << r.row;
    }
    Bios nt(OsFamily::kNt, &port);
    EXPECT_EQ(agtsetup::ProbeGetHalvexKRVId(nt, nullptr), agtsetup::kStatusFail);
}

// The exclusion list of the serial number probe, through the NT machine
// identifier request (BIOS calls unanswered).
TEST(Probes, SerialNumberExclusions) {
    struct {
        uint16_t id;
        uint16_t want;
    } rows[] = {{0x022C, 5}, {0x0230, 5}, {0x0250, 5}, {0x0254, 5}, {0x0258, 5},
                {0x025C, 5}, {0x0260, 5}, {0x022D, 0}, {0x0261, 0}, {0x0100, 0}};
    for (const auto& r : rows) {
        std::vector<uint8_t> image = hvximg::BuildImage("foreign");
        image[8] |= HVXIMG_F_ID_REQUEST;
        image[12] = uint8_t(r.id);
        image[13] = uint8_t(r.id >> 8);
        FakePort port(OsFamily::kNt, image);
        Bios b(OsFamily::kNt, &port);
        EXPECT_EQ(agtsetup::ProbeIsReadSerialNumSupported(b), r.want) << std::hex << r.id;
        EXPECT_EQ(agtsetup::ProbeGetMachineId(b), r.id) << std::hex << r.id;
    }
}

TEST(Probes, OsBuildNumber) {
    EXPECT_EQ(agtsetup::OsBuildNumber(OsFamily::kWin9x, 0x040A0AE2), 0x0AE2u);
    EXPECT_EQ(agtsetup::OsBuildNumber(OsFamily::kNt, 1381), 1381u);
    EXPECT_EQ(agtsetup::OsBuildNumber(OsFamily::kOther, 0x12345678), 0x12345678u);
}

// The SMBIOS cursor over a table whose second structure has no strings.
TEST(Smbios, CursorSteps) {
    FakePort port(OsFamily::kNt, hvximg::BuildImage("desktop"));
    Bios bios(OsFamily::kNt, &port);
    agtsetup::SmbiosCursor c;
    ASSERT_TRUE(agtsetup::FindSmbiosEntryPoint(bios, c));
    EXPECT_EQ(c.table_address(), 0xF1100u);
    EXPECT_EQ(c.current, 0xF1100u);
    EXPECT_TRUE(c.restart);
    EXPECT_EQ(c.previous_length, 0u);
    std::vector<uint8_t> types;
    std::vector<uint32_t> at;
    while (agtsetup::ReadNextSmbiosStructure(bios, c)) {
        types.push_back(c.structure[0]);
        at.push_back(c.current);
        c.restart = false;
    }
    EXPECT_EQ(types, (std::vector<uint8_t>{0, 3, 127}));
    // BIOS information: 0x12 formatted bytes, "Halvex" "1.07" "03/14/99", NUL.
    EXPECT_EQ(at[1] - at[0], 0x12u + 7 + 5 + 9 + 1);
    EXPECT_EQ(c.previous_length, 6u) << "end-of-table: formatted length 4 + 2 NULs";
}

// A table whose length ends right after a structure's formatted part (its
// strings cut off): that structure is still delivered, and the walk ends
// after it.
TEST(Smbios, AStructureCutAtTheTableEndIsDeliveredLast) {
    std::vector<uint8_t> image = hvximg::BuildImage("desktop");
    size_t ep = 0;
    while (ep + 0x1F <= image.size() &&
           !(std::memcmp(&image[ep], "_SM_", 4) == 0 && std::memcmp(&image[ep + 0x10], "_DMI_", 5) == 0))
        ++ep;
    ASSERT_LT(ep + 0x1F, image.size());
    // The entry point is at 0xF1000, the table at 0xF1100; the enclosure
    // structure follows the BIOS information at 0x28.
    const size_t enclosure = ep + 0x100 + 0x28;
    ASSERT_EQ(image[enclosure], 3);
    const uint16_t length = static_cast<uint16_t>(0x28 + image[enclosure + 1]);
    image[ep + 0x16] = static_cast<uint8_t>(length);
    image[ep + 0x17] = static_cast<uint8_t>(length >> 8);

    FakePort port(OsFamily::kNt, image);
    Bios bios(OsFamily::kNt, &port);
    agtsetup::SmbiosCursor c;
    ASSERT_TRUE(agtsetup::FindSmbiosEntryPoint(bios, c));
    std::vector<uint8_t> types;
    while (agtsetup::ReadNextSmbiosStructure(bios, c)) {
        types.push_back(c.structure[0]);
        c.restart = false;
    }
    EXPECT_EQ(types, (std::vector<uint8_t>{0, 3}));
}

}  // namespace

namespace {

// A driver that answers every request with the same four bytes, 0x12 0x34
// 0x56 0x78, and keeps the codes it was asked; none when `answers` is off.
class ScriptedPort : public agtsetup::DriverPort {
public:
    explicit ScriptedPort(bool answers) : answers_(answers) {}
    bool Request(uint32_t code, const void*, uint32_t, void* out, uint32_t out_size,
                 uint32_t* returned) override {
        codes.push_back(code);
        if (!answers_ || out_size < 4) return false;
        const uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x78};
        std::memcpy(out, bytes, sizeof bytes);
        *returned = 4;
        return true;
    }
    bool CopyLinear(uint32_t, void*, uint32_t) override { return false; }
    std::vector<uint32_t> codes;

private:
    bool answers_;
};

// The info-table address (kStatusOk 0, kStatusFail 5): the VxD's request
// on Windows 95/98 (segment in the low word, offset in the high), the
// driver's on NT (a physical address); with neither answering, the BIOS's
// own pointer in memory (unreadable here: a failure).
TEST(InfoTableAddress, EachFamilyAsksItsOwnDriver) {
    const struct {
        OsFamily platform;
        bool answers;
        uint16_t status;
        uint32_t far_pointer;
        uint32_t first_code;
    } rows[] = {
        {OsFamily::kWin9x, true, 0, 0x34127856u, 3u},
        {OsFamily::kNt, true, 0, 0x60003412u, 0x80002040u},
        {OsFamily::kWin9x, false, 5, 0xDEADBEEFu, 3u},
        {OsFamily::kNt, false, 5, 0xDEADBEEFu, 0x80002040u},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.platform) * 2 + r.answers);
        ScriptedPort port(r.answers);
        Bios bios(r.platform, &port);
        uint32_t far_pointer = 0xDEADBEEFu;
        EXPECT_EQ(bios.GetInfoTableAddress(&far_pointer), r.status);
        EXPECT_EQ(far_pointer, r.far_pointer);
        ASSERT_FALSE(port.codes.empty());
        EXPECT_EQ(port.codes[0], r.first_code);
    }
    ScriptedPort port(true);
    Bios other(OsFamily::kOther, &port);
    uint32_t far_pointer = 0xDEADBEEFu;
    EXPECT_EQ(other.GetInfoTableAddress(&far_pointer), 5);
    EXPECT_TRUE(port.codes.empty());
}

}  // namespace
