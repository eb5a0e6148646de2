#include "agtsetup/restart_name.h"

#include <cstdint>

#include "agtsetup/paths.h"

namespace agtsetup {

std::string RestartTempName(std::string_view path, unsigned attempt, hvx::mb::LeadByte lead) {
    std::string name = CutAtLastBackslash(path, lead);
    if (name.empty()) return name;
    uint32_t hash = 2166136261u;
    for (unsigned char c : path) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        hash = (hash ^ c) * 16777619u;
    }
    const unsigned number = ((hash ^ (hash >> 16)) + attempt) % 0xFFFF + 1;
    if (name.back() != '\\') name += '\\';
    name += "~De";
    for (int shift = 12; shift >= 0; shift -= 4) name += "0123456789ABCDEF"[(number >> shift) & 0xF];
    name += ".TMP";
    return name;
}

}  // namespace agtsetup
