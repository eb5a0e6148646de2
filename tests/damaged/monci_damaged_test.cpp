// monci.dll under damaged monitor records, driven by the stand-in DMI
// service provider: random bytes, records full of 'A' or 0xFF (texts without
// a NUL), an EDID block with a sound header and checksum but random
// timings, a one-byte record, failing requests and no fixture at all. Every
// command of every kind, with odd groups, attributes, keys and buffer
// sizes, must be answered through the callback with a DMI status, inside
// the data buffer, and within the provider's wait; the direct attribute
// and query entry points must answer within their fields and capacities.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eracheck.h"
#include "provider.h"

namespace {

using namespace dmisp;

#if HVX_MONCI_ERA_CHECK
// Every load of the shipped library runs under the era check.
const bool g_era = [] {
    Library::after_load = [](HMODULE m) { hvx::eracheck::InstallInTest(m); };
    return true;
}();
#endif

struct Descriptor {
    DWORD id;
    DWORD type;
    const BYTE* value;
};

std::string temp_file(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// xorshift32, fixed seed: the same records on every run.
struct Random {
    uint32_t s;
    uint8_t byte() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<uint8_t>(s >> 11);
    }
};

using Record = std::vector<uint8_t>;
constexpr size_t kRecord = 480;

Record random_record(uint32_t seed) {
    Random r{seed};
    Record rec(kRecord);
    for (auto& b : rec) b = r.byte();
    return rec;
}
Record filled(uint8_t v) { return Record(kRecord, v); }
// Present, a sound EDID header and checksum, random timings and texts
// without a NUL.
Record sound_edid_random_body(uint32_t seed) {
    Record rec = random_record(seed);
    rec[128] = 1;
    rec[129] = rec[130] = rec[131] = 0;
    static const uint8_t header[8] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    std::memcpy(rec.data() + 132, header, 8);
    unsigned sum = 0;
    for (size_t i = 132; i < 132 + 127; ++i) sum += rec[i];
    rec[132 + 127] = static_cast<uint8_t>(0x100 - (sum & 0xFF));
    std::memset(rec.data() + 260, 'A', kRecord - 260);
    return rec;
}

// A stand-in fixture text for request 20.
std::string record_text(const Record& rec) {
    std::string text = "record 20";
    for (size_t i = 0; i < rec.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s%02x", i % 16 ? " " : "\n    ", rec[i]);
        text += hex;
    }
    return text + "\n";
}

struct Case {
    const char* name;
    std::string fixture;   // empty: no fixture file (every request answers 1)
};

std::vector<Case> cases() {
    return {
        {"random bytes", record_text(random_record(0x5eed0001))},
        {"random bytes, second seed", record_text(random_record(0x5eed0002))},
        {"all 'A'", record_text(filled('A'))},
        {"all 0xFF", record_text(filled(0xFF))},
        {"sound EDID, random timings", record_text(sound_edid_random_body(0x5eed0003))},
        {"one-byte record", "record 20 01\n"},
        {"request fails with 5", "fail 20 5\n"},
        {"request fails with -1", "fail 20 -1\n"},
        {"request answers zeros", "answer-all 20 0\n"},
        {"no fixture", ""},
    };
}

void serve(const Case& c) {
    const std::string path = temp_file("damaged-monci.fix");
    if (c.fixture.empty()) {
        DeleteFileA(path.c_str());
    } else {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.fixture.data(), 1, c.fixture.size(), f);
        std::fclose(f);
    }
    SetEnvironmentVariableA("HVXHCI_FIXTURE", path.c_str());
}

bool dmi_status(DWORD s) {
    return s == 0 || s == 0x100 || s == 0x10A || s == 0x200 || s == 0x201 || s == 0x202 || s == 0x20A;
}

const DWORD kGroups[] = {1, 3, 109, 126, 0, 2, 0xFFFFFFFF};
const DWORD kAttrs[] = {0, 1, 2, 4, 6, 7, 0xFFFFFFFF};
const std::vector<DWORD> kKeys[] = {{}, {0}, {2}, {0xFFFFFFFF}, {1, 2, 3, 4, 5, 6, 7}};

