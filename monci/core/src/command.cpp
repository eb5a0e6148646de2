#include "monci/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace monci {

std::optional<uint32_t> Locate(uint32_t base, uint64_t offset, uint64_t size) {
    const uint64_t at = uint64_t{base} + offset;
    if (offset > (uint64_t{1} << 32) || size > (uint64_t{1} << 32) || at + size > (uint64_t{1} << 32))
        return std::nullopt;
    return static_cast<uint32_t>(at);
}

bool AddressSpace::Read32(uint32_t addr, uint32_t& v) {
    uint8_t b[4];
    if (!Read(addr, b, 4)) return false;
    v = hvx::ByteView(b, 4).le32(0);
    return true;
}

bool AddressSpace::Write32(uint32_t addr, uint32_t v) {
    uint8_t b[4];
    hvx::put_le32(b, v);
    return Write(addr, b, 4);
}

std::optional<uint32_t> SourceRoutines::FirstKey(uint32_t keys, const KeyDescriptor* list) {
    uint32_t v = 0;
    if (keys == 0 || !list || list[0].value == 0 || !space_.Read32(list[0].value, v))
        return std::nullopt;
    return v;
}

const Descriptor* SourceRoutines::Get(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                                      const KeyDescriptor* list) {
    return source_.Lookup(group, attr, FirstKey(keys, list), get_answer_);
}

const Descriptor* SourceRoutines::GetNext(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                                           const KeyDescriptor* list) {
    return source_.LookupNext(group, attr, FirstKey(keys, list), next_answer_);
}

enum class Form { kNone, kAttribute, kRowA, kRowB };

struct CommandLayout {
    uint32_t block = 0;
    uint32_t command = 0;
    uint32_t handle = 0;
    uint32_t area = 0;
    uint32_t callback = 0;
    uint32_t buffer = 0;
    uint32_t length = 0;
    uint32_t component = 0;
    Form form = Form::kNone;
    uint32_t group = 0;
    uint32_t attr = 0;
    KeyDescriptor keys[kMaxKeys]{};
    uint32_t key_count = 0;     // descriptors built into keys
    uint32_t routine_keys = 0;  // of them, handed to the attribute routine
    uint32_t new_value = 0;     // set, reserve, release: passed on, never read
    int key_hit = -1;           // form A: the key that answers the attribute
    uint64_t key_size = 0;      // and the size of its value
    uint32_t value_word = 0;    // where the value's offset goes
    uint32_t count_word = 0;    // the request area's count the command advances
    // The failure is one of memory the block names but that is not there
    // (a range past the end of the address space, or not accessible).
    bool unreachable = false;
};

namespace {

uint32_t Missing(CommandLayout& l, uint32_t status) {
    l.unreachable = true;
    return status;
}

uint32_t Word(AddressSpace& s, uint32_t addr) {
    uint32_t v = 0;
    s.Read32(addr, v);
    return v;
}

// The whole data buffer [buffer, buffer + length) is writable memory.
bool BufferThere(AddressSpace& s, const CommandLayout& l) {
    return Locate(l.buffer, 0, l.length) && s.Writable(l.buffer, l.length);
}

// Key descriptors from count entries at list_off from base (the list's
// owner), each value made absolute. No descriptors for a count of 0 or
// above kMaxKeys. The first key's value word is what the routines read.
uint32_t BuildKeys(AddressSpace& s, CommandLayout& l, uint32_t base, uint32_t list_off, uint32_t count) {
    l.key_count = 0;
    if (count == 0 || count > kMaxKeys) return kOk;
    const auto list = Locate(base, list_off, uint64_t{count} * kKeyEntrySize);
    if (!list || !s.Readable(*list, uint64_t{count} * kKeyEntrySize)) return Missing(l, kIllFormed);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = *list + i * kKeyEntrySize;
        const auto value = Locate(base, Word(s, at + 8), 4);
        if (!value || (i == 0 && !s.Readable(*value, 4))) return Missing(l, kIllFormed);
        l.keys[i] = KeyDescriptor{Word(s, at), Word(s, at + 4), *value};
    }
    l.key_count = count;
    return kOk;
}

