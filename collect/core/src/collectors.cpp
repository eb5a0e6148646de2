#include "collect/collectors.h"

#include "collect/driver.h"

namespace collect {

namespace {

constexpr bool BitsDistinctAndInTheDefaultMask() {
    uint32_t seen = 0;
    for (const CollectorDef& c : kCollectors) {
        // One bit each, none twice, none the SMS bit, all collected by default.
        if (c.bit == 0 || (c.bit & (c.bit - 1)) != 0 || (seen & c.bit) != 0) return false;
        if ((c.bit & kMaskDefault) != c.bit || c.bit == kBitSms) return false;
        seen |= c.bit;
    }
    return true;
}
static_assert(BitsDistinctAndInTheDefaultMask(), "every collector has its own bit of the default mask");

constexpr bool ItemCountsFit() {
    for (const CollectorDef& c : kCollectors)
        if (c.table_count > CollectorDef::kMaxTables) return false;
    return true;
}
static_assert(ItemCountsFit(), "a row lists at most kMaxTables data items");

}  // namespace

const CollectorDef* FindCollector(std::string_view name) {
    for (const CollectorDef& c : kCollectors)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace collect
