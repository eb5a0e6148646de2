// Answers HVXHCI requests from a text fixture: the stand-in library serves
// it under Wine, and native tests use it directly.
//
// Fixture text, one statement per line ('#' starts a comment):
//   version <major>.<minor> | version 0x<word>   word HHCIGetVersion returns
//   version-result <n>                           HHCIGetVersion returns n
//   record <code> [key <hex>] <hex bytes...>     record image (from offset 0);
//                                                lines that begin with blanks
//                                                continue the hex of the
//                                                previous statement
//   u8|u16|u32 <code> [key <hex>] <offset> <value>   store a field
//   text <code> [key <hex>] <offset> "<text>"    store a text and its NUL
//                                                (\" \\ \n \t \xhh escapes)
//   fill <code> [key <hex>] <offset> <length> <byte>  fill a byte range
//   fail <code> [key <hex>] <result>             the request answers result
//   fail-at <code> [key <hex>] <offset> <result> a request of that instance
//                                                whose field begins at offset
//                                                answers result (the other
//                                                fields still answer)
//   answer-all <code> <result>                   every instance of code not
//                                                listed answers result with
//                                                a zeroed record (0: success)
// A key is hex bytes, "??" for a byte that matches anything; an entry with a
// key matches a request whose key begins with those bytes; an entry without
// a key matches every request of its code, with or without a key. The first
// matching entry answers. A request that no entry matches answers 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hvx::test {

class HciFixture {
public:
    // Parses fixture text; returns false and sets error on a bad line (the
    // statements before it stay).
    bool Parse(std::string_view text, std::string* error = nullptr);

    int Request(int request, int offset, int length, const void* key, void* buffer);
    int GetVersion(uint32_t* version);

    uint32_t requests = 0;      // HHCIRequest calls answered
    uint32_t version_calls = 0;  // HHCIGetVersion calls answered

private:
    struct Entry {
        int code = 0;
        bool has_key = false;
        std::vector<int> key;        // byte value, or -1 for any
        bool fail = false;
        int result = 0;
        std::vector<std::pair<int, int>> fail_at;   // field offset, result
        std::vector<uint8_t> image;
    };
    Entry& Find(int code, bool has_key, const std::vector<int>& key);
    const Entry* Match(int code, const void* key) const;

    std::vector<Entry> entries_;
    struct AnswerAll { int code; int result; };
    std::vector<AnswerAll> answer_all_;
    uint32_t version_ = 0x00030001;
    int version_result_ = 0;
};

}  // namespace hvx::test