uint32_t ResolveAttribute(AddressSpace& s, CommandLayout& l) {
    l.form = Form::kAttribute;
    const auto entry = Locate(l.block, Word(s, l.block + blk::kRequestEntry), req::kSize);
    if (!entry || !s.Readable(*entry, req::kSize)) return Missing(l, kIllFormed);
    l.group = Word(s, *entry + req::kGroup);
    l.attr = Word(s, *entry + req::kAttribute);
    l.new_value = l.block + Word(s, *entry + req::kNewValue);
    const uint32_t status =
        BuildKeys(s, l, l.block, Word(s, *entry + req::kKeyList), Word(s, *entry + req::kKeyCount));
    if (status != kOk) return status;
    l.routine_keys = l.key_count;
    if (l.command != kCmdGet) return kOk;
    if (l.area) {
        // The request's entry in the area: 16 * index + 12 from its start.
        const uint64_t index = Word(s, l.block + blk::kIndex);
        const auto at = Locate(l.area, area::kEntryStride * index + area::kEntryOffset, 4);
        if (!at || !s.Writable(*at, 4)) return Missing(l, kIllFormed);
        l.value_word = *at;
    }
    if (l.buffer && !BufferThere(s, l)) return Missing(l, kBufferTooSmall);
    return kOk;
}

// Form A: group and attribute in the data buffer, keys in the request area.
uint32_t ResolveRowA(AddressSpace& s, CommandLayout& l) {
    l.form = Form::kRowA;
    if (l.area == 0) return kRowMissing;
    if (l.buffer == 0 || l.length < rowbuf::kHeader) return kBufferTooSmall;
    if (!BufferThere(s, l)) return Missing(l, kBufferTooSmall);
    if (!s.Writable(l.area, area::kRowCount + 4)) return Missing(l, kIllFormed);
    l.group = Word(s, l.buffer + rowbuf::kGroup);
    l.attr = Word(s, l.buffer + rowbuf::kAttribute);
    const uint32_t status = BuildKeys(s, l, l.area, Word(s, l.area + area::kDescriptorList),
                                       Word(s, l.area + area::kDescriptorCount));
    if (status != kOk) return status;
    // Never more keys than descriptors were built.
    l.routine_keys = std::min(Word(s, l.block + blk::kKeyCount), l.key_count);
    for (uint32_t i = 0; i < l.key_count; ++i) {
        if (l.keys[i].id != l.attr) continue;
        const KeyDescriptor& k = l.keys[i];
        l.key_hit = static_cast<int>(i);
        // A counted string's length word is in the provider's memory.
        if (k.type == 7 || k.type == 8) {
            if (!s.Readable(k.value, 4)) return Missing(l, kIllFormed);
            l.key_size = uint64_t{Word(s, k.value)} + 4;
        } else {
            l.key_size = ValueSize(k.type, nullptr);
        }
        // A value too big for the buffer fails as such, wherever it is.
        const bool would_fit = l.key_size + rowbuf::kHeader <= l.length;
        if (would_fit && (!Locate(k.value, 0, l.key_size) || !s.Readable(k.value, l.key_size)))
            return Missing(l, kIllFormed);
        break;
    }
    l.value_word = l.buffer + rowbuf::kValueOffset;
    l.count_word = l.area + area::kRowCount;
    return kOk;
}

// Form B: the next free descriptor slot of the request area names the
// attribute.
uint32_t ResolveRowB(AddressSpace& s, CommandLayout& l) {
    l.form = Form::kRowB;
    if (!s.Writable(l.area + area::kDescriptorCount, 4)) return Missing(l, kIllFormed);
    const uint64_t slot_no = Word(s, l.area + area::kDescriptorCount);
    const uint64_t list = Word(s, l.area + area::kDescriptorList);
    const auto slot = Locate(l.area, list + slot_no * kKeyEntrySize, kKeyEntrySize);
    if (!slot || !s.Readable(*slot, kKeyEntrySize) || !s.Writable(*slot + 8, 4)) return Missing(l, kIllFormed);
    l.attr = Word(s, *slot);
    l.group = Word(s, l.block + blk::kGroup);
    if (l.command == kCmdRowNext) {
        const uint32_t status =
            BuildKeys(s, l, l.block, Word(s, l.block + blk::kKeyList), Word(s, l.block + blk::kKeyCount));
        if (status != kOk) return status;
        l.routine_keys = l.key_count;
    }
    if (l.buffer && !BufferThere(s, l)) return Missing(l, kBufferTooSmall);
    l.value_word = *slot + 8;
    l.count_word = l.area + area::kDescriptorCount;
    return kOk;
}

