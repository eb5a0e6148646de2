// Processing of one DMI 2.0 management command block: dispatch by command
// code, the attribute request, the row reads, the confirm record and the
// response callback.
//
// A command block lives in the service provider's memory and holds 32-bit
// pointers to more of it (request area, data buffer, callback). All access
// to that memory goes through an AddressSpace, so the same processing runs
// on the 32-bit target (addresses are pointers) and in host tests (addresses
// index a simulated arena).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <optional>

#include "monci/attributes.h"

namespace monci {

// DMI status codes.
enum Status : uint32_t {
    kOk = 0,
    kNoValue = 0x100,         // get gave no usable value; set command
    kRowMissing = 0x10A,      // row value missing
    kBufferTooSmall = 0x200,  // data buffer too small for the value, or not
                              // there: a value that cannot be placed
    kIllFormed = 0x201,       // the block names memory that is not there
    kBadCommand = 0x202,      // command code outside 0x300..0x306
    kCancelled = 0x20A,       // cancelled during the command
};

enum Command : uint32_t {
    kCmdGet = 0x300,
    kCmdSet = 0x301,
    kCmdRelease = 0x302,
    kCmdReserve = 0x303,
    kCmdRowFirst = 0x304,
    kCmdRowGet = 0x305,
    kCmdRowNext = 0x306,
};

// Fields of the command block that the library reads (byte offsets).
namespace blk {
inline constexpr uint32_t kCommand = 4;
inline constexpr uint32_t kHandle = 16;
inline constexpr uint32_t kRequestArea = 32;  // pointer
inline constexpr uint32_t kIndex = 40;        // current request index (get)
inline constexpr uint32_t kRequestEntry = 48; // offset of the attribute request entry
inline constexpr uint32_t kBufferLength = 52;
inline constexpr uint32_t kBuffer = 56;       // pointer
inline constexpr uint32_t kCallback = 60;     // pointer
inline constexpr uint32_t kComponent = 64;
inline constexpr uint32_t kGroup = 68;
inline constexpr uint32_t kKeyCount = 72;
inline constexpr uint32_t kKeyList = 76;      // offset from the block start
inline constexpr uint32_t kSize = 80;
}  // namespace blk

// Attribute request entry (at block + blk::kRequestEntry).
namespace req {
inline constexpr uint32_t kGroup = 0;
inline constexpr uint32_t kKeyCount = 4;
inline constexpr uint32_t kKeyList = 8;   // offset from the block start
inline constexpr uint32_t kAttribute = 12;
inline constexpr uint32_t kNewValue = 16; // offset from the block start
inline constexpr uint32_t kSize = 20;
}  // namespace req

// Request area (at the block's pointer at blk::kRequestArea).
namespace area {
inline constexpr uint32_t kDescriptorCount = 4;
inline constexpr uint32_t kDescriptorList = 8;  // offset from the area start
inline constexpr uint32_t kRowCount = 12;
inline constexpr uint32_t kEntryStride = 16;    // get: value offset at 16 * index + 12
inline constexpr uint32_t kEntryOffset = 12;
}  // namespace area

// Key list entry and request area descriptor: attribute ID, value type,
// value offset from the list owner's start.
inline constexpr uint32_t kKeyEntrySize = 12;
inline constexpr uint32_t kMaxKeys = 6;

// Row read form A: the request in the data buffer.
namespace rowbuf {
inline constexpr uint32_t kGroup = 0;
inline constexpr uint32_t kAttribute = 4;
inline constexpr uint32_t kValueOffset = 12;
inline constexpr uint32_t kHeader = 16;
}  // namespace rowbuf

inline constexpr uint32_t kConfirmSignature = 0x444D4931;  // "1IMD"

// The confirm record handed to the response callback. On the 32-bit target
// the block field is the block pointer.
struct ConfirmRecord {
    uint32_t signature;
    uint32_t block;
    uint32_t status;
};

// A key descriptor of the CI context: value as an absolute address.
struct KeyDescriptor {
    uint32_t id;
    uint32_t type;
    uint32_t value;
};

// base + offset when [base + offset, + size) lies inside the 32-bit address
// space, computed in 64 bits so that nothing wraps; nullopt otherwise.
std::optional<uint32_t> Locate(uint32_t base, uint64_t offset, uint64_t size);

class AddressSpace {
public:
    virtual ~AddressSpace() = default;
    // False when [addr, addr + n) is not accessible.
    virtual bool Read(uint32_t addr, void* out, size_t n) = 0;
    virtual bool Write(uint32_t addr, const void* in, size_t n) = 0;
    // Whether [addr, addr + n) can be read, or read and written, as far as
    // the platform can tell; a range past the end of the address space
    // cannot.
    virtual bool Readable(uint32_t addr, uint64_t n) = 0;
    virtual bool Writable(uint32_t addr, uint64_t n) = 0;
    // Whether fn can be called as the response callback, as far as the
    // platform can tell.
    virtual bool Callable(uint32_t fn) = 0;
    // The provider's memory may have changed since it was last checked
    // (a new command, a new call): what is known of it is forgotten.
    virtual void Fresh() {}
    // Calls the response callback at fn with the confirm record.
    virtual void Respond(uint32_t fn, ConfirmRecord* confirm) = 0;
    // One trace line (with its line feed).
    virtual void Trace(const char* line) = 0;

