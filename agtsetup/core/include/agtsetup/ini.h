// Reader of the site INI file that pre-sets the desktop agents' defaults.
//
// It follows the rules of the Win32 private-profile functions, so a file
// reads the same as it would through GetPrivateProfileString and
// GetPrivateProfileSection:
//  - section and key names compare without regard to (ASCII) case, and
//    blanks and tabs around them are dropped; the first section or key of a
//    name wins;
//  - a line whose first non-blank character is ";" is a comment: it names no
//    key, but it is one of the section's lines;
//  - a value loses the blanks and tabs around it, and one pair of matching
//    double or single quotes that encloses it;
//  - CR LF, LF and CR all end a line; a NUL byte ends the text.
// Unlike those functions it has no size limits: a key list or a value is
// returned whole whatever its length.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agt {

// The UTF-16 code units of a file that begins with the little-endian byte
// order mark FF FE (the mark itself and an odd last byte are no units);
// nothing for any other file, which holds ANSI text. The edge turns the
// units into ANSI text as the profile functions read such a file.
std::optional<std::u16string> Utf16LeUnits(std::string_view bytes);

class IniFile {
public:
    IniFile() = default;
    static IniFile Parse(std::string_view text);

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
    struct Entry {
        std::string key;    // empty for a comment line
        std::string lower;  // the key in lower case
        std::string value;  // raw value (blanks trimmed, quotes kept)
        std::string line;   // the line as SectionLines returns it
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::string lower;             // the name in lower case
        std::vector<size_t> keyOrder;  // first entry of each key name
    };
    static const Entry* FindKey(const Section& s, std::string_view lowerKey);
    const Section* Find(std::string_view section) const;

    std::vector<Section> sections_;  // the first section of each name
};

}  // namespace agt
