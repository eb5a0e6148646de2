#include "monci/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace monci {

std::optional<uint32_t> locate(uint32_t base, uint64_t offset, uint64_t size) {
    const uint64_t at = uint64_t{base} + offset;
    if (offset > (uint64_t{1} << 32) || size > (uint64_t{1} << 32) || at + size > (uint64_t{1} << 32))
        return std::nullopt;
    return static_cast<uint32_t>(at);
}

bool AddressSpace::read32(uint32_t addr, uint32_t& v) {
    uint8_t b[4];
    if (!read(addr, b, 4)) return false;
    v = hvx::ByteView(b, 4).le32(0);
    return true;
}

bool AddressSpace::write32(uint32_t addr, uint32_t v) {
    uint8_t b[4];
    hvx::put_le32(b, v);
    return write(addr, b, 4);
}

std::optional<uint32_t> SourceRoutines::first_key(uint32_t keys, const KeyDescriptor* list) {
    uint32_t v = 0;
    if (keys == 0 || !list || list[0].value == 0 || !space_.read32(list[0].value, v))
        return std::nullopt;
    return v;
}

const Descriptor* SourceRoutines::get(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                                      const KeyDescriptor* list) {
    return source_.lookup(group, attr, first_key(keys, list), get_answer_);
}

const Descriptor* SourceRoutines::get_next(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                                           const KeyDescriptor* list) {
    return source_.lookup_next(group, attr, first_key(keys, list), next_answer_);
}

enum class Form { None, Attribute, RowA, RowB };

struct CommandLayout {
    uint32_t block = 0;
    uint32_t command = 0;
    uint32_t handle = 0;
    uint32_t area = 0;
    uint32_t callback = 0;
    uint32_t buffer = 0;
    uint32_t length = 0;
    uint32_t component = 0;
    Form form = Form::None;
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

uint32_t missing(CommandLayout& l, uint32_t status) {
    l.unreachable = true;
    return status;
}

uint32_t word(AddressSpace& s, uint32_t addr) {
    uint32_t v = 0;
    s.read32(addr, v);
    return v;
}

// The whole data buffer [buffer, buffer + length) is writable memory.
bool buffer_there(AddressSpace& s, const CommandLayout& l) {
    return locate(l.buffer, 0, l.length) && s.writable(l.buffer, l.length);
}

// Key descriptors from count entries at list_off from base (the list's
// owner), each value made absolute. No descriptors for a count of 0 or
// above kMaxKeys. The first key's value word is what the routines read.
uint32_t build_keys(AddressSpace& s, CommandLayout& l, uint32_t base, uint32_t list_off, uint32_t count) {
    l.key_count = 0;
    if (count == 0 || count > kMaxKeys) return kOk;
    const auto list = locate(base, list_off, uint64_t{count} * kKeyEntrySize);
    if (!list || !s.readable(*list, uint64_t{count} * kKeyEntrySize)) return missing(l, kIllFormed);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = *list + i * kKeyEntrySize;
        const auto value = locate(base, word(s, at + 8), 4);
        if (!value || (i == 0 && !s.readable(*value, 4))) return missing(l, kIllFormed);
        l.keys[i] = KeyDescriptor{word(s, at), word(s, at + 4), *value};
    }
    l.key_count = count;
    return kOk;
}

uint32_t resolve_attribute(AddressSpace& s, CommandLayout& l) {
    l.form = Form::Attribute;
    const auto entry = locate(l.block, word(s, l.block + blk::kRequestEntry), req::kSize);
    if (!entry || !s.readable(*entry, req::kSize)) return missing(l, kIllFormed);
    l.group = word(s, *entry + req::kGroup);
    l.attr = word(s, *entry + req::kAttribute);
    l.new_value = l.block + word(s, *entry + req::kNewValue);
    const uint32_t status =
        build_keys(s, l, l.block, word(s, *entry + req::kKeyList), word(s, *entry + req::kKeyCount));
    if (status != kOk) return status;
    l.routine_keys = l.key_count;
    if (l.command != kCmdGet) return kOk;
    if (l.area) {
        // The request's entry in the area: 16 * index + 12 from its start.
        const uint64_t index = word(s, l.block + blk::kIndex);
        const auto at = locate(l.area, area::kEntryStride * index + area::kEntryOffset, 4);
        if (!at || !s.writable(*at, 4)) return missing(l, kIllFormed);
        l.value_word = *at;
    }
    if (l.buffer && !buffer_there(s, l)) return missing(l, kBufferTooSmall);
    return kOk;
}

