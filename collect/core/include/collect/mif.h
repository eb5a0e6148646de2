// MIF text: attribute writers, group headers and component framing.
//
// A collector describes each group as data: a GroupDef with the header of
// each dialect, and one row per attribute (collect/rows.h) with its Attr
// (ID, name and STRING width in each dialect) and the source of its value.
// One Group object writes the header, the rows and the end of the group.
#pragma once

#include <exception>

#include <cstdint>
#include <string>
#include <string_view>

#include "collect/run.h"
#include "hvx/bytes.h"

namespace collect {

struct Row;
struct RowInput;

// Message table rows of the MIF framing.
enum MifRow : int {
    kRowComponentStart = 71,   // "\nStart Component\n"
    kRowComponentName = 72,    // "\tNAME = \"WORKSTATION\"\n"
    kRowGroupStart = 74,       // "\tStart Group\t\n"
    kRowGroupId = 76,          // "\t\tID = "
    kRowGroupEnd = 92,         // "\tEnd Group\n\n"
    kRowComponentEnd = 93,     // "End Component"
    kRowDone = 9,              // "// Done! //\n"
};

// The value text of a STRING attribute as a MIF reader must see it: cut to
// width octets, '"' and '\' escaped, control bytes (below 0x20, 0x7F and
// 0x80 to 0x9F) replaced by a blank. Values that need none of this come out
// unchanged.
std::string MifLiteral(std::string_view value, int width);

void MifWriteInteger(Run& run, std::string_view name, int id, int32_t value);
void MifWriteString(Run& run, std::string_view name, int id, std::string_view value, int width);
// A counted byte list: list.u8(0) is the count n, followed by n bytes; count
// is what the caller passes (normally the list's own first byte). Only the
// bytes that the view holds are listed; nothing at all is written when no
// byte is listed.
void MifWriteByteList(Run& run, std::string_view name, int id, hvx::ByteView list, int count);

// One dialect's group header, built by one writer:
//   "\tStart Group" ["\t"] "\n"
//   "\t\tNAME" (" = " | "= " | " =") "\"<name>\"" [" "] "\n"
//   "\t\tID = <id>\n"
//   "\t\tCLASS = \"<class>\"" [" "] "\n"
//   ["\t\tKEY = <key>\n"]
// with the bracketed parts as quirk flags. Where the texts come from the
// message table (name null): row 74, the NAME row, row 76, the ID, the CLASS
// row (which begins with "\n") and, when key_row is not 0, the KEY row.
enum HeaderQuirk : uint8_t {
    kTabAfterStart = 1,     // "\tStart Group\t\n"
    kNameTight = 2,         // "NAME= \""
    kNameOpen = 4,          // "NAME =\""
    kBlankAfterName = 8,    // "\"<name>\" \n"
    kBlankAfterClass = 16,  // "\"<class>\" \n"
};

struct Header {
    const char* name = nullptr;
    uint8_t key = 0;        // the KEY line's value; 0: no KEY line
    uint8_t quirks = 0;
    uint16_t name_row = 0;
    uint16_t class_row = 0;
    uint16_t key_row = 0;
};

struct GroupDef {
    Header header[3];                  // plain, TPEM, TPEM2
    const char* class_name = nullptr;  // the CLASS of every dialect with a name
};

// The two ways of giving a header: its name (the CLASS is the group's), or
// its message table rows.
constexpr Header Named(const char* name, uint8_t key = 0, uint8_t quirks = 0) {
    return Header{name, key, quirks, 0, 0, 0};
}
constexpr Header TableRows(int name_row, int class_row, int key_row = 0) {
    return Header{nullptr, 0, 0, static_cast<uint16_t>(name_row), static_cast<uint16_t>(class_row),
                  static_cast<uint16_t>(key_row)};
}

// One attribute: its ID (0 = the next ID of the group's counter), its name
// and STRING width in each dialect (width 0: INTEGER). A null name means the
// attribute is not written in that dialect.
struct Attr {
    int id;
    const char* name[3];
    int width[3];
};

// An attribute whose name and width are the same in every dialect.
constexpr Attr Same(int id, const char* name, int width) {
    return Attr{id, {name, name, name}, {width, width, width}};
}

// Writes the group header on construction (taking and advancing the group ID
// counter) and "\tEnd Group\n\n" on End() or destruction. A group that a
// failure abandons (an exception passing through) writes no end; a write
// that fails in the destructor fails the run like any other.
class Group {
public:
    Group(Run& run, const GroupDef& def);
    ~Group() noexcept(false) {
#if defined(__cpp_exceptions)
        if (std::uncaught_exceptions() > unwinding_) return;
#endif
        End();
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    void Integer(const Attr& a, int32_t value);
    void String(const Attr& a, std::string_view value);
    void ByteList(const Attr& a, hvx::ByteView list);
    // Writes the attribute rows (collect/rows.h) from their sources.
    void Rows(const Row* rows, size_t count, const RowInput& in);
    // Advances the attribute counter without writing (a reserved ID).
    void Skip(int n = 1) { next_id_ += n; }
    void End();

    int id() const { return id_; }
    const char* Name(const Attr& a) const { return a.name[run_.dialect]; }
    int Width(const Attr& a) const { return a.width[run_.dialect]; }

private:
    int TakeId(const Attr& a);
#if defined(__cpp_exceptions)
    int unwinding_ = std::uncaught_exceptions();
#endif

    Run& run_;
    int id_;
    int next_id_ = 1;
    bool open_ = true;
};

// Writes the run's dialect's header of a group with the given ID.
void WriteGroupHeader(Run& run, const GroupDef& def, int id);

// "\nStart Component\n\tNAME = \"WORKSTATION\"\n" (rows 71, 72); sets
// run.component_open.
void ComponentStart(Run& run);
// "End Component" and, when with_newline, "\n" (row 93); clears
// run.component_open.
void ComponentEnd(Run& run, bool with_newline = true);

// Size text: "%d MB" below 1000 MB, "%.2f GB" of mb / 1000 otherwise.
std::string SizeText(int64_t mb);

}  // namespace collect
