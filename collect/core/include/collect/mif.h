// MIF text: attribute writers, group headers and component framing.
//
// A collector describes each group as data: a GroupDef with the header of
// each dialect, and one Attr row per attribute with its ID, its name in each
// dialect and its STRING width in each dialect. One Group object then writes
// the header, the attributes and the end of the group.
#pragma once

#include <exception>

#include <cstdint>
#include <string>
#include <string_view>

#include "collect/run.h"
#include "hvx/bytes.h"

namespace collect {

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

// One dialect's group header. Either a literal format with one "%d" for the
// group ID, or table style from message table rows: row 74, the NAME row,
// row 76, the ID, the CLASS row (which begins with "\n") and, when keyRow is
// not 0, the KEY row.
struct Header {
    const char* literal = nullptr;
    int nameRow = 0;
    int classRow = 0;
    int keyRow = 0;
};

struct GroupDef {
    Header header[3];   // plain, TPEM, TPEM2
};

// Builders for the two header styles.
constexpr Header Literal(const char* format) { return Header{format, 0, 0, 0}; }
constexpr Header TableRows(int nameRow, int classRow, int keyRow = 0) {
    return Header{nullptr, nameRow, classRow, keyRow};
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
    // Advances the attribute counter without writing (a reserved ID).
    void Skip(int n = 1) { nextId_ += n; }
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
    int nextId_ = 1;
    bool open_ = true;
};

// Writes one dialect's group header with the given ID.
void WriteGroupHeader(Run& run, const Header& h, int id);

// "\nStart Component\n\tNAME = \"WORKSTATION\"\n" (rows 71, 72); sets
// run.componentOpen.
void ComponentStart(Run& run);
// "End Component" and, when withNewline, "\n" (row 93); clears
// run.componentOpen.
void ComponentEnd(Run& run, bool withNewline = true);

// Size text: "%d MB" below 1000 MB, "%.2f GB" of mb / 1000 otherwise.
std::string SizeText(int64_t mb);

}  // namespace collect
