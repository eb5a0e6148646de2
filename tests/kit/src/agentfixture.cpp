#include "hvx/agentfixture.h"

#include <cstring>

#include "hvx/agentpaths.h"
#include "hvx/bytes.h"
#include "hvx/fixturetext.h"

namespace hvx::test {

using namespace fixturetext;

bool AgentFixture::Parse(std::string_view text, std::string* error) {
    int lineNo = 0;
    auto fail = [&](const char* why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    std::vector<std::vector<uint8_t>>* table = nullptr;
    std::vector<uint8_t>* record = nullptr;
    size_t fixedSize = 0;
    auto tableFor = [&](std::string path) -> std::vector<std::vector<uint8_t>>& {
        for (auto& t : tables)
            if (t.first == path) return t.second;
        tables.emplace_back(std::move(path), std::vector<std::vector<uint8_t>>{});
        return tables.back().second;
    };
    auto store = [&](size_t offset, const void* p, size_t n) -> bool {
        if (!record) return false;
        if (offset > 0x100000 || n > 0x100000) return false;
        size_t end = offset + n;
        if (fixedSize && end > fixedSize) end = fixedSize;
        if (record->size() < end) record->resize(end, 0);
        if (offset < end) std::memcpy(record->data() + offset, p, end - offset);
        return true;
    };
    auto index = [&](std::string_view w, std::string& path) -> bool {
        long long i = 0;
        if (!Number(w, i)) return false;
        path = std::string(agent::DataItemPath(static_cast<int>(i), older));
        return true;
    };
    while (!text.empty()) {
        std::string_view rest = NextLine(text);
        ++lineNo;
        std::string_view verb = Word(rest);
        if (verb.empty()) continue;
        if (verb == "older") {
            older = true;
        } else if (verb == "service") {
            std::string_view name = Word(rest);
            if (name.empty()) return fail("service without a name");
            services.emplace_back(name);
        } else if (verb == "table" || verb == "empty") {
            std::string path;
            std::string_view w = Word(rest);
            if (w == "path") {
                path = std::string(Trim(rest));
            } else if (!index(w, path)) {
                return fail("bad table index");
            }
            table = &tableFor(path);
            record = nullptr;
            if (verb == "empty") table = nullptr;
        } else if (verb == "fail") {
            std::string path;
            long long status = 0;
            if (!index(Word(rest), path) || !Number(Word(rest), status)) return fail("bad fail");
            auto f = failures.begin();
            while (f != failures.end() && f->first != path) ++f;
            if (f == failures.end()) failures.emplace_back(std::move(path), static_cast<int>(status));
            else f->second = static_cast<int>(status);
        } else if (verb == "record") {
            if (!table) return fail("record outside a table");
            long long size = 0;
            std::string_view w = Word(rest);
            if (!w.empty() && (!Number(w, size) || size < 0 || size > 0x100000))
                return fail("bad record size");
            fixedSize = static_cast<size_t>(size);
            table->emplace_back(fixedSize, 0);
            record = &table->back();
        } else if (verb == "repeat") {
            long long n = 0;
            if (!record || !Number(Word(rest), n) || n < 0 || n > 100000) return fail("bad repeat");
            std::vector<uint8_t> copy = *record;
            for (long long i = 0; i < n; ++i) table->push_back(copy);
            record = &table->back();
        } else if (verb == "u8" || verb == "u16" || verb == "u32" || verb == "i32") {
            long long off = 0, v = 0;
            if (!Number(Word(rest), off) || off < 0 || !Number(Word(rest), v)) return fail("bad field");
            uint8_t b[4];
            hvx::put_le32(b, static_cast<uint32_t>(v));   // the low 32 bits, little-endian
            size_t n = verb == "u8" ? 1 : verb == "u16" ? 2 : 4;
            if (!store(static_cast<size_t>(off), b, n)) return fail("field outside a record");
        } else if (verb == "text" || verb == "chars") {
            long long off = 0;
            std::string t;
            if (!Number(Word(rest), off) || off < 0 || !QuotedText(rest, t)) return fail("bad text");
            if (verb == "text") t.push_back('\0');
            if (!store(static_cast<size_t>(off), t.data(), t.size())) return fail("text outside a record");
        } else if (verb == "hex") {
            long long off = 0;
            std::vector<int> bytes;
            if (!Number(Word(rest), off) || off < 0 || !HexBytes(rest, bytes, false)) return fail("bad hex");
            std::vector<uint8_t> b(bytes.begin(), bytes.end());
            if (!store(static_cast<size_t>(off), b.data(), b.size())) return fail("hex outside a record");
        } else if (verb == "fill") {
            long long off = 0, len = 0, v = 0;
            if (!Number(Word(rest), off) || !Number(Word(rest), len) || !Number(Word(rest), v) ||
                off < 0 || len < 0 || len > 0x100000)
                return fail("bad fill");
            std::vector<uint8_t> b(static_cast<size_t>(len), static_cast<uint8_t>(v));
            if (!store(static_cast<size_t>(off), b.data(), b.size())) return fail("fill outside a record");
        } else {
            return fail("unknown statement");
        }
    }
    return true;
}

}  // namespace hvx::test
