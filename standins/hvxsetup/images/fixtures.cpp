#include "fixtures.h"

#include <cstring>

#include "../server.h"

namespace hvximg {

std::vector<uint8_t> SmbiosEntryPoint(uint32_t table, uint16_t length, uint16_t max_size,
                                      uint16_t count) {
    std::vector<uint8_t> e(31, 0);
    std::memcpy(e.data(), "_SM_", 4);
    e[5] = 0x1F;   // entry point length
    e[6] = 2;      // version 2.1
    e[7] = 1;
    e[8] = uint8_t(max_size);
    e[9] = uint8_t(max_size >> 8);
    std::memcpy(e.data() + 0x10, "_DMI_", 5);
    e[0x16] = uint8_t(length);
    e[0x17] = uint8_t(length >> 8);
    for (int i = 0; i < 4; ++i) e[0x18 + i] = uint8_t(table >> (8 * i));
    e[0x1C] = uint8_t(count);
    e[0x1D] = uint8_t(count >> 8);
    return e;
}

namespace {

constexpr uint32_t kSignatureAt = 0xFFFEA;
constexpr uint32_t kSitPointerAt = 0xF8026;

class Builder {
public:
    Builder() : file_(HVXIMG_FILE, 0) {
        std::memcpy(file_.data(), "HVXIMG01", 8);
    }