// Runs one command; checks that it was answered soundly.
void expect_answered(Provider& sp, Command& c, const std::string& what) {
    const Outcome o = sp.run(c, 10000);
    ASSERT_TRUE(o.answered) << what << ": no response callback";
    EXPECT_EQ(o.confirm.signature, kSignature) << what;
    EXPECT_EQ(o.confirm.block, c.block()) << what;
    EXPECT_TRUE(dmi_status(o.confirm.status)) << what << ": status 0x" << std::hex << o.confirm.status;
    EXPECT_TRUE(c.guards_intact()) << what << ": wrote outside the data buffer";
}

// Highest length of a counted string value by group 1 attribute: the
// manufacturer text, the product name field (128), "EDID Version n.n",
// the serial number field (48).
DWORD max_text(DWORD attr) {
    switch (attr) {
    case 1: return 28;
    case 2: return 128;
    case 3: return 24;
    case 4: return 48;
    default: return 256;
    }
}


TEST(DamagedMonci, EveryCommandAnswersWithADmiStatus) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        serve(k);
        Library lib;
        ASSERT_TRUE(lib.load()) << k.name << ": monci.dll does not load";
        {
            Provider sp(lib);
            DWORD handle = 1;
            // Gets, sets, releases and reserves of every group, attribute
            // and key shape.
            for (DWORD code : {0x300u, 0x301u, 0x302u, 0x303u})
                for (DWORD g : kGroups)
                    for (DWORD a : kAttrs)
                        for (const auto& keys : kKeys) {
                            if (code != 0x300 && (a > 2 || keys.size() > 1)) continue;
                            Command c(code, handle++, 256);
                            c.attribute(g, a, keys);
                            expect_answered(sp, c, std::string(k.name) + " cmd " + std::to_string(code) +
                                                       " group " + std::to_string(g) + " attr " +
                                                       std::to_string(a) + " keys " +
                                                       std::to_string(keys.size()));
                            if (HasFatalFailure()) return;
                        }
            // Data buffers too small for any value, and of odd sizes.
            for (DWORD len : {0u, 4u, 16u, 19u, 20u, 21u, 131u})
                for (DWORD a : {1u, 2u, 4u, 6u}) {
                    Command c(0x300, handle++, len);
                    c.attribute(1, a);
                    expect_answered(sp, c, std::string(k.name) + " small buffer " + std::to_string(len));
                }
            // Row reads, form A and form B, on each group.
            for (DWORD g : kGroups)
                for (DWORD a : {1u, 7u}) {
                    for (DWORD code : {0x304u, 0x305u, 0x306u}) {
                        Command c(code, handle++, 256);
                        c.row_a(g, a, {1}, 1);
                        expect_answered(sp, c, std::string(k.name) + " form A " + std::to_string(code));
                        Command none(code, handle++, 256);
                        none.row_a(g, a, {}, 0);
                        expect_answered(sp, none, std::string(k.name) + " form A without keys");
                    }
                    for (DWORD code : {0x305u, 0x306u})
                        for (DWORD key : {0u, 1u, 0xFFFFFFFFu}) {
                            Command c(code, handle++, 256);
                            c.row_b(g, {1, 2, a}, 1, {key});
                            expect_answered(sp, c, std::string(k.name) + " form B " + std::to_string(code) +
                                                       " key " + std::to_string(key));
                        }
                }
            // Codes outside the command set.
            for (DWORD code : {0u, 0x2FFu, 0x307u, 0x400u, 0xFFFFFFFFu}) {
                Command c(code, handle++, 256);
                c.attribute(1, 1);
                expect_answered(sp, c, std::string(k.name) + " code " + std::to_string(code));
            }
        }
        lib.unload();
    }
}