// Form A: group and attribute in the data buffer, keys in the request area.
uint32_t resolve_row_a(AddressSpace& s, CommandLayout& l) {
    l.form = Form::RowA;
    if (l.area == 0) return kRowMissing;
    if (l.buffer == 0 || l.length < rowbuf::kHeader) return kBufferTooSmall;
    if (!buffer_there(s, l)) return missing(l, kBufferTooSmall);
    if (!s.writable(l.area, area::kRowCount + 4)) return missing(l, kIllFormed);
    l.group = word(s, l.buffer + rowbuf::kGroup);
    l.attr = word(s, l.buffer + rowbuf::kAttribute);
    const uint32_t status = build_keys(s, l, l.area, word(s, l.area + area::kDescriptorList),
                                       word(s, l.area + area::kDescriptorCount));
    if (status != kOk) return status;
    // Never more keys than descriptors were built.
    l.routine_keys = std::min(word(s, l.block + blk::kKeyCount), l.key_count);
    for (uint32_t i = 0; i < l.key_count; ++i) {
        if (l.keys[i].id != l.attr) continue;
        const KeyDescriptor& k = l.keys[i];
        l.key_hit = static_cast<int>(i);
        // A counted string's length word is in the provider's memory.
        if (k.type == 7 || k.type == 8) {
            if (!s.readable(k.value, 4)) return missing(l, kIllFormed);
            l.key_size = uint64_t{word(s, k.value)} + 4;
        } else {
            l.key_size = value_size(k.type, nullptr);
        }
        // A value too big for the buffer fails as such, wherever it is.
        const bool would_fit = l.key_size + rowbuf::kHeader <= l.length;
        if (would_fit && (!locate(k.value, 0, l.key_size) || !s.readable(k.value, l.key_size)))
            return missing(l, kIllFormed);
        break;
    }
    l.value_word = l.buffer + rowbuf::kValueOffset;
    l.count_word = l.area + area::kRowCount;
    return kOk;
}

// Form B: the next free descriptor slot of the request area names the
// attribute.
uint32_t resolve_row_b(AddressSpace& s, CommandLayout& l) {
    l.form = Form::RowB;
    if (!s.writable(l.area + area::kDescriptorCount, 4)) return missing(l, kIllFormed);
    const uint64_t slot_no = word(s, l.area + area::kDescriptorCount);
    const uint64_t list = word(s, l.area + area::kDescriptorList);
    const auto slot = locate(l.area, list + slot_no * kKeyEntrySize, kKeyEntrySize);
    if (!slot || !s.readable(*slot, kKeyEntrySize) || !s.writable(*slot + 8, 4)) return missing(l, kIllFormed);
    l.attr = word(s, *slot);
    l.group = word(s, l.block + blk::kGroup);
    if (l.command == kCmdRowNext) {
        const uint32_t status =
            build_keys(s, l, l.block, word(s, l.block + blk::kKeyList), word(s, l.block + blk::kKeyCount));
        if (status != kOk) return status;
        l.routine_keys = l.key_count;
    }
    if (l.buffer && !buffer_there(s, l)) return missing(l, kBufferTooSmall);
    l.value_word = *slot + 8;
    l.count_word = l.area + area::kDescriptorCount;
    return kOk;
}

// Reads the block (its 80 bytes are readable) and everything it names.
uint32_t resolve(AddressSpace& s, uint32_t block, CommandLayout& l) {
    l = CommandLayout{};
    l.block = block;
    l.command = word(s, block + blk::kCommand);
    l.handle = word(s, block + blk::kHandle);
    l.area = word(s, block + blk::kRequestArea);
    l.callback = word(s, block + blk::kCallback);
    l.buffer = word(s, block + blk::kBuffer);
    l.length = word(s, block + blk::kBufferLength);
    l.component = word(s, block + blk::kComponent);
    switch (l.command) {
    case kCmdGet:
    case kCmdSet:
    case kCmdRelease:
    case kCmdReserve:
        return resolve_attribute(s, l);
    case kCmdRowFirst:
        return resolve_row_a(s, l);
    case kCmdRowGet:
    case kCmdRowNext:
        if (l.area == 0) return l.command == kCmdRowGet ? kNoValue : kRowMissing;
        if (!s.readable(l.area, area::kRowCount + 4)) return missing(l, kIllFormed);
        // Form B with more block keys than the request area has descriptors.
        return word(s, block + blk::kKeyCount) > word(s, l.area + area::kDescriptorCount) ? resolve_row_b(s, l)
                                                                                          : resolve_row_a(s, l);
    default:
        return kBadCommand;
    }
}

// The block itself, and a callback that can be called.
uint32_t check_block(AddressSpace& s, uint32_t block) {
    if (block == 0) return kBadCommand;  // nothing to answer to
    if (!s.readable(block, blk::kSize)) return kIllFormed;
    const uint32_t callback = word(s, block + blk::kCallback);
    if (callback && !s.callable(callback)) return kIllFormed;
    return kOk;
}

}  // namespace