    void Bytes(uint32_t addr, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size() && addr + i < HVXIMG_MEMORY; ++i)
            file_[HVXIMG_HEADER + addr + i] = bytes[i];
    }
    void Text(uint32_t addr, const std::string& text) {
        Bytes(addr, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void Fill(uint32_t from, uint32_t to, uint8_t value) {
        for (uint32_t a = from; a < to && a < HVXIMG_MEMORY; ++a) file_[HVXIMG_HEADER + a] = value;
    }
    void Signature(const std::string& text = "HALVEX") { Text(kSignatureAt, text); }

    void Flags(uint32_t f) { Put32(8, Get32(8) | f); }
    void IdRequest(uint16_t id) {
        Flags(HVXIMG_F_ID_REQUEST);
        Put16(12, id);
    }
    void MaxRead(uint32_t n) { Put32(20, n); }
    void Call(uint16_t function, uint16_t result, uint16_t flags, uint16_t off = 0,
              uint16_t seg = 0) {
        size_t at = HVXIMG_CALL_AT + calls_++ * HVXIMG_CALL_SIZE;
        Put16(at, function);
        Put16(at + 2, result);
        Put16(at + 4, flags | HVXIMG_C_VALID);
        Put16(at + 6, off);
        Put16(at + 8, seg);
    }

    // System information table at addr: "!SIT", the entries, a 0-length end.
    // Reachable through the request when via_request, else only through
    // the BIOS's far pointer at 0xF8026.
    void Sit(uint32_t addr, const std::vector<std::vector<uint8_t>>& entries, bool via_request,
             bool terminate = true) {
        Text(addr, "!SIT");
        uint32_t at = addr + 4;
        for (const auto& e : entries) {
            Bytes(at, e);
            at += static_cast<uint32_t>(e.size());
        }
        if (terminate) Bytes(at, {0, 0});
        if (via_request) {
            Flags(HVXIMG_F_SIT_REQUEST);
            Put32(16, addr);
        }
        // far pointer as the BIOS stores it: offset word, then segment word
        uint16_t seg = static_cast<uint16_t>((addr >> 4) & 0xF000);
        uint16_t off = static_cast<uint16_t>(addr - (uint32_t(seg) << 4));
        Bytes(kSitPointerAt, {uint8_t(off), uint8_t(off >> 8), uint8_t(seg), uint8_t(seg >> 8)});
    }

    // SMBIOS entry point at ep and the structures from table; length and
    // maximum size default to what the structures need.
    void Smbios(uint32_t ep, uint32_t table, const std::vector<std::vector<uint8_t>>& structs,
                uint32_t length = 0, uint16_t max_size = 0) {
        uint32_t at = table;
        size_t largest = 0;
        for (const auto& s : structs) {
            Bytes(at, s);
            at += static_cast<uint32_t>(s.size());
            if (s.size() > largest) largest = s.size();
        }
        if (!length) length = at - table;
        if (!max_size) max_size = static_cast<uint16_t>(largest);
        Bytes(ep, SmbiosEntryPoint(table, static_cast<uint16_t>(length), max_size,
                                   static_cast<uint16_t>(structs.size())));
    }

    std::vector<uint8_t> Take() { return std::move(file_); }

private:
    void Put16(size_t at, uint16_t v) {
        file_[at] = uint8_t(v);
        file_[at + 1] = uint8_t(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        Put16(at, uint16_t(v));
        Put16(at + 2, uint16_t(v >> 16));
    }
    uint32_t Get32(size_t at) const {
        return file_[at] | (file_[at + 1] << 8) | (file_[at + 2] << 16) |
               (uint32_t(file_[at + 3]) << 24);
    }

    std::vector<uint8_t> file_;
    size_t calls_ = 0;
};

// SMBIOS structures (DMTF SMBIOS 2.x): header type, length, handle.
std::vector<uint8_t> BiosInfo() {
    std::vector<uint8_t> s = {0, 0x12, 0, 0, 1, 2, 0x00, 0xF0, 3, 0x0F,
                              0x80, 0x98, 0x8B, 0x3F, 0x01, 0, 0, 0};
    for (char c : std::string("Halvex")) s.push_back(uint8_t(c));
    s.push_back(0);
    for (char c : std::string("1.07")) s.push_back(uint8_t(c));
    s.push_back(0);
    for (char c : std::string("03/14/99")) s.push_back(uint8_t(c));
    s.insert(s.end(), {0, 0});
    return s;
}
std::vector<uint8_t> Enclosure(uint8_t chassis) {
    std::vector<uint8_t> s = {3, 0x0D, 2, 0, 1, chassis, 0, 0, 0, 3, 3, 3, 2};
    for (char c : std::string("Halvex")) s.push_back(uint8_t(c));
    s.insert(s.end(), {0, 0});
    return s;
}
std::vector<uint8_t> EndOfTable() { return {127, 4, 0xFF, 0xFE, 0, 0}; }

// !SIT entries: type 7 (feature entry) with n data bytes, type 16 (product line).
std::vector<uint8_t> FeatureEntry(uint8_t form_factor, uint8_t features, uint8_t n = 14) {
    std::vector<uint8_t> e = {7, n};
    for (uint8_t i = 0; i < n; ++i) e.push_back(uint8_t(0x40 + i));
    if (n > 2) e[4] = uint8_t(0xC0 | form_factor);  // high bits are not the form factor
    if (n > 12) e[14] = features;
    return e;
}
std::vector<uint8_t> TextEntry(uint8_t type, const std::string& text) {
    std::vector<uint8_t> e = {type, uint8_t(text.size())};
    e.insert(e.end(), text.begin(), text.end());
    return e;
}

// The KRV record: 10 bytes, of which the NT scan copies the first 7.
constexpr char kKrv[] = "KRV1234-AB";
constexpr uint32_t kKrvAt = 0xF0C40;

void DesktopBase(Builder& b) {
    b.Signature();
    b.Smbios(0xF1000, 0xF1100, {BiosInfo(), Enclosure(3), EndOfTable()});
    b.Sit(0xFA000,
          {TextEntry(1, "HVX"), FeatureEntry(2, 0x30), TextEntry(16, "Halvex Office Line")}, true);
    b.Call(0xE880, 0x0100, 0);
    b.Call(0xE800, 0x0101, 0);
    b.IdRequest(0x0102);
}

std::vector<uint8_t> Build(const std::string& name) {
    Builder b;
    if (name == "desktop" || name == "smallreads" || name == "nokrv") {
        DesktopBase(b);
        if (name != "nokrv") {
            b.Text(kKrvAt, kKrv);
            b.Call(0x0A00, 0, 0, uint16_t(kKrvAt & 0xFFFF), 0xF000);
        }
        if (name == "smallreads") b.MaxRead(64);
    } else if (name == "portable") {
        b.Signature();
        b.Smbios(0xF7A50, 0xF7B00, {BiosInfo(), Enclosure(0x89), EndOfTable()});
        b.Sit(0xFC000, {FeatureEntry(2, 0x05)}, true);
        b.Call(0xE880, 0xBEEF, HVXIMG_C_CARRY);
        b.Call(0xE800, 0x022C, 0);
        b.Call(0x0A00, 0, HVXIMG_C_CARRY);
    } else if (name == "sitonly") {
        b.Signature();
        b.Sit(0xF9000, {TextEntry(3, "abc"), FeatureEntry(2, 0x00)}, false);
        b.IdRequest(0x0261);
        b.Text(0xFFFF0, "KRV9876");  // the last position the scan reaches
    } else if (name == "sitshort") {
        b.Signature();
        b.Sit(0xF9000, {TextEntry(2, "xyz"), FeatureEntry(2, 0xFF, 3)}, true);
        b.Call(0xE880, 0x0258, 0);
    } else if (name == "sitend") {
        b.Signature();
        b.Sit(0xF9000, {TextEntry(2, "xyz"), {9, 0}, FeatureEntry(2, 0xF0),
                        TextEntry(16, "Orvanta Workstation")}, true);
        b.Call(0xE880, 0x022D, 0);
    } else if (name == "workstation") {
        b.Signature();
        b.Smbios(0xF0020, 0xF0100, {BiosInfo(), Enclosure(7), EndOfTable()});
        b.Sit(0xF9800, {FeatureEntry(1, 0xF1), TextEntry(16, "Orvanta Workstation 6000")}, true);
        b.Call(0xE880, 0x0254, 0);
        b.Call(0xE800, 0x0230, 0);
    } else if (name == "workshort") {
        b.Signature();
        b.Sit(0xF9800, {FeatureEntry(1, 0x80), TextEntry(16, "Orvanta Work")}, true);
        b.Call(0xE880, 0x0250, 0);
        b.Call(0xE800, 0x025C, 0);
    } else if (name == "foreign") {
        b.Signature("ACMEPC");
        b.Smbios(0xF4410, 0xF4500, {BiosInfo(), Enclosure(10), EndOfTable()});
    } else if (name == "smbios-len0") {
        b.Signature();
        b.Fill(0xF1100, 0xF1300, 'A');
        b.Smbios(0xF1000, 0xF1100, {{3, 0, 'A', 'A', 'A', 'A', 'A', 'A'}, Enclosure(9)},
                 0x200, 0x40);
    } else if (name == "smbios-nonul") {
        b.Signature();
        std::vector<uint8_t> s = {1, 4, 1, 0};
        s.resize(0x40, 'B');
        b.Fill(0xF1100, 0xF1500, 'B');
        b.Smbios(0xF1000, 0xF1100, {s, Enclosure(9)}, 0x400, 0x30);
    } else if (name == "smbios-past1mb") {
        b.Signature();
        b.Smbios(0xF1000, 0xFFF00, {{1, 4, 1, 0, 0, 0}}, 0x1000, 0x200);
    } else if (name == "sit-endless") {
        b.Signature();
        b.Sit(0xF4000, {}, true, false);
        b.Fill(0xF4004, HVXIMG_MEMORY, 0x01);
        b.Signature();
    } else {
        return {};
    }
    return b.Take();
}

constexpr uint16_t OK = 0, NO = 5;

}  // namespace

const std::vector<Fixture>& Fixtures() {
    // Columns: is_halvex, is_portable, machine_id, is_workstation, dfp, cm,
    // serial, krv status, krv bytes.
    static const std::vector<Fixture> fixtures = {
        {"desktop", "SMBIOS chassis 3 (desktop): not portable, table not consulted",
         {OK, NO, 0x0100, 0, OK, OK, OK, OK, "KRV1234"},
         {OK, NO, 0x0101, 0, OK, OK, OK, OK, "KRV1234-AB"}, false},
        {"smallreads", "desktop whose driver refuses large reads: byte reads give the same",
         {OK, NO, 0x0100, 0, OK, OK, OK, OK, "KRV1234"},
         {OK, NO, 0x0101, 0, OK, OK, OK, OK, "KRV1234-AB"}, true},
        {"nokrv", "desktop without a KRV record: the scan covers the whole segment",
         {OK, NO, 0x0100, 0, OK, OK, OK, NO, ""},
         {OK, NO, 0x0101, 0, OK, OK, OK, NO, ""}, false},
        {"portable", "SMBIOS chassis 0x89 (laptop, lock bit): portable; E880 carry",
         {OK, OK, 0x022C, 0, NO, OK, NO, NO, ""},
         {OK, OK, 0x022C, 0, NO, OK, NO, NO, ""}, false},
        {"sitonly", "no _SM_: type 7 form factor; table through the F000:8026 pointer",
         {OK, OK, 0x0261, 0, NO, NO, OK, OK, "KRV9876"},
         {OK, OK, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"sitshort", "type 7 entry with length byte 3: not portable, no feature byte",
         {OK, NO, 0x0258, 0, NO, NO, NO, NO, ""},
         {OK, NO, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"sitend", "entry of length 0 ends the table before the type 7 and 16 entries",
         {OK, NO, 0x022D, 0, NO, NO, OK, NO, ""},
         {OK, NO, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"workstation", "type 16 workstation text with more after it",
         {OK, NO, 0x0254, 1, OK, OK, NO, NO, ""},
         {OK, NO, 0x0230, 1, OK, OK, NO, NO, ""}, false},
        {"workshort", "type 16 data shorter than the workstation text",
         {OK, NO, 0x0250, 0, OK, OK, NO, NO, ""},
         {OK, NO, 0x025C, 0, OK, OK, NO, NO, ""}, false},
        {"foreign", "foreign BIOS: no signature, no table, no identifier; chassis 10",
         {NO, OK, 0x0000, 0, NO, NO, NO, NO, ""},
         {NO, OK, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"smbios-len0", "first structure of formatted length 0 ends the walk",
         {OK, NO, 0x0000, 0, NO, NO, NO, NO, ""},
         {OK, NO, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"smbios-nonul", "structure without a double NUL in its window ends the walk",
         {OK, NO, 0x0000, 0, NO, NO, NO, NO, ""},
         {OK, NO, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"smbios-past1mb", "structure table running past the first megabyte",
         {OK, NO, 0x0000, 0, NO, NO, NO, NO, ""},
         {OK, NO, 0x0000, 0, NO, NO, OK, NO, ""}, false},
        {"sit-endless", "!SIT entries that never end before the end of the first megabyte",
         {OK, NO, 0x0000, 0, NO, NO, NO, NO, ""},
         {OK, NO, 0x0000, 0, NO, NO, OK, NO, ""}, false},
    };
    return fixtures;
}

const Fixture* FindFixture(const std::string& name) {
    for (const auto& f : Fixtures())
        if (name == f.name) return &f;
    return nullptr;
}

std::vector<uint8_t> BuildImage(const std::string& name) {
    if (!FindFixture(name)) return {};
    return Build(name);
}

}  // namespace hvximg