    bool Read32(uint32_t addr, uint32_t& v);
    bool Write32(uint32_t addr, uint32_t v);
};

// The CI context's table of attribute routines.
class Routines {
public:
    virtual ~Routines() = default;
    virtual const Descriptor* Get(uint32_t comp, uint32_t group, uint32_t attr, uint32_t keys,
                                  const KeyDescriptor* list) = 0;
    virtual const Descriptor* GetNext(uint32_t comp, uint32_t group, uint32_t attr, uint32_t keys,
                                       const KeyDescriptor* list) = 0;
    virtual uint32_t Set(uint32_t comp, uint32_t group, uint32_t attr, uint32_t keys,
                         const KeyDescriptor* list, uint32_t value) = 0;
    // One routine serves reserve and release.
    virtual uint32_t Reserve(uint32_t comp, uint32_t group, uint32_t attr, uint32_t keys,
                             const KeyDescriptor* list, uint32_t value) = 0;
};

// The routines of this library over an attribute source: key values are
// read from the provider's memory; the answers are copies of this object's
// own, valid until its next call.
class SourceRoutines : public Routines {
public:
    SourceRoutines(Attributes& source, AddressSpace& space) : source_(source), space_(space) {}
    const Descriptor* Get(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                          const KeyDescriptor* list) override;
    const Descriptor* GetNext(uint32_t, uint32_t group, uint32_t attr, uint32_t keys,
                               const KeyDescriptor* list) override;
    uint32_t Set(uint32_t, uint32_t, uint32_t, uint32_t, const KeyDescriptor*, uint32_t) override { return 0; }
    uint32_t Reserve(uint32_t, uint32_t, uint32_t, uint32_t, const KeyDescriptor*, uint32_t) override { return 1; }

private:
    std::optional<uint32_t> FirstKey(uint32_t keys, const KeyDescriptor* list);
    Attributes& source_;
    AddressSpace& space_;
    Answer get_answer_;
    Answer next_answer_;
};

// Every place in the provider's memory that a command block names, found
// and checked before the command acts.
struct CommandLayout;

class CommandProcessor {
public:
    CommandProcessor(AddressSpace& space, Routines& routines) : space_(space), routines_(routines) {}

    // Processes the block at addr and returns its status. One command at a
    // time, the response callback included: the caller serialises (the
    // Win32 side runs every command under its command lock).
    uint32_t Process(uint32_t block);
    // Marks the command in progress as cancelled.
    void Cancel() { cancel_.store(true); }

    const ConfirmRecord& confirm() const { return confirm_; }

private:
    struct Value;
    uint32_t AttributeCommand(const CommandLayout& l);
    uint32_t RowFormA(const CommandLayout& l);
    uint32_t RowFormB(const CommandLayout& l);
    bool DescriptorValue(const Descriptor* d, uint32_t attr, Value& v);
    bool KeyValue(const CommandLayout& l, Value& v);
    bool Fits(const CommandLayout& l, const Value& v);
    bool Place(const CommandLayout& l, const Value& v, uint32_t& offset);

    AddressSpace& space_;
    Routines& routines_;
    std::atomic<bool> cancel_{false};
    ConfirmRecord confirm_{};
};

// The check of a block before it is queued: kOk when every pointer,
// offset, length and index of the block names memory that is there (as
// far as space can tell), otherwise the status the command would end
// with. 0x202 for no block. Reads the provider's memory, writes nothing.
uint32_t Admit(AddressSpace& space, uint32_t block);

}  // namespace monci