uint32_t admit(AddressSpace& space, uint32_t block) {
    space.fresh();
    const uint32_t status = check_block(space, block);
    if (status != kOk) return status;
    CommandLayout l;
    const uint32_t r = resolve(space, block, l);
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

uint32_t CommandProcessor::process(uint32_t block) {
    if (!serial_) return run(block);
    serial_->lock();
    const uint32_t status = run(block);
    serial_->unlock();
    return status;
}

uint32_t CommandProcessor::run(uint32_t block) {
    space_.fresh();
    uint32_t status = check_block(space_, block);
    if (status != kOk) return status;  // no one to answer to
    CommandLayout l;
    status = resolve(space_, block, l);
    cancel_.store(false);
    if (status == kOk) {
        switch (l.form) {
        case Form::Attribute: status = attribute_command(l); break;
        case Form::RowA: status = row_form_a(l); break;
        case Form::RowB: status = row_form_b(l); break;
        case Form::None: status = kBadCommand; break;
        }
    }

    // The confirm record is written for every command, a cancelled one
    // included, so the callback never sees the record of an earlier command.
    confirm_ = ConfirmRecord{kConfirmSignature, block, status};
    ++processed_;

    char line[48];
    std::snprintf(line, sizeof line, "callback for cmd# %d\n", static_cast<int>(l.handle));
    space_.trace(line);
    if (l.callback) space_.respond(l.callback, &confirm_);
    space_.trace("callback done\n");
    return status;
}

bool CommandProcessor::descriptor_value(const Descriptor* d, uint32_t attr, Value& v) {
    if (!d || d->id != attr || !d->value) return false;
    v = Value{d->value, 0, value_size(d->type, d->value)};
    return v.size != 0;
}

bool CommandProcessor::key_value(const CommandLayout& l, Value& v) {
    v = Value{nullptr, l.keys[l.key_hit].value, l.key_size};
    return v.size != 0;
}

// The value must leave the 16 bytes at the start of the data buffer alone.
bool CommandProcessor::fits(const CommandLayout& l, const Value& v) {
    return l.buffer != 0 && v.size + rowbuf::kHeader <= l.length;
}

// Copies the value to the end of the data buffer (which lies inside the
// address space, and the value inside it: fits); offset: its place from
// the request area start.
bool CommandProcessor::place(const CommandLayout& l, const Value& v, uint32_t& offset) {
    const uint32_t size = static_cast<uint32_t>(v.size);
    const uint32_t dst = l.buffer + (l.length - size);
    if (v.local) {
        if (!space_.write(dst, v.local, size)) return false;
    } else {
        uint8_t chunk[256];
        for (uint32_t done = 0; done < size;) {
            const uint32_t n = std::min<uint32_t>(sizeof chunk, size - done);
            if (!space_.read(v.addr + done, chunk, n) || !space_.write(dst + done, chunk, n))
                return false;
            done += n;
        }
    }
    offset = dst - l.area;
    return true;
}

uint32_t CommandProcessor::attribute_command(const CommandLayout& l) {
    const KeyDescriptor* kl = l.key_count ? l.keys : nullptr;
    if (l.command == kCmdGet) {
        const Descriptor* d = routines_.get(l.component, l.group, l.attr, l.key_count, kl);
        if (cancel_.load()) return kCancelled;
        Value v;
        if (!descriptor_value(d, l.attr, v)) return kNoValue;
        if (!fits(l, v) || l.area == 0) return kBufferTooSmall;
        uint32_t offset = 0;
        if (!place(l, v, offset)) return kBufferTooSmall;
        if (!space_.write32(l.value_word, offset)) return kIllFormed;
        return kOk;
    }
    const uint32_t r = l.command == kCmdSet
                           ? routines_.set(l.component, l.group, l.attr, l.key_count, kl, l.new_value)
                           : routines_.reserve(l.component, l.group, l.attr, l.key_count, kl, l.new_value);
    if (r == 0) return kNoValue;
    return cancel_.load() ? kCancelled : kOk;
}

uint32_t CommandProcessor::row_form_a(const CommandLayout& l) {
    Value v;
    bool valid = false;
    if (l.key_hit >= 0) {
        valid = key_value(l, v);
    } else {
        const Descriptor* d =
            routines_.get(l.component, l.group, l.attr, l.routine_keys, l.routine_keys ? l.keys : nullptr);
        valid = descriptor_value(d, l.attr, v);
    }
    if (cancel_.load()) return kCancelled;
    if (!valid) return kRowMissing;
    if (!fits(l, v)) return kBufferTooSmall;
    uint32_t offset = 0, rows = 0;
    if (!place(l, v, offset) || !space_.write32(l.value_word, offset)) return kBufferTooSmall;
    if (!space_.read32(l.count_word, rows) || !space_.write32(l.count_word, rows + 1)) return kIllFormed;
    return kOk;
}

uint32_t CommandProcessor::row_form_b(const CommandLayout& l) {
    const uint32_t invalid = l.command == kCmdRowGet ? kNoValue : kRowMissing;
    const Descriptor* d = nullptr;
    if (l.command == kCmdRowGet)
        d = routines_.get(l.component, l.group, l.attr, 0, nullptr);
    else
        d = routines_.get_next(l.component, l.group, l.attr, l.routine_keys, l.routine_keys ? l.keys : nullptr);
    if (cancel_.load()) return kCancelled;
    Value v;
    if (!descriptor_value(d, l.attr, v)) return invalid;
    if (!fits(l, v)) return kBufferTooSmall;
    uint32_t offset = 0, slot_no = 0;
    if (!place(l, v, offset)) return kBufferTooSmall;
    if (!space_.write32(l.value_word, offset) || !space_.read32(l.count_word, slot_no) ||
        !space_.write32(l.count_word, slot_no + 1))
        return kIllFormed;
    return kOk;
}

}  // namespace monci