// The attribute routines called directly: a null descriptor or one of the
// requested attribute, integer or counted string, strings within their
// record fields (texts without a NUL stop at the field's end).
TEST(DamagedMonci, AttributeValuesStayWithinTheirFields) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        serve(k);
        Library lib;
        ASSERT_TRUE(lib.load());
        for (DWORD g : kGroups)
            for (DWORD a : kAttrs)
                for (DWORD key : {0u, 1u, 2u, 25u, 0xFFFFFFFFu})
                    for (bool next : {false, true})
                        for (bool keyed : {false, true}) {
                            DWORD value = key;
                            Descriptor kd{1, 5, reinterpret_cast<const BYTE*>(&value)};
                            const void* r = (next ? lib.get_next : lib.get)(1, g, a, keyed ? 1 : 0,
                                                                            keyed ? &kd : nullptr);
                            if (!r) continue;
                            const auto* d = static_cast<const Descriptor*>(r);
                            const std::string what = std::string(next ? "get-next" : "get") + " group " +
                                                     std::to_string(g) + " attr " + std::to_string(a) +
                                                     " key " + std::to_string(key);
                            EXPECT_EQ(d->id, a) << what;
                            EXPECT_TRUE(d->type == 0 || d->type == 5 || d->type == 8) << what << " type " << d->type;
                            if (d->type == 0) continue;
                            ASSERT_NE(d->value, nullptr) << what;
                            if (d->type == 8) {
                                DWORD n;
                                std::memcpy(&n, d->value, 4);
                                EXPECT_LE(n, g == 1 ? max_text(a) : 256u) << what;
                            }
                        }
        lib.unload();
    }
}

// DM_QueryScalar and DM_QueryTable over odd paths, packed IDs and tables:
// Win32 codes, lengths within the capacity.
TEST(DamagedMonci, QueriesAnswerWithinTheirCapacity) {
    const char* paths[] = {"DesktopManagement\\Data\\1\\1\\2",
                           "DesktopManagement\\Data\\1\\3\\1",
                           "DesktopManagement\\Data\\1\\109\\1",
                           "DesktopManagement\\Data\\1\\126\\5",
                           "DesktopManagement\\Data\\99999999999\\1\\1",
                           "DesktopManagement\\Data\\1\\1",
                           "DesktopManagement",
                           "\\\\\\\\\\",
                           ""};
    const DWORD ids[] = {0x01010201, 0x01010401, 0x01030201, 0x01030218, 0x01030200, 0x016D0101,
                         0x017E0501, 0xFFFFFFFF, 0, 0x01010000};
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        serve(k);
        Library lib;
        ASSERT_TRUE(lib.load());
        for (const char* p : paths)
            for (DWORD mode : {0u, 1u, 2u, 3u, 0xFFFFFFFFu})
                for (DWORD cap : {0u, 8u, 33u, 34u, 600u}) {
                    std::vector<BYTE> out(cap + 64, 0xEE);
                    BYTE req[20] = {};
                    DWORD id = ids[(cap + mode) % 10];
                    std::memcpy(req + 4, &id, 4);
                    DWORD len = cap;
                    DWORD r = lib.query_scalar(p, req, mode, cap ? out.data() : nullptr, &len);
                    const std::string what = std::string("scalar ") + p + " mode " + std::to_string(mode) +
                                             " capacity " + std::to_string(cap);
                    EXPECT_TRUE(r == 0 || r == 87 || r == 234 || r == 1013) << what << ": " << r;
                    if (r == 0 && cap) {
                        EXPECT_LE(len, cap) << what;
                    }
                    for (size_t i = cap; i < out.size(); ++i)
                        ASSERT_EQ(out[i], 0xEE) << what << ": byte " << i << " written";

                    std::vector<BYTE> table(4 + 16 * 10, 0);
                    DWORD count = 10;
                    std::memcpy(table.data(), &count, 4);
                    for (DWORD i = 0; i < 10; ++i) std::memcpy(table.data() + 4 + 16 * i, &ids[i], 4);
                    std::fill(out.begin(), out.end(), 0xEE);
                    len = cap;
                    r = lib.query_table(p, table.data(), mode, cap ? out.data() : nullptr, &len);
                    EXPECT_TRUE(r == 0 || r == 87 || r == 234 || r == 1013) << "table " << what << ": " << r;
                    if (r == 0 && cap) {
                        EXPECT_LE(len, cap) << "table " << what;
                    }
                    for (size_t i = cap; i < out.size(); ++i)
                        ASSERT_EQ(out[i], 0xEE) << "table " << what << ": byte " << i << " written";
                }
        lib.unload();
    }
}

}  // namespace
