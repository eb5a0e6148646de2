#include "monci/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace monci {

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
    return source_.get(group, attr, first_key(keys, list));
}

const Descriptor* SourceRoutines::get_next(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                                           const KeyDescriptor* list) {
    return source_.get_next(group, attr, first_key(keys, list));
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
    uint32_t command = 0, handle = 0;
    if (block == 0 || !space_.read32(block + blk::kCommand, command) ||
        !space_.read32(block + blk::kHandle, handle))
        return kBadCommand;  // nothing to answer to

    block_ = block;
    area_ = callback_ = buffer_ = buffer_length_ = component_ = 0;
    space_.read32(block + blk::kRequestArea, area_);
    space_.read32(block + blk::kCallback, callback_);
    space_.read32(block + blk::kBuffer, buffer_);
    space_.read32(block + blk::kBufferLength, buffer_length_);
    space_.read32(block + blk::kComponent, component_);
    key_count_ = 0;
    cancel_.store(false);

    const uint32_t status = dispatch(command);

    // The confirm record is written for every command, a cancelled one
    // included, so the callback never sees the record of an earlier command.
    confirm_ = ConfirmRecord{kConfirmSignature, block, status};
    ++processed_;

    char line[48];
    std::snprintf(line, sizeof line, "callback for cmd# %d\n", static_cast<int>(handle));
    space_.trace(line);
    if (callback_) space_.respond(callback_, &confirm_);
    space_.trace("callback done\n");
    return status;
}

uint32_t CommandProcessor::dispatch(uint32_t command) {
    switch (command) {
    case kCmdGet:
    case kCmdSet:
    case kCmdRelease:
    case kCmdReserve:
        return attribute_command(command);
    case kCmdRowFirst:
        return row_form_a();
    case kCmdRowGet:
    case kCmdRowNext: {
        uint32_t block_keys = 0, have = 0;
        if (area_ == 0 || !space_.read32(block_ + blk::kKeyCount, block_keys) ||
            !space_.read32(area_ + area::kDescriptorCount, have))
            return command == kCmdRowGet ? kNoValue : kRowMissing;
        return block_keys > have ? row_form_b(command) : row_form_a();
    }
    default:
        return kBadCommand;
    }
}

uint32_t CommandProcessor::build_keys(uint32_t list, uint32_t base, uint32_t count) {
    key_count_ = 0;
    if (count == 0 || count > kMaxKeys) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = list + i * kKeyEntrySize;
        uint32_t id = 0, type = 0, off = 0;
        if (!space_.read32(at, id) || !space_.read32(at + 4, type) || !space_.read32(at + 8, off))
            return 0;
        keys_[i] = KeyDescriptor{id, type, base + off};
    }
    key_count_ = count;
    return key_count_;
}

bool CommandProcessor::descriptor_value(const Descriptor* d, uint32_t attr, Value& v) {
    if (!d || d->id != attr || !d->value) return false;
    v = Value{d->value, 0, value_size(d->type, d->value)};
    return v.size != 0;
}

bool CommandProcessor::key_value(const KeyDescriptor& k, Value& v) {
    if (k.value == 0) return false;
    uint64_t size = 0;
    if (k.type == 7 || k.type == 8) {
        uint32_t n = 0;  // counted string: the length word is in the provider's memory
        if (!space_.read32(k.value, n)) return false;
        size = uint64_t{n} + 4;
    } else {
        size = value_size(k.type, nullptr);
    }
    v = Value{nullptr, k.value, size};
    return v.size != 0;
}

// The value must leave the 16 bytes at the start of the data buffer alone.
bool CommandProcessor::fits(const Value& v) {
    return buffer_ != 0 && int64_t{buffer_length_} - static_cast<int64_t>(v.size) - 16 >= 0;
}

// Copies the value to the end of the data buffer; offset: its place from
// the request area start.
bool CommandProcessor::place(const Value& v, uint32_t& offset) {
    const uint32_t size = static_cast<uint32_t>(v.size);
    const uint32_t dst = buffer_ + buffer_length_ - size;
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
    offset = dst - area_;
    return true;
}

