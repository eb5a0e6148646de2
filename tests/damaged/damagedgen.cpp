// damagedgen server|desktop <machine> <file>
// damagedgen regfile <file>
// damagedgen list server|desktop
//
// Writes the fixture of one damaged machine: agent tables for agentfix
// (server machines) or an HVXHCI fixture for the stand-in library (desktop
// machines). Random bytes come from a fixed seed per machine, so every run
// writes the same files. "regfile" writes a REGEDIT4 file whose agent
// tables hold values of odd registry types and names, for regedit /S.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hvx/agentpaths.h"

namespace {

// xorshift32 with a fixed seed per machine.
class Random {
public:
    explicit Random(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    uint8_t Byte() { return static_cast<uint8_t>(Next() >> 11); }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t s_;
};

uint32_t Seed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Hex text of n random bytes, 32 to a line; continuation lines begin with
// blanks.
std::string RandomHex(Random& r, size_t n, const char* lead, bool oneLine = false) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        if (i % 32 == 0 && (i == 0 || !oneLine)) out += (i ? "\n" : "") + std::string(lead);
        std::snprintf(b, sizeof b, " %02x", r.Byte());
        out += b;
    }
    return out;
}

// ---------------------------------------------------------------- server

// Every data item a server collector reads, with both indexes of the two
// items whose index differs between the path tables (79/80, 105/106).
const int kServerItems[] = {1,  2,  3,  4,  6,  9,  11,  16,  24,  26,  28,  32,  42,  44, 46,
                            51, 52, 75, 77, 79, 80, 97, 99, 100, 102, 105, 106, 107, 109, 111};

// One agent record as fixture statements (a "record" and its fields).
std::string RandomRecord(Random& r, size_t size) {
    std::string out = "record " + std::to_string(size) + "\n";
    for (size_t at = 0; at < size; at += 64) {
        size_t n = size - at < 64 ? size - at : 64;
        out += "hex " + std::to_string(at) + RandomHex(r, n, "", true) + "\n";
    }
    return out;
}
std::string FilledRecord(size_t size, int byte) {
    return "record " + std::to_string(size) + "\nfill 0 " + std::to_string(size) + " " +
           std::to_string(byte) + "\n";
}

bool Server(const std::string& machine, std::string& out) {
    Random r(Seed(machine));
    bool older = machine == "mixed-older";
    out = "# damaged server: " + machine + "\nservice HVXMgmt\n";
    if (older) out += "older\n";
    for (int item : kServerItems) {
        out += "table " + std::to_string(item) + "\n";
        if (machine == "short") {
            // shorter than every record layout, back to back
            for (size_t size : {1, 2, 3, 1}) out += RandomRecord(r, size);
        } else if (machine == "empty") {
            for (int i = 0; i < 3; ++i) out += "record 0\n";
        } else if (machine == "oversized") {
            // one 64 KB value: record size 64 KB, the short one zero-padded
            out += FilledRecord(65536, 0x41);
            out += "hex 65000";
            out += RandomHex(r, 536, "", true) + "\n";
            out += RandomRecord(r, 200);
        } else if (machine == "unterminated") {
            // texts full of 'A' without a NUL anywhere, at every offset
            for (int i = 0; i < 3; ++i) out += FilledRecord(1024, 'A');
            out += FilledRecord(600, 0xFF);
        } else if (machine == "huge") {
            // thousands of records of mixed lengths: after a short one the
            // rest are shifted
            for (int i = 0; i < 150; ++i) out += RandomRecord(r, 1 + r.Below(160));
            out += "repeat 1850\n";
        } else if (machine == "mixed" || machine == "mixed-older") {
            out += RandomRecord(r, 2);
            out += "record 0\n";
            out += FilledRecord(700, 'A');
            out += RandomRecord(r, 300);
            out += FilledRecord(1, 0);
        } else {
            return false;
        }
    }
    return true;
}

const char* const kServerMachines[] = {"short", "empty", "oversized", "unterminated",
                                       "huge", "mixed", "mixed-older"};

// ---------------------------------------------------------------- desktop

// Request codes of the desktop collectors and monci, apart from SCSI.
const int kDesktopCodes[] = {0, 1, 5, 6, 10, 11, 13, 14, 16, 17, 18, 20, 27, 34, 35, 42};
// SCSI probes and their reply lengths (controller, bus, target, device, drive).
const int kScsiCodes[] = {21, 22, 29, 30, 31};
const int kScsiLengths[] = {150, 23, 32, 121, 81};
constexpr size_t kRecordLength = 640;   // longer than every request's record

// SCSI answers in a bounded space: controllers 0 and 1, buses 0 and 1 of
// each, every target and logical unit (512 units).
std::string BoundedScsi(Random& r, const std::string& body) {
    std::string out;
    for (size_t i = 0; i < 5; ++i) {
        const int code = kScsiCodes[i];
        const std::string head = "record " + std::to_string(code);
        const std::string key = code == 21 ? " key 01" : code == 22 ? " key ??01" : "";
        if (body == "random") {
            out += head + key + "\n" + RandomHex(r, static_cast<size_t>(kScsiLengths[i]), "   ") + "\n";
        } else if (body == "text") {
            out += head + key + " 00\nfill " + std::to_string(code) + key + " 0 " +
                   std::to_string(kScsiLengths[i]) + " 65\n";
        } else {   // short
            out += head + key + " 07\n";
        }
    }
    return out;
}

