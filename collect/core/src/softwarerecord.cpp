#include "collect/softwarerecord.h"

#include <string_view>

#include "hvx/text.h"

namespace collect {

namespace {

constexpr std::string_view kAgentName = "HVXMGMT.EXE";
constexpr std::string_view kLastEarlyVersion = "3.40";

}  // namespace

bool IsEarlyAgentRecord(hvx::ByteView rec) {
    if (rec.u8(software::kType) != software::kReportedType) return false;
    std::string_view name = rec.text_view(software::kName, software::kNameMax);
    std::string_view version = rec.text_view(software::kVersion);
    return hvx::StartsWithNoCase(name, kAgentName) &&
           hvx::CompareNoCase(version, kLastEarlyVersion, kLastEarlyVersion.size()) <= 0;
}

bool EarlyAgents(const RecordTable& versions) {
    for (uint32_t i = 0; i < versions.count; ++i)
        if (IsEarlyAgentRecord(versions.Record(i))) return true;
    return false;
}

}  // namespace collect
