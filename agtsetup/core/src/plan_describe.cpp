// Actions as one line of text each, for the tests and for diagnosing a
// plan. In a file of its own: a binary that never describes a plan carries
// none of these texts.
#include <string>

#include "agtsetup/plan.h"

namespace agtsetup {

std::string Describe(const Action& a) {
    auto key = [&a] { return std::string(a.root == RegRoot::kUsers ? "HKU\\" : "HKLM\\") + a.key; };
    switch (a.kind) {
    case Action::Kind::kStopService: return "stop-service " + a.name;
    case Action::Kind::kDeleteService: return "delete-service " + a.name;
    case Action::Kind::kKillProcess: return "kill " + a.name;
    case Action::Kind::kRunProgram: return "run " + a.text;
    case Action::Kind::kSignalEvent: return "signal " + a.name;
    case Action::Kind::kStopRightsWatch: return "stop-rights-watch";
    case Action::Kind::kSleep: return "sleep " + std::to_string(a.ms);
    case Action::Kind::kDeleteTree: return "delete-tree " + key();
    case Action::Kind::kDeleteKey: return "delete-key " + key();
    case Action::Kind::kDeleteValue: return "delete-value " + key() + " : " + a.name;
    case Action::Kind::kWriteValue: {
        std::string out = std::string(a.create ? "create-write " : "write ") + key() + " : " + a.name +
                          " type " + std::to_string(a.data.type) + " =";
        static const char kHex[] = "0123456789abcdef";
        for (unsigned char c : a.data.bytes) {
            out += ' ';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        return out;
    }
    case Action::Kind::kDeleteFile: return "delete-file " + (a.name.empty() ? a.path : a.path + " : " + a.name);
    case Action::Kind::kDeleteFolder: return "delete-folder " + a.path;
    case Action::Kind::kRestoreAutoexec: return "restore-autoexec " + a.path + " " + a.text;
    case Action::Kind::kCreateKey: return "create-key " + key();
    }
    return "?";
}

}  // namespace agtsetup