// Reads the block (its 80 bytes are readable) and everything it names.
uint32_t Resolve(AddressSpace& s, uint32_t block, CommandLayout& l) {
    l = CommandLayout{};
    l.block = block;
    l.command = Word(s, block + blk::kCommand);
    l.handle = Word(s, block + blk::kHandle);
    l.area = Word(s, block + blk::kRequestArea);
    l.callback = Word(s, block + blk::kCallback);
    l.buffer = Word(s, block + blk::kBuffer);
    l.length = Word(s, block + blk::kBufferLength);
    l.component = Word(s, block + blk::kComponent);
    switch (l.command) {
    case kCmdGet:
    case kCmdSet:
    case kCmdRelease:
    case kCmdReserve:
        return ResolveAttribute(s, l);
    case kCmdRowFirst:
        return ResolveRowA(s, l);
    case kCmdRowGet:
    case kCmdRowNext:
        if (l.area == 0) return l.command == kCmdRowGet ? kNoValue : kRowMissing;
        if (!s.Readable(l.area, area::kRowCount + 4)) return Missing(l, kIllFormed);
        // Form B with more block keys than the request area has descriptors.
        return Word(s, block + blk::kKeyCount) > Word(s, l.area + area::kDescriptorCount) ? ResolveRowB(s, l)
                                                                                          : ResolveRowA(s, l);
    default:
        return kBadCommand;
    }
}

// The block itself, and a callback that can be called.
uint32_t CheckBlock(AddressSpace& s, uint32_t block) {
    if (block == 0) return kBadCommand;  // nothing to answer to
    if (!s.Readable(block, blk::kSize)) return kIllFormed;
    const uint32_t callback = Word(s, block + blk::kCallback);
    if (callback && !s.Callable(callback)) return kIllFormed;
    return kOk;
}

}  // namespace

uint32_t Admit(AddressSpace& space, uint32_t block) {
    space.Fresh();
    const uint32_t status = CheckBlock(space, block);
    if (status != kOk) return status;
    CommandLayout l;
    const uint32_t r = Resolve(space, block, l);
    return l.unreachable ? r : kOk;
}

// A value to be copied into the data buffer: either in the library's own
// storage (what the attribute routines return) or in the provider's memory
// (a key value).
struct CommandProcessor::Value {
    const uint8_t* local = nullptr;
    uint32_t addr = 0;
    uint64_t size = 0;
};

uint32_t CommandProcessor::Process(uint32_t block) {
    space_.Fresh();
    uint32_t status = CheckBlock(space_, block);
    if (status != kOk) return status;  // no one to answer to
    CommandLayout l;
    status = Resolve(space_, block, l);
    cancel_.store(false);
    if (status == kOk) {
        switch (l.form) {
        case Form::kAttribute: status = AttributeCommand(l); break;
        case Form::kRowA: status = RowFormA(l); break;
        case Form::kRowB: status = RowFormB(l); break;
        case Form::kNone: status = kBadCommand; break;
        }
    }

    // The confirm record is written for every command, a cancelled one
    // included, so the callback never sees the record of an earlier command.
    confirm_ = ConfirmRecord{kConfirmSignature, block, status};

    char line[48];
    std::snprintf(line, sizeof line, "callback for cmd# %d\n", static_cast<int>(l.handle));
    space_.Trace(line);
    if (l.callback) space_.Respond(l.callback, &confirm_);
    space_.Trace("callback done\n");
    return status;
}

bool CommandProcessor::DescriptorValue(const Descriptor* d, uint32_t attr, Value& v) {
    if (!d || d->id != attr || !d->value) return false;
    v = Value{d->value, 0, ValueSize(d->type, d->value)};
    return v.size != 0;
}