uint32_t CommandProcessor::attribute_command(uint32_t command) {
    uint32_t entry_off = 0, group = 0, count = 0, list = 0, attr = 0, value = 0;
    if (!space_.read32(block_ + blk::kRequestEntry, entry_off)) return kNoValue;
    const uint32_t entry = block_ + entry_off;
    if (!space_.read32(entry + req::kGroup, group) || !space_.read32(entry + req::kKeyCount, count) ||
        !space_.read32(entry + req::kKeyList, list) || !space_.read32(entry + req::kAttribute, attr))
        return kNoValue;
    const uint32_t keys = build_keys(block_ + list, block_, count);
    const KeyDescriptor* kl = keys ? keys_ : nullptr;

    if (command == kCmdGet) {
        const Descriptor* d = routines_.get(component_, group, attr, keys, kl);
        if (cancel_.load()) return kCancelled;
        Value v;
        if (!descriptor_value(d, attr, v)) return kNoValue;
        if (!fits(v) || area_ == 0) return kBufferTooSmall;
        uint32_t index = 0, offset = 0;
        space_.read32(block_ + blk::kIndex, index);
        if (!place(v, offset) ||
            !space_.write32(area_ + area::kEntryStride * index + area::kEntryOffset, offset))
            return kBufferTooSmall;
        return kOk;
    }

    space_.read32(entry + req::kNewValue, value);
    const uint32_t r = command == kCmdSet
                           ? routines_.set(component_, group, attr, keys, kl, block_ + value)
                           : routines_.reserve(component_, group, attr, keys, kl, block_ + value);
    if (r == 0) return kNoValue;
    return cancel_.load() ? kCancelled : kOk;
}

uint32_t CommandProcessor::row_form_a() {
    if (area_ == 0) return kRowMissing;
    if (buffer_ == 0 || buffer_length_ < rowbuf::kHeader) return kBufferTooSmall;
    uint32_t group = 0, attr = 0, have = 0, list = 0, block_keys = 0;
    if (!space_.read32(buffer_ + rowbuf::kGroup, group) ||
        !space_.read32(buffer_ + rowbuf::kAttribute, attr) ||
        !space_.read32(area_ + area::kDescriptorCount, have) ||
        !space_.read32(area_ + area::kDescriptorList, list))
        return kRowMissing;
    space_.read32(block_ + blk::kKeyCount, block_keys);
    const uint32_t keys = build_keys(area_ + list, area_, have);

    Value v;
    bool valid = false;
    const KeyDescriptor* key = nullptr;
    for (uint32_t i = 0; i < keys; ++i)
        if (keys_[i].id == attr) { key = &keys_[i]; break; }
    if (key) {
        valid = key_value(*key, v);
    } else {
        // Never more keys than descriptors were built.
        const uint32_t n = std::min(block_keys, keys);
        const Descriptor* d = routines_.get(component_, group, attr, n, n ? keys_ : nullptr);
        valid = descriptor_value(d, attr, v);
    }
    if (cancel_.load()) return kCancelled;
    if (!valid) return kRowMissing;
    if (!fits(v)) return kBufferTooSmall;
    uint32_t offset = 0, rows = 0;
    if (!place(v, offset) || !space_.write32(buffer_ + rowbuf::kValueOffset, offset))
        return kBufferTooSmall;
    space_.read32(area_ + area::kRowCount, rows);
    space_.write32(area_ + area::kRowCount, rows + 1);
    return kOk;
}

uint32_t CommandProcessor::row_form_b(uint32_t command) {
    const uint32_t invalid = command == kCmdRowGet ? kNoValue : kRowMissing;
    uint32_t slot_no = 0, list = 0, attr = 0, group = 0;
    if (!space_.read32(area_ + area::kDescriptorCount, slot_no) ||
        !space_.read32(area_ + area::kDescriptorList, list))
        return invalid;
    const uint32_t slot = area_ + list + slot_no * kKeyEntrySize;
    if (!space_.read32(slot, attr) || !space_.read32(block_ + blk::kGroup, group)) return invalid;

    const Descriptor* d = nullptr;
    if (command == kCmdRowGet) {
        d = routines_.get(component_, group, attr, 0, nullptr);
    } else {
        uint32_t count = 0, keylist = 0;
        space_.read32(block_ + blk::kKeyCount, count);
        space_.read32(block_ + blk::kKeyList, keylist);
        const uint32_t keys = build_keys(block_ + keylist, block_, count);
        d = routines_.get_next(component_, group, attr, keys, keys ? keys_ : nullptr);
    }
    if (cancel_.load()) return kCancelled;
    Value v;
    if (!descriptor_value(d, attr, v)) return invalid;
    if (!fits(v)) return kBufferTooSmall;
    uint32_t offset = 0;
    if (!place(v, offset) || !space_.write32(slot + 8, offset)) return kBufferTooSmall;
    space_.write32(area_ + area::kDescriptorCount, slot_no + 1);
    return kOk;
}

}  // namespace monci
