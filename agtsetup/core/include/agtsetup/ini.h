// Reader of the site INI file that pre-sets the desktop agents' defaults.
//
// It follows the rules of the Win32 private-profile functions, so a file
// reads the same as it would through GetPrivateProfileString and
// GetPrivateProfileSection:
//  - section and key names compare without regard to case of single-byte
//    ASCII letters (the bytes of a double-byte character stand for
//    themselves), and blanks and tabs around them are dropped; the first
//    section or key of a name wins; a section header ends at a "]" that is a
//    character of the code page, never at a trail byte;
//  - a line whose first non-blank character is ";" is a comment: it names no
//    key, but it is one of the section's lines;
//  - a value loses the blanks and tabs around it, and one pair of matching
//    double or single quotes that encloses it;
//  - CR LF, LF and CR all end a line; a NUL byte ends the name or value it
//    stands in (as in a C string) but neither its line nor the text.
// Unlike those functions it has no size limits: a key list or a value is
// returned whole whatever its length. Reading and every look-up take time
// in proportion to the text (names are found through a hash index).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hvx/mbtext.h>

namespace agtsetup {

// The UTF-16 code units of a file that begins with the little-endian byte
// order mark FF FE (the mark itself and an odd last byte are no units);
// nothing for any other file, which holds ANSI text. The edge turns the
// units into ANSI text as the profile functions read such a file.
std::optional<std::u16string> Utf16LeUnits(std::string_view bytes);

class IniFile {
public:
    IniFile() = default;
    // `lead` answers the lead bytes of the system's code page (nullptr for
    // a single-byte one).
    static IniFile Parse(std::string_view text, hvx::mb::LeadByte lead = nullptr);

    // The key names of a section in file order, each name once; empty for
    // a missing section.
    std::vector<std::string> Keys(std::string_view section) const;
    // The value of a key, or empty when the section or key is missing.
    std::string Value(std::string_view section, std::string_view key) const;
    // The lines of a section as GetPrivateProfileSection gives them: "key=value"
    // for a key (value unquoted only by the blanks around it), the line itself
    // for a comment or a line without "=", empty lines left out.
    std::vector<std::string> SectionLines(std::string_view section) const;

private:
    // Open-addressed hash index over a list of folded names: the position
    // of a name in the list, or npos.
    class NameIndex {
    public:
        size_t Find(const std::vector<std::string>& names, std::string_view folded) const;
        // Adds names.back(), which the index does not hold yet.
        void Add(const std::vector<std::string>& names);

    private:
        size_t Slot(const std::vector<std::string>& names, std::string_view folded) const;
        std::vector<size_t> slots_;  // position + 1; 0 for a free slot
    };

    struct Entry {
        std::string key;    // empty for a comment line
        std::string value;  // raw value (blanks trimmed, quotes kept)
        std::string line;   // the line as SectionLines returns it
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::vector<size_t> keyOrder;      // first entry of each key name
        std::vector<std::string> folded;   // its key name folded, per keyOrder
        NameIndex index;                   // over folded
    };
    const Entry* FindKey(const Section& s, std::string_view key) const;
    const Section* Find(std::string_view section) const;
    std::string Fold(std::string_view name) const;

    hvx::mb::LeadByte lead_ = nullptr;
    std::vector<Section> sections_;      // the first section of each name
    std::vector<std::string> folded_;    // their names folded
    NameIndex index_;                    // over folded_
};

}  // namespace agtsetup