bool CommandProcessor::KeyValue(const CommandLayout& l, Value& v) {
    v = Value{nullptr, l.keys[l.key_hit].value, l.key_size};
    return v.size != 0;
}

// The value must leave the 16 bytes at the start of the data buffer alone.
bool CommandProcessor::Fits(const CommandLayout& l, const Value& v) {
    return l.buffer != 0 && v.size + rowbuf::kHeader <= l.length;
}

// Copies the value to the end of the data buffer (which lies inside the
// address space, and the value inside it: fits); offset: its place from
// the request area start.
bool CommandProcessor::Place(const CommandLayout& l, const Value& v, uint32_t& offset) {
    const uint32_t size = static_cast<uint32_t>(v.size);
    const uint32_t dst = l.buffer + (l.length - size);
    if (v.local) {
        if (!space_.Write(dst, v.local, size)) return false;
    } else {
        uint8_t chunk[256];
        for (uint32_t done = 0; done < size;) {
            const uint32_t n = std::min<uint32_t>(sizeof chunk, size - done);
            if (!space_.Read(v.addr + done, chunk, n) || !space_.Write(dst + done, chunk, n))
                return false;
            done += n;
        }
    }
    offset = dst - l.area;
    return true;
}

uint32_t CommandProcessor::AttributeCommand(const CommandLayout& l) {
    const KeyDescriptor* kl = l.key_count ? l.keys : nullptr;
    if (l.command == kCmdGet) {
        const Descriptor* d = routines_.Get(l.component, l.group, l.attr, l.key_count, kl);
        if (cancel_.load()) return kCancelled;
        Value v;
        if (!DescriptorValue(d, l.attr, v)) return kNoValue;
        if (!Fits(l, v) || l.area == 0) return kBufferTooSmall;
        uint32_t offset = 0;
        if (!Place(l, v, offset)) return kBufferTooSmall;
        if (!space_.Write32(l.value_word, offset)) return kIllFormed;
        return kOk;
    }
    const uint32_t r = l.command == kCmdSet
                           ? routines_.Set(l.component, l.group, l.attr, l.key_count, kl, l.new_value)
                           : routines_.Reserve(l.component, l.group, l.attr, l.key_count, kl, l.new_value);
    if (r == 0) return kNoValue;
    return cancel_.load() ? kCancelled : kOk;
}

uint32_t CommandProcessor::RowFormA(const CommandLayout& l) {
    Value v;
    bool valid = false;
    if (l.key_hit >= 0) {
        valid = KeyValue(l, v);
    } else {
        const Descriptor* d =
            routines_.Get(l.component, l.group, l.attr, l.routine_keys, l.routine_keys ? l.keys : nullptr);
        valid = DescriptorValue(d, l.attr, v);
    }
    if (cancel_.load()) return kCancelled;
    if (!valid) return kRowMissing;
    if (!Fits(l, v)) return kBufferTooSmall;
    uint32_t offset = 0, rows = 0;
    if (!Place(l, v, offset) || !space_.Write32(l.value_word, offset)) return kBufferTooSmall;
    if (!space_.Read32(l.count_word, rows) || !space_.Write32(l.count_word, rows + 1)) return kIllFormed;
    return kOk;
}

uint32_t CommandProcessor::RowFormB(const CommandLayout& l) {
    const uint32_t invalid = l.command == kCmdRowGet ? kNoValue : kRowMissing;
    const Descriptor* d = nullptr;
    if (l.command == kCmdRowGet)
        d = routines_.Get(l.component, l.group, l.attr, 0, nullptr);
    else
        d = routines_.GetNext(l.component, l.group, l.attr, l.routine_keys, l.routine_keys ? l.keys : nullptr);
    if (cancel_.load()) return kCancelled;
    Value v;
    if (!DescriptorValue(d, l.attr, v)) return invalid;
    if (!Fits(l, v)) return kBufferTooSmall;
    uint32_t offset = 0, slot_no = 0;
    if (!Place(l, v, offset)) return kBufferTooSmall;
    if (!space_.Write32(l.value_word, offset) || !space_.Read32(l.count_word, slot_no) ||
        !space_.Write32(l.count_word, slot_no + 1))
        return kIllFormed;
    return kOk;
}

}  // namespace monci