bool Desktop(const std::string& machine, std::string& out) {
    Random r(Seed(machine));
    out = "# damaged desktop: " + machine + "\n";
    if (machine == "garbage" || machine == "text" || machine == "short") {
        out += "version 3.1\n";
        for (int code : kDesktopCodes) {
            const std::string c = std::to_string(code);
            if (machine == "garbage") {
                out += "record " + c + "\n" + RandomHex(r, kRecordLength, "   ") + "\n";
            } else if (machine == "text") {
                out += "fill " + c + " 0 " + std::to_string(kRecordLength) + " 65\n";
            } else {
                out += "record " + c + " " + RandomHex(r, 1 + r.Below(3), "").substr(1) + "\n";
            }
        }
        out += BoundedScsi(r, machine == "garbage" ? "random" : machine);
        return true;
    }
    if (machine == "failing") {
        // every request fails, with a different nonzero result by code
        const int results[] = {2, 5, -1, 0x7FFFFFFF, 6, 87, 1, 3};
        out += "version 3.1\n";
        size_t n = 0;
        for (int code : kDesktopCodes)
            out += "fail " + std::to_string(code) + " " + std::to_string(results[n++ % 8]) + "\n";
        // units at controller 0 bus 0 whose drive request always fails
        out += "fail 31 5\nrecord 30 key 0000\n" + RandomHex(r, 121, "   ") + "\n";
        out += "answer-all 29 0\n";
        return true;
    }
    if (machine == "mixed") {
        // per instance: random, failing, short, unterminated, then zeros
        out += "version 4.0\n";
        for (int code : kDesktopCodes) {
            const std::string c = std::to_string(code);
            out += "record " + c + " key 00\n" + RandomHex(r, kRecordLength, "   ") + "\n";
            out += "fail " + c + " key 01 3\n";
            out += "record " + c + " key 02 41 42\n";
            out += "fill " + c + " key 03 0 " + std::to_string(kRecordLength) + " 65\n";
            out += "fail-at " + c + " key 04 0 9\n";
            out += "answer-all " + c + " 0\n";
        }
        out += BoundedScsi(r, "random");
        return true;
    }
    if (machine == "oldlib") {
        // a library without a version answer: SCSI and monitor write nothing
        out += "version-result 1\n";
        for (int code : kDesktopCodes)
            out += "record " + std::to_string(code) + "\n" + RandomHex(r, kRecordLength, "   ") + "\n";
        for (int code : kScsiCodes) out += "answer-all " + std::to_string(code) + " 0\n";
        return true;
    }
    if (machine == "scsi-targets") {
        // every target and unit of controller 0, bus 0 answers
        out += "version 3.1\nanswer-all 29 0\nanswer-all 30 0\nanswer-all 31 0\n";
        return true;
    }
    if (machine == "scsi-all") {
        // every SCSI index answers, controllers and buses too
        out += "version 3.1\n";
        for (int code : kScsiCodes) out += "answer-all " + std::to_string(code) + " 0\n";
        return true;
    }
    return false;
}

const char* const kDesktopMachines[] = {"garbage", "text",  "short",        "failing",
                                        "mixed",   "oldlib", "scsi-targets", "scsi-all"};

// ---------------------------------------------------------------- regfile

// Agent tables whose values are of every registry type but binary: texts,
// multi-texts, expandable texts, double words, no-type values, the key's
// default value, a 300-character value name; a subkey below each table.
std::string RegFile() {
    std::string out = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\HvMgHost]\n\n";
    const std::string longName(300, 'N');
    for (int item : kServerItems) {
        std::string_view path = hvx::agent::DataItemPath(item, false);
        if (path.empty()) continue;
        const std::string key(path);   // key names are not escaped in REGEDIT4
        out += "[HKEY_LOCAL_MACHINE\\SYSTEM\\" + key + "]\n";
        out += "@=\"default value of the key\"\n";
        out += "\"000000\"=\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"\n";
        out += "\"000001\"=dword:41414141\n";
        out += "\"000002\"=hex(7):41,00,42,00,00,00\n";
        out += "\"000003\"=hex(2):25,77,69,6e,64,69,72,25,00\n";
        out += "\"000004\"=hex(0):\n";
        out += "\"" + longName + "\"=hex:ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff\n";
        out += "\"000005\"=\"\"\n\n";
        out += "[HKEY_LOCAL_MACHINE\\SYSTEM\\" + key + "\\Subkey]\n\"000000\"=hex:01\n\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) {
        bool server = std::strcmp(argv[2], "server") == 0;
        if (server)
            for (const char* m : kServerMachines) std::printf("%s\n", m);
        else
            for (const char* m : kDesktopMachines) std::printf("%s\n", m);
        return 0;
    }
    std::string text;
    const char* file = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "regfile") == 0) {
        text = RegFile();
        file = argv[2];
    } else if (argc == 4) {
        bool ok = std::strcmp(argv[1], "server") == 0    ? Server(argv[2], text)
                  : std::strcmp(argv[1], "desktop") == 0 ? Desktop(argv[2], text)
                                                         : false;
        if (!ok) {
            std::fprintf(stderr, "damagedgen: no %s machine %s\n", argv[1], argv[2]);
            return 2;
        }
        file = argv[3];
    } else {
        std::fprintf(stderr,
                     "usage: damagedgen server|desktop <machine> <file> | regfile <file> | list server|desktop\n");
        return 2;
    }
    FILE* f = std::fopen(file, "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        std::fprintf(stderr, "damagedgen: cannot write %s\n", file);
        if (f) std::fclose(f);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
