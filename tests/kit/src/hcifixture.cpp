#include "hvx/hcifixture.h"

#include "hvx/fixturetext.h"

#include <cstdlib>
#include <cstring>

namespace hvx::test {

namespace {

using namespace fixturetext;

void Store(std::vector<uint8_t>& image, size_t offset, const uint8_t* p, size_t n) {
    if (image.size() < offset + n) image.resize(offset + n, 0);
    std::memcpy(image.data() + offset, p, n);
}

}  // namespace

HciFixture::Entry& HciFixture::Find(int code, bool has_key, const std::vector<int>& key) {
    for (Entry& e : entries_)
        if (e.code == code && e.has_key == has_key && e.key == key) return e;
    entries_.push_back(Entry{});
    Entry& e = entries_.back();
    e.code = code;
    e.has_key = has_key;
    e.key = key;
    return e;
}

bool HciFixture::Parse(std::string_view text, std::string* error) {
    Entry* last = nullptr;   // target of continuation lines
    int lineNo = 0;
    auto fail = [&](const char* why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        std::string_view line = NextLine(text);
        ++lineNo;
        bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (Trim(line).empty()) continue;
        if (continuation) {
            if (!last) return fail("continuation without a record");
            std::vector<int> bytes;
            if (!HexBytes(line, bytes, false)) return fail("bad hex");
            for (int b : bytes) last->image.push_back(static_cast<uint8_t>(b));
            continue;
        }
        last = nullptr;
        std::string_view rest = line;
        std::string_view verb = Word(rest);
        if (verb == "version") {
            std::string_view w = Word(rest);
            long long v = 0;
            if (size_t dot = w.find('.'); dot != std::string_view::npos) {
                long long major = 0, minor = 0;
                if (!Number(w.substr(0, dot), major) || !Number(w.substr(dot + 1), minor))
                    return fail("bad version");
                version_ = static_cast<uint32_t>((major << 16) | (minor & 0xFFFF));
            } else if (Number(w, v)) {
                version_ = static_cast<uint32_t>(v);
            } else {
                return fail("bad version");
            }
            continue;
        }
        if (verb == "version-result") {
            long long v = 0;
            if (!Number(Word(rest), v)) return fail("bad result");
            version_result_ = static_cast<int>(v);
            continue;
        }
        long long code = 0;
        if (!Number(Word(rest), code)) return fail("bad request code");
        if (verb == "answer-all") {
            long long r = 0;
            if (!Number(Word(rest), r)) return fail("bad result");
            answer_all_.push_back({static_cast<int>(code), static_cast<int>(r)});
            continue;
        }
        bool has_key = false;
        std::vector<int> key;
        {
            std::string_view probe = rest;
            if (Word(probe) == "key") {
                has_key = true;
                if (!HexBytes(Word(probe), key, true)) return fail("bad key");
                rest = probe;
            }
        }
        Entry& e = Find(static_cast<int>(code), has_key, key);
        if (verb == "record") {
            std::vector<int> bytes;
            if (!HexBytes(rest, bytes, false)) return fail("bad hex");
            e.image.clear();
            for (int b : bytes) e.image.push_back(static_cast<uint8_t>(b));
            last = &e;
        } else if (verb == "fail") {
            long long r = 0;
            if (!Number(Word(rest), r)) return fail("bad result");
            e.fail = true;
            e.result = static_cast<int>(r);
        } else if (verb == "fail-at") {
            long long off = 0, r = 0;
            if (!Number(Word(rest), off) || off < 0 || off > 0x100000 || !Number(Word(rest), r))
                return fail("bad fail-at");
            e.fail_at.emplace_back(static_cast<int>(off), static_cast<int>(r));
        } else if (verb == "u8" || verb == "u16" || verb == "u32") {
            long long off = 0, v = 0;
            if (!Number(Word(rest), off) || off < 0 || off > 0x100000 || !Number(Word(rest), v))
                return fail("bad field");
            uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
            Store(e.image, static_cast<size_t>(off), b, verb == "u8" ? 1 : verb == "u16" ? 2 : 4);
        } else if (verb == "text") {
            long long off = 0;
            std::string t;
            if (!Number(Word(rest), off) || off < 0 || off > 0x100000 || !QuotedText(rest, t))
                return fail("bad text");
            t.push_back('\0');
            Store(e.image, static_cast<size_t>(off), reinterpret_cast<const uint8_t*>(t.data()), t.size());
        } else if (verb == "fill") {
            long long off = 0, len = 0, v = 0;
            if (!Number(Word(rest), off) || !Number(Word(rest), len) || !Number(Word(rest), v) ||
                off < 0 || len < 0 || off + len > 0x100000)
                return fail("bad fill");
            std::vector<uint8_t> b(static_cast<size_t>(len), static_cast<uint8_t>(v));
            Store(e.image, static_cast<size_t>(off), b.data(), b.size());
        } else {
            return fail("unknown statement");
        }
    }
    return true;
}

const HciFixture::Entry* HciFixture::Match(int code, const void* key) const {
    const uint8_t* k = static_cast<const uint8_t*>(key);
    for (const Entry& e : entries_) {
        if (e.code != code) continue;
        if (!e.has_key) return &e;
        if (!k) continue;
        bool same = true;
        for (size_t i = 0; i < e.key.size() && same; ++i)
            same = e.key[i] < 0 || e.key[i] == k[i];
        if (same) return &e;
    }
    return nullptr;
}

int HciFixture::Request(int request, int offset, int length, const void* key, void* buffer) {
    ++requests;
    if (offset < 0 || length < 0 || (length > 0 && !buffer)) return 87;
    const Entry* e = Match(request, key);
    if (!e) {
        for (const AnswerAll& a : answer_all_) {
            if (a.code != request) continue;
            if (a.result == 0 && length > 0) std::memset(buffer, 0, static_cast<size_t>(length));
            return a.result;
        }
        return 1;
    }
    if (e->fail) return e->result;
    for (const auto& f : e->fail_at)
        if (f.first == offset) return f.second;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < length; ++i) {
        size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i);
        out[i] = at < e->image.size() ? e->image[at] : 0;
    }
    return 0;
}

int HciFixture::GetVersion(uint32_t* version) {
    ++version_calls;
    if (version_result_) return version_result_;
    if (version) *version = version_;
    return 0;
}

}  // namespace hvx::test
