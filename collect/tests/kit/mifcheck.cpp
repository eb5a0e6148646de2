#include "kit/mifcheck.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace collect::test {

namespace {

enum class Tok { Word, Number, Literal, Punct, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;      // word, number digits, punctuation, or literal value (unescaped)
    int line = 0;
};

bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHex(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string Printable(std::string_view s) {
    std::string out;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

class Lexer {
public:
    Lexer(std::string_view text, std::vector<std::string>& problems) : s_(text), problems_(problems) {
        if (s_.size() >= 2 && static_cast<unsigned char>(s_[0]) == 0xFE &&
            static_cast<unsigned char>(s_[1]) == 0xFF)
            Problem(1, "Unicode byte order mark: a MIF file must be ISO 8859-1 text");
    }

    Token Next() {
        SkipSpaceAndComments();
        Token t;
        t.line = line_;
        if (pos_ >= s_.size()) return t;
        unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (c == 0x1A) {   // Ctrl-Z ends the file
            pos_ = s_.size();
            return t;
        }
        if (IsAlpha(c)) {
            size_t b = pos_;
            while (pos_ < s_.size()) {
                unsigned char d = static_cast<unsigned char>(s_[pos_]);
                if (IsAlpha(d) || IsDigit(d) || d == '-') ++pos_;
                else break;
            }
            t.kind = Tok::Word;
            t.text = std::string(s_.substr(b, pos_ - b));
            return t;
        }
        if (IsDigit(c)) {
            size_t b = pos_;
            if (c == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
                pos_ += 2;
                while (pos_ < s_.size() && IsHex(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            } else {
                while (pos_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            }
            t.kind = Tok::Number;
            t.text = std::string(s_.substr(b, pos_ - b));
            if (t.text.size() > 1 && t.text[0] == '0' && t.text[1] != 'x' && t.text[1] != 'X')
                Problem(line_, "integer " + t.text + " has a leading zero (read as octal)");
            if (pos_ < s_.size() && IsAlpha(static_cast<unsigned char>(s_[pos_])))
                Problem(line_, "malformed number " + t.text + s_[pos_]);
            return t;
        }
        if (c == '"') {
            t.kind = Tok::Literal;
            ReadLiteral(t.text);
            // Adjacent literals separated only by white space join.
            for (;;) {
                size_t save = pos_;
                int saveLine = line_;
                SkipSpaceAndComments();
                if (pos_ < s_.size() && s_[pos_] == '"') {
                    ReadLiteral(t.text);
                } else {
                    pos_ = save;
                    line_ = saveLine;
                    break;
                }
            }
            return t;
        }
        if (c == '=' || c == '(' || c == ')' || c == ',' || c == '*' || c == '-') {
            ++pos_;
            t.kind = Tok::Punct;
            t.text = std::string(1, static_cast<char>(c));
            return t;
        }
        Problem(line_, "unexpected character '" + Printable(s_.substr(pos_, 1)) + "'");
        ++pos_;
        return Next();
    }

    void Problem(int line, const std::string& what) {
        problems_.push_back("line " + std::to_string(line) + ": " + what);
    }

private:
    void SkipSpaceAndComments() {
        while (pos_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (IsSpace(c)) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    // Reads one quoted literal at pos_ (which holds '"'), appending its
    // unescaped octets to out.
    void ReadLiteral(std::string& out) {
        int startLine = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) {
                Problem(startLine, "literal not closed before the end of the text");
                return;
            }
            unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return;
            }
            if (c == '\n') {
                Problem(line_, "new line in literal");
                return;   // the literal ends here; the line break is read as white space
            }
            if (c == '\\') {
                ++pos_;
                if (pos_ >= s_.size()) {
                    Problem(line_, "escape at the end of the text");
                    return;
                }
                unsigned char e = static_cast<unsigned char>(s_[pos_]);
                static const char kSimple[] = "abfnrtv\\\"'?";
                static const char kValue[] = "\a\b\f\n\r\t\v\\\"'?";
                bool done = false;
                for (size_t i = 0; kSimple[i]; ++i) {
                    if (e == static_cast<unsigned char>(kSimple[i])) {
                        out.push_back(kValue[i]);
                        ++pos_;
                        done = true;
                        break;
                    }
                }
                if (done) continue;
                if (e == 'x') {
                    ++pos_;
                    int v = 0, n = 0;
                    while (n < 2 && pos_ < s_.size() && IsHex(static_cast<unsigned char>(s_[pos_]))) {
                        v = v * 16 + static_cast<int>(std::strtol(std::string(1, s_[pos_]).c_str(), nullptr, 16));
                        ++pos_;
                        ++n;
                    }
                    if (n == 0) Problem(line_, "\\x escape without hex digits");
                    out.push_back(static_cast<char>(v));
                    continue;
                }
                if (e >= '0' && e <= '7') {
                    int v = 0, n = 0;
                    while (n < 3 && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '7') {
                        v = v * 8 + (s_[pos_] - '0');
                        ++pos_;
                        ++n;
                    }
                    out.push_back(static_cast<char>(v & 0xFF));
                    continue;
                }
                Problem(line_, "unknown escape \\" + Printable(s_.substr(pos_, 1)) + " in literal");
                out.push_back(static_cast<char>(e));
                if (e == '\n') ++line_;
                ++pos_;
                continue;
            }
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
                Problem(line_, "illegal character " + Printable(s_.substr(pos_, 1)) + " within literal");
            out.push_back(static_cast<char>(c));
            ++pos_;
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
    std::vector<std::string>& problems_;
};

class Checker {
public:
    Checker(std::string_view text, bool fragment)
        : lex_(text, problems_), fragment_(fragment) {
        Advance();
    }

    std::vector<std::string> Run() {
        int components = 0;
        while (cur_.kind != Tok::End) {
            if (IsWord("Start")) {
                int line = cur_.line;
                Advance();
                if (IsWord("Component")) {
                    Advance();
                    if (++components > 1) Problem(line, "a second component in one file");
                    Component(line);
                } else if (IsWord("Group")) {
                    Advance();
                    if (!fragment_) Problem(line, "group outside a component");
                    Group(line, groupIds_);
                    pendingEnd_.clear();
                } else {
                    std::string what = cur_.text;
                    Problem(line, "Start " + what + " outside a component");
                    Skip(line);
                }
            } else if (IsWord("End")) {
                int line = cur_.line;
                Advance();
                Problem(line, "End " + cur_.text + " without its Start");
                Advance();
            } else {
                Problem(cur_.line, "unexpected '" + Printable(cur_.text) + "' outside a component");
                Advance();
            }
        }
        if (!fragment_ && components == 0) Problem(lastLine_, "no component in the file");
        return problems_;
    }

private:
    void Advance() {
        lastLine_ = cur_.line ? cur_.line : lastLine_;
        cur_ = lex_.Next();
    }
    bool IsWord(std::string_view w) const { return cur_.kind == Tok::Word && Same(cur_.text, w); }
    bool IsPunct(char c) const { return cur_.kind == Tok::Punct && cur_.text.size() == 1 && cur_.text[0] == c; }
    void Problem(int line, const std::string& what) { lex_.Problem(line, what); }

    // Expects "=" after a statement keyword.
    bool Equals(const std::string& keyword) {
        if (!IsPunct('=')) {
            Problem(cur_.line, "'=' expected after " + keyword);
            return false;
        }
        Advance();
        return true;
    }

    bool Literal(const std::string& keyword, std::string* value) {
        if (cur_.kind != Tok::Literal) {
            Problem(cur_.line, keyword + " needs a literal");
            if (cur_.kind != Tok::End && !IsWord("Start") && !IsWord("End")) Advance();
            return false;
        }
        if (value) *value = cur_.text;
        Advance();
        return true;
    }

    // An integer, with an optional minus sign; false if none.
    bool Integer(const std::string& keyword, long long* value) {
        bool minus = false;
        if (IsPunct('-')) {
            minus = true;
            Advance();
        }
        if (cur_.kind != Tok::Number) {
            Problem(cur_.line, keyword + " needs an integer");
            if (cur_.kind != Tok::End && !IsWord("Start") && !IsWord("End")) Advance();
            return false;
        }
        long long v = std::strtoll(cur_.text.c_str(), nullptr, 0);
        if (cur_.text.size() > 1 && cur_.text[0] == '0' && cur_.text[1] != 'x' && cur_.text[1] != 'X')
            v = std::strtoll(cur_.text.c_str(), nullptr, 10);
        if (value) *value = minus ? -v : v;
        Advance();
        return true;
    }

    // Skips a block whose "Start X" has been read up to X (cur_ is X).
    void Skip(int line) {
        std::vector<std::string> stack{cur_.text};
        Advance();
        while (cur_.kind != Tok::End && !stack.empty()) {
            if (IsWord("Start")) {
                Advance();
                stack.push_back(cur_.text);
                Advance();
            } else if (IsWord("End")) {
                int l = cur_.line;
                Advance();
                if (!Same(cur_.text, stack.back()))
                    Problem(l, "End " + cur_.text + " closes Start " + stack.back());
                stack.pop_back();
                Advance();
            } else {
                Advance();
            }
        }
        if (!stack.empty()) Problem(line, "Start " + stack.front() + " without End " + stack.front());
    }

    void Component(int line) {
        bool name = false;
        std::set<long long> ids;
        for (;;) {
            if (cur_.kind == Tok::End) {
                if (!fragment_) Problem(line, "Start Component without End Component");
                break;
            }
            if (IsWord("End")) {
                int l = cur_.line;
                Advance();
                if (IsWord("Component")) {
                    Advance();
                    break;
                }
                Problem(l, "End " + cur_.text + " inside the component without its Start");
                Advance();
                continue;
            }
            if (IsWord("Start")) {
                int l = cur_.line;
                Advance();
                if (IsWord("Group")) {
                    Advance();
                    Group(l, fragment_ ? groupIds_ : ids);
                    if (!pendingEnd_.empty()) {
                        pendingEnd_.clear();
                        break;
                    }
                } else if (IsWord("Attribute")) {
                    Problem(l, "attribute outside a group");
                    Skip(l);
                } else if (IsWord("Component")) {
                    Problem(l, "component inside a component");
                    Skip(l);
                } else {
                    Skip(l);   // Path, Enum, Table
                }
                continue;
            }
            if (IsWord("Name")) {
                if (name) Problem(cur_.line, "component NAME given twice");
                name = true;
                Advance();
                if (Equals("NAME")) Literal("component NAME", nullptr);
                continue;
            }
            if (IsWord("Description")) {
                Advance();
                if (Equals("DESCRIPTION")) Literal("DESCRIPTION", nullptr);
                continue;
            }
            Problem(cur_.line, "unexpected '" + Printable(cur_.text) + "' in the component");
            Advance();
        }
        if (!name) Problem(line, "component without NAME");
    }

    void Group(int line, std::set<long long>& groupIds) {
        bool name = false, klass = false, haveId = false;
        std::set<long long> attrIds;
        for (;;) {
            if (cur_.kind == Tok::End) {
                Problem(line, "Start Group without End Group");
                break;
            }
            if (IsWord("End")) {
                int l = cur_.line;
                Advance();
                if (IsWord("Group")) {
                    Advance();
                    break;
                }
                Problem(l, "End " + cur_.text + " inside a group (Start Group of line " +
                               std::to_string(line) + " not closed)");
                if (IsWord("Component")) {
                    pendingEnd_ = "Component";   // the component ends here
                    Advance();
                    break;
                }
                Advance();
                continue;
            }
            if (IsWord("Start")) {
                int l = cur_.line;
                Advance();
                if (IsWord("Attribute")) {
                    Advance();
                    Attribute(l, attrIds);
                    if (!pendingEnd_.empty()) {
                        if (Same(pendingEnd_, "Group")) pendingEnd_.clear();
                        break;
                    }
                } else {
                    if (IsWord("Group") || IsWord("Component"))
                        Problem(l, "Start " + cur_.text + " inside a group");
                    Skip(l);
                }
                continue;
            }
            std::string kw = cur_.text;
            int l = cur_.line;
            if (IsWord("Name")) {
                if (name) Problem(l, "group NAME given twice");
                name = true;
                Advance();
                std::string v;
                if (Equals("NAME") && Literal("group NAME", &v) && v.empty())
                    Problem(l, "empty group NAME");
            } else if (IsWord("Class")) {
                if (klass) Problem(l, "group CLASS given twice");
                klass = true;
                Advance();
                std::string v;
                if (Equals("CLASS") && Literal("CLASS", &v) && v.empty()) Problem(l, "empty CLASS");
            } else if (IsWord("ID")) {
                if (haveId) Problem(l, "group ID given twice");
                haveId = true;
                Advance();
                long long v = 0;
                if (Equals("ID") && Integer("group ID", &v)) {
                    if (v <= 0 || v > 0xFFFFFFFFLL) Problem(l, "group ID " + std::to_string(v) + " is not a non-zero 32-bit number");
                    if (!groupIds.insert(v).second) Problem(l, "group ID " + std::to_string(v) + " used twice");
                }
            } else if (IsWord("Key")) {
                Advance();
                if (Equals("KEY")) {
                    long long v;
                    if (Integer("KEY", &v)) {
                        while (IsPunct(',')) {
                            Advance();
                            if (!Integer("KEY", &v)) break;
                        }
                    }
                }
            } else if (IsWord("Description") || IsWord("Pragma")) {
                Advance();
                if (Equals(kw)) Literal(kw, nullptr);
            } else {
                Problem(l, "unexpected '" + Printable(kw) + "' in a group");
                Advance();
            }
        }
        if (!name) Problem(line, "group without NAME");
        if (!haveId) Problem(line, "group without ID");
        if (!klass) Problem(line, "group without CLASS");
    }

    enum class Type { None, Integer, String, Other };

    void Attribute(int line, std::set<long long>& ids) {
        bool name = false, haveId = false, value = false;
        Type type = Type::None;
        long long width = -1;
        std::string attrName = "?";
        int valueLine = 0;
        bool valueIsLiteral = false, valueIsNumber = false;
        std::string literal;
        for (;;) {
            if (cur_.kind == Tok::End) {
                Problem(line, "Start Attribute without End Attribute");
                break;
            }
            if (IsWord("End")) {
                int l = cur_.line;
                Advance();
                if (IsWord("Attribute")) {
                    Advance();
                    break;
                }
                Problem(l, "End " + cur_.text + " inside an attribute (Start Attribute of line " +
                               std::to_string(line) + " not closed)");
                if (IsWord("Group") || IsWord("Component")) {
                    pendingEnd_ = cur_.text;   // the enclosing block ends here
                    Advance();
                    break;
                }
                Advance();
                continue;
            }
            if (IsWord("Start")) {
                int l = cur_.line;
                Advance();
                if (!IsWord("Enum")) Problem(l, "Start " + cur_.text + " inside an attribute");
                Skip(l);
                continue;
            }
            std::string kw = cur_.text;
            int l = cur_.line;
            if (IsWord("Name")) {
                if (name) Problem(l, "attribute NAME given twice");
                name = true;
                Advance();
                if (Equals("NAME") && Literal("attribute NAME", &attrName)) {
                    if (attrName.empty()) Problem(l, "empty attribute NAME");
                    else if (attrName.back() == ' ')
                        Problem(l, "attribute NAME \"" + Printable(attrName) + "\" ends with a blank");
                }
            } else if (IsWord("ID")) {
                if (haveId) Problem(l, "attribute ID given twice");
                haveId = true;
                Advance();
                long long v = 0;
                if (Equals("ID") && Integer("attribute ID", &v)) {
                    if (v <= 0 || v > 0xFFFFFFFFLL) Problem(l, "attribute ID " + std::to_string(v) + " is not a non-zero 32-bit number");
                    if (!ids.insert(v).second) Problem(l, "attribute ID " + std::to_string(v) + " used twice in the group");
                }
            } else if (IsWord("Type")) {
                if (type != Type::None) Problem(l, "attribute TYPE given twice");
                Advance();
                if (!Equals("TYPE")) continue;
                if (IsWord("Start")) {
                    type = Type::Other;   // an enumeration
                    int sl = cur_.line;
                    Advance();
                    if (!IsWord("Enum")) Problem(sl, "TYPE = Start " + cur_.text);
                    Skip(sl);
                    continue;
                }
                if (cur_.kind != Tok::Word) {
                    Problem(l, "TYPE needs a type name");
                    type = Type::Other;
                    continue;
                }
                std::string t = cur_.text;
                Advance();
                if (Same(t, "STRING") || Same(t, "DISPLAYSTRING") || Same(t, "OCTETSTRING")) {
                    type = Type::String;
                    if (!IsPunct('(')) {
                        Problem(l, t + " without (n)");
                        continue;
                    }
                    Advance();
                    long long n = -1;
                    if (Integer(t + "(n)", &n)) {
                        if (n <= 0) Problem(l, t + "(" + std::to_string(n) + ") is not a positive width");
                        width = n;
                    }
                    if (!IsPunct(')')) Problem(l, "')' expected after " + t + "(n");
                    else Advance();
                } else if (Same(t, "INTEGER") || Same(t, "INT") || Same(t, "COUNTER") ||
                           Same(t, "GAUGE") || Same(t, "COUNTER64") || Same(t, "INTEGER64") ||
                           Same(t, "INT64")) {
                    type = Type::Integer;
                } else if (Same(t, "DATE")) {
                    type = Type::Other;
                } else {
                    Problem(l, "unknown TYPE " + Printable(t));
                    type = Type::Other;
                }
            } else if (IsWord("Access") || IsWord("Storage")) {
                Advance();
                if (Equals(kw)) {
                    if (cur_.kind != Tok::Word) Problem(l, kw + " needs a keyword");
                    Advance();
                }
            } else if (IsWord("Description")) {
                Advance();
                if (Equals(kw)) Literal(kw, nullptr);
            } else if (IsWord("Value")) {
                if (value) Problem(l, "attribute VALUE given twice");
                value = true;
                valueLine = l;
                Advance();
                if (!Equals("VALUE")) continue;
                if (cur_.kind == Tok::Literal) {
                    valueIsLiteral = true;
                    literal = cur_.text;
                    Advance();
                } else if (IsPunct('*')) {
                    Advance();
                    Literal("VALUE = *", nullptr);
                } else if (IsWord("Unsupported") || IsWord("Unknown")) {
                    Advance();
                } else if (IsPunct('-') || cur_.kind == Tok::Number) {
                    valueIsNumber = true;
                    long long v = 0;
                    if (Integer("VALUE", &v) && (v < -2147483648LL || v > 0xFFFFFFFFLL))
                        Problem(l, "VALUE " + std::to_string(v) + " does not fit 32 bits");
                } else {
                    Problem(l, "VALUE needs a literal, a number, *\"path\", Unsupported or Unknown");
                    if (cur_.kind != Tok::End && !IsWord("End") && !IsWord("Start")) Advance();
                }
            } else {
                Problem(l, "unexpected '" + Printable(kw) + "' in an attribute");
                Advance();
            }
        }
        std::string who = "attribute \"" + Printable(attrName) + "\"";
        if (!name) Problem(line, "attribute without NAME");
        if (!haveId) Problem(line, who + " without ID");
        if (type == Type::None) Problem(line, who + " without TYPE");
        if (!value) Problem(line, who + " without VALUE");
        if (type == Type::Integer && valueIsLiteral)
            Problem(valueLine, who + ": INTEGER with a literal VALUE");
        if (type == Type::String && valueIsNumber)
            Problem(valueLine, who + ": STRING with a number VALUE");
        if (type == Type::String && valueIsLiteral && width > 0 &&
            static_cast<long long>(literal.size()) > width)
            Problem(valueLine, who + ": value of " + std::to_string(literal.size()) +
                                   " octets is longer than STRING(" + std::to_string(width) + ")");
    }

    std::vector<std::string> problems_;
    Lexer lex_;
    bool fragment_;
    Token cur_;
    int lastLine_ = 1;
    std::string pendingEnd_;   // "Group" or "Component": closed inside an inner block
    std::set<long long> groupIds_;   // fragment: group IDs across the text
};

}  // namespace

std::vector<std::string> CheckMif(std::string_view text) { return Checker(text, false).Run(); }

std::vector<std::string> CheckMifFragment(std::string_view text) { return Checker(text, true).Run(); }

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

int CountComponents(std::string_view text) {
    std::vector<std::string> ignored;
    Lexer lex(text, ignored);
    int n = 0;
    bool start = false;
    for (Token t = lex.Next(); t.kind != Tok::End; t = lex.Next()) {
        if (start && t.kind == Tok::Word && Same(t.text, "Component")) ++n;
        start = t.kind == Tok::Word && Same(t.text, "Start");
    }
    return n;
}

}  // namespace collect::test
