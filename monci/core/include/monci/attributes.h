// The monitor's attribute groups and the attribute access routines behind
// CiGetAttribute1x and CiGetNextAttribute1x.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "monci/modes.h"
#include "monci/record.h"

namespace monci {

// DMI attribute value types used on this interface.
enum ValueType : uint32_t {
    kTypeNone = 0,     // no such attribute: no value
    kTypeInteger = 5,  // 32-bit integer
    kTypeString = 8,   // counted string: 32-bit length, then the characters
};

// Attribute value descriptor as handed to the service provider: attribute
// ID, value type, pointer to the value. On the 32-bit target this is the
// 12-byte record of the exported contract.
struct Descriptor {
    uint32_t id;
    uint32_t type;
    const uint8_t* value;
};

// Size of a value of a given type as laid out in memory (types 7 and 8 are
// counted strings: the length word plus the characters). 0 for types
// without a value. The string length is read from the value itself.
uint64_t ValueSize(uint32_t type, const uint8_t* value);

namespace group {
inline constexpr uint32_t kComponentId = 1;
inline constexpr uint32_t kVideoModes = 3;
inline constexpr uint32_t kEventGeneration = 109;
inline constexpr uint32_t kEventState = 126;
}  // namespace group

// The first two words of the DmiEvent settings value.
struct EventSettings {
    uint32_t word0;
    uint32_t word1;
};

// Everything the attribute source asks of the machine.
class Machine : public DriverModes {
public:
    // HVXHCI request 20, key 0, offset 0, length 480 into buf; the
    // library's result (0 on success).
    virtual int FetchMonitorRecord(uint8_t* buf, size_t len) = 0;
    // Value "6" of the DmiEvent service key; nullopt when it cannot be read.
    virtual std::optional<EventSettings> ReadEventSettings() = 0;
};

// A copy of an answer of the attribute routines in the caller's own
// storage: the descriptor points at the copied value.
struct Answer {
    static constexpr size_t kValueMax = 4 + 255 + 1;  // length word, text, NUL
    Descriptor d{};
    alignas(4) std::array<uint8_t, kValueMax> value{};
};

// What the command processing and the query interface ask: a lookup whose
// answer is copied into the caller's storage before anyone else looks up
// (null when there is no answer).
class Attributes {
public:
    virtual ~Attributes() = default;
    virtual const Descriptor* Lookup(uint32_t group, uint32_t attr, std::optional<uint32_t> key,
                                     Answer& into) = 0;
    virtual const Descriptor* LookupNext(uint32_t group, uint32_t attr, std::optional<uint32_t> key,
                                          Answer& into) = 0;
};

// A mutual exclusion the platform provides.
class Lock {
public:
    virtual ~Lock() = default;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

class AttributeSource : public Attributes {
public:
    explicit AttributeSource(Machine& machine) : machine_(machine) {}
    AttributeSource(const AttributeSource&) = delete;
    AttributeSource& operator=(const AttributeSource&) = delete;

    // key: the first key value, when the request carries keys. The answer
    // is made in the caller's storage. Several threads may look up at once
    // once the mode table is there (see ShareModes): nothing else of this
    // object changes.
    const Descriptor* Lookup(uint32_t group, uint32_t attr, std::optional<uint32_t> key, Answer& into) override;
    const Descriptor* LookupNext(uint32_t group, uint32_t attr, std::optional<uint32_t> key,
                                  Answer& into) override;

    // Rows of a group: the supported modes for the video mode group, 1 for
    // every other group.
    uint32_t RowCount(uint32_t group);
    const ModeTable& Modes();
    // Builds the mode table unless it is there, asking the machine without
    // the lock and publishing the table under it.
    void ShareModes(Lock& lock);

private:
    // The longest text: length word, up to kTextMax characters, NUL.
    static constexpr size_t kTextMax = 255;
    static_assert(4 + kTextMax + 1 == Answer::kValueMax);

    static void SetInteger(Answer& into, uint32_t n);
    static void SetString(Answer& into, std::string_view s);
    void Fill(Answer& into, uint32_t group, uint32_t attr, uint32_t row);
    void BuildModes(ModeTable& table, uint32_t& rows);

    Machine& machine_;
    std::atomic<bool> built_{false};
    ModeTable table_{};
    uint32_t mode_rows_ = 0;
};

// One attribute source for every thread of the process (the command window
// thread and the provider's threads calling the query interface and the
// attribute routines directly): each answer is made in the caller's own
// storage, and the lock is held only to publish the mode table, never
// while the machine is asked (a slow monitor request holds up no lookup of
// another group).
class SharedSource : public Attributes {
public:
    SharedSource(AttributeSource& source, Lock& lock) : source_(source), lock_(lock) {}
    const Descriptor* Lookup(uint32_t group, uint32_t attr, std::optional<uint32_t> key, Answer& into) override;
    const Descriptor* LookupNext(uint32_t group, uint32_t attr, std::optional<uint32_t> key,
                                  Answer& into) override;

private:
    AttributeSource& source_;
    Lock& lock_;
};

}  // namespace monci
