#include "collect/access.h"

#include <algorithm>

#include "hvx/agentpaths.h"

namespace collect {

RecordTable PackRecords(const std::vector<std::vector<uint8_t>>& values) {
    RecordTable t;
    size_t size = 0;
    for (const auto& v : values) size = std::max(size, v.size());
    t.size = static_cast<uint32_t>(size);
    t.count = static_cast<uint32_t>(values.size());
    t.bytes.assign(size * values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i)
        std::copy(values[i].begin(), values[i].end(), t.bytes.begin() + i * size);
    return t;
}

int QueryAgentTable(Run& run, int index, RecordTable& out) {
    if (!run.agents) return kStatusNotFound;
    std::vector<std::vector<uint8_t>> values;
    int status = run.agents->ReadValues(hvx::agent::DataItemPath(index, run.legacy_paths), values);
    if (status != kStatusOk) return status;
    out = PackRecords(values);
    return kStatusOk;
}

}  // namespace collect
