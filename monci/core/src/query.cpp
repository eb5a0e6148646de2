#include "monci/query.h"

#include <cstdio>
#include <cstring>

#include "hvx/text.h"

namespace monci {
namespace {

constexpr size_t kPathMax = 512;  // longer texts are no attribute path
constexpr std::string_view kRoot = "DesktopManagement";
constexpr std::string_view kData = "Data";
constexpr std::string_view kValueName = "Value";
constexpr uint32_t kTableEntrySize = 16;
constexpr uint32_t kRowEntrySize = 12;
constexpr uint32_t kMaxRows = 255;  // the low byte of a packed ID

// A decimal number that fits the byte it takes in a packed ID.
std::optional<uint32_t> DecimalByte(std::string_view s) {
    if (s.empty()) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint32_t>(c - '0');
        if (v > 0xFF) return std::nullopt;
    }
    return v;
}

uint32_t Rd32(const uint8_t* p) { return hvx::ByteView(p, 4).le32(0); }

// The bytes a fetch answers with: for counted strings the characters and
// their NUL, for the others the value itself, in the fetch's own copy.
struct Fetched {
    Answer answer;
    size_t start = 0;
    uint64_t size = 0;
    const uint8_t* bytes() const { return answer.value.data() + start; }
};

// False when the ID names no value.
bool Fetch(Attributes& src, uint32_t id, Fetched& f) {
    const Descriptor* d = src.Lookup((id >> 16) & 0xFF, (id >> 8) & 0xFF, id & 0xFF, f.answer);
    if (!d || d->type == kTypeNone || !d->value) return false;
    if (d->type == 7 || d->type == 8) {
        f.start = 4;
        f.size = uint64_t{Rd32(d->value)} + 1;
    } else {
        f.size = ValueSize(d->type, d->value);
    }
    return f.size != 0 && f.start + f.size <= f.answer.value.size();
}

std::optional<AttributePath> ParseCstr(const char* path) {
    if (!path) return std::nullopt;
    const size_t n = strnlen(path, kPathMax);
    if (n == kPathMax) return std::nullopt;
    return ParsePath(std::string_view(path, n));
}

}  // namespace

std::optional<AttributePath> ParsePath(std::string_view path) {
    std::string_view part[5];
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t cut = path.find('\\', start);
        if (count == 5) return std::nullopt;
        const size_t end = cut == std::string_view::npos ? path.size() : cut;
        part[count++] = std::string_view(path.data() + start, end - start);
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    if (count != 5 || !hvx::EqualNoCase(part[0], kRoot) || !hvx::EqualNoCase(part[1], kData)) return std::nullopt;
    std::string_view last = part[4];
    if (!last.empty() && last.front() == ',') last.remove_prefix(1);
    const auto c = DecimalByte(part[2]), g = DecimalByte(part[3]), a = DecimalByte(last);
    if (!c || !g || !a) return std::nullopt;
    return AttributePath{*c, *g, *a};
}

uint32_t DescribeType(uint32_t group, uint32_t attr) {
    if (group == group::kVideoModes || (group == group::kComponentId && attr == 6)) return 4;
    return 1;
}

uint32_t QueryScalar(Attributes& src, const char* path, uint8_t* request, uint32_t mode,
                      uint8_t* out, uint32_t* length) {
    if (!path) return kQueryBadParameter;
    switch (mode) {
    case kQueryMode1:
        return kQueryBadMode;
    case kQueryDescribe: {
        const auto p = ParseCstr(path);
        if (!p || !length) return kQueryBadParameter;
        if (!out) {
            *length = kScalarDescriptionSize;
            return kQueryOk;
        }
        if (*length < kScalarDescriptionSize) return kQueryMoreData;
        std::memset(out, 0, kScalarDescriptionSize);
        hvx::put_le32(out + 0, 1);
        hvx::put_le32(out + 4, PackedId(*p, 1));
        hvx::put_le32(out + 8, DescribeType(p->group, p->attribute));
        hvx::put_le32(out + 12, kScalarNameOffset);
        std::memcpy(out + kScalarNameOffset, kValueName.data(), kValueName.size());
        *length = kScalarDescriptionSize;
        return kQueryOk;
    }
    case kQueryFetch: {
        if (!request || !length) return kQueryBadParameter;
        const uint32_t capacity = *length;
        *length = 0;
        Fetched f;
        if (!Fetch(src, Rd32(request + 4), f)) return kQueryBadParameter;  // the ID names no value
        if (out) {
            if (capacity < f.size) return kQueryMoreData;
            std::memcpy(out, f.bytes(), f.size);
            hvx::put_le32(request + 16, static_cast<uint32_t>(f.size));
            hvx::put_le32(request + 12, 0);
        }
        *length += static_cast<uint32_t>(f.size);
        return kQueryOk;
    }
    default:
        return kQueryOk;
    }
}

uint32_t QueryTable(Attributes& src, const char* path, uint8_t* table, uint32_t mode,
                     uint8_t* out, uint32_t* length) {
    switch (mode) {
    case kQueryFetch: {
        if (!table) return kQueryBadParameter;
        const uint32_t count = Rd32(table);
        if (count == 0) return kQueryOk;
        if (!length) return kQueryBadParameter;
        const uint32_t capacity = *length;
        *length = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* e = table + 4 + static_cast<size_t>(i) * kTableEntrySize;
            Fetched f;
            if (!Fetch(src, Rd32(e), f)) return kQueryBadParameter;  // the ID names no value
            if (out) {
                if (capacity - *length < f.size) return kQueryMoreData;
                std::memcpy(out + *length, f.bytes(), f.size);
                hvx::put_le32(e + 8, *length);
                hvx::put_le32(e + 12, static_cast<uint32_t>(f.size));
            }
            *length += static_cast<uint32_t>(f.size);
            hvx::put_le32(table, count - i - 1);
        }
        return kQueryOk;
    }
    case kQueryDescribe: {
        const auto p = ParseCstr(path);
        if (!p || !length) return kQueryBadParameter;
        uint32_t rows = 0;
        if (p->group == group::kEventGeneration || p->group == group::kEventState) {
            rows = 1;  // one row, whatever key is asked for
        } else {
            Answer a;
            while (rows < kMaxRows && src.Lookup(p->group, p->attribute, rows + 1, a)) ++rows;
        }
        if (!out) {
            *length = rows * 16 + 15;
            return kQueryOk;
        }
        const uint32_t capacity = *length;
        if (capacity < 4) return kQueryMoreData;
        uint32_t names = capacity;  // names fill the output from its end
        const uint32_t type = DescribeType(p->group, p->attribute);
        for (uint32_t d = 0; d < rows; ++d) {
            char name[12];
            const int n = std::snprintf(name, sizeof name, "%u", d + 1);
            const uint32_t need = static_cast<uint32_t>(n) + 1;
            const uint32_t entries_end = 4 + kRowEntrySize * (d + 1);
            if (names < need || names - need < entries_end) {
                hvx::put_le32(out, d & 0xFFFF);
                return kQueryMoreData;
            }
            names -= need;
            std::memcpy(out + names, name, need);
            uint8_t* e = out + 4 + kRowEntrySize * d;
            hvx::put_le32(e + 0, PackedId(*p, d + 1));
            hvx::put_le32(e + 4, type);
            hvx::put_le32(e + 8, names);
        }
        hvx::put_le32(out, rows & 0xFFFF);
        return kQueryOk;
    }
    default:
        return kQueryBadMode;
    }
}

}  // namespace monci
