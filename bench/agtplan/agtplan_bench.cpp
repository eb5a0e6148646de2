// The removal planner at growing machine sizes: the alert subkey step
// (one tree delete per subkey of HKLM\SOFTWARE\Halvex\HVXALERT) planned on
// a machine in memory with 655, 6,553 and 65,536 subkeys, against a bare
// floor that walks the same keys through the same view and builds the same
// actions without the planner. A planner that compares each action with
// every kept one grows with the square of the subkeys; the ratio shows it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../lib/seconds.h"
#include "agtsetup/removal_plan.h"

namespace {

using agtsetup::Action;
using agtsetup::RegRoot;

const std::string kAlert = "SOFTWARE\\Halvex\\HVXALERT";

// Only the alert key and its subkeys exist (sorted, for a binary search).
class AlertMachine final : public agtsetup::MachineView {
public:
    explicit AlertMachine(size_t subkeys) {
        for (size_t i = 0; i < subkeys; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Trap%05zu", i);
            names_.emplace_back(name);
            full_.push_back(kAlert + "\\" + name);
        }
        std::sort(full_.begin(), full_.end());
    }
    agtsetup::OsFamily Family() const override { return agtsetup::OsFamily::kWin9x; }
    uint32_t MajorVersion() const override { return 4; }
    uint32_t BuildNumber() const override { return 1998; }
    bool Silent() const override { return false; }
    std::string WindowsDir() const override { return "C:\\WINDOWS"; }
    std::string SystemDir() const override { return "C:\\WINDOWS\\SYSTEM"; }
    std::vector<std::string> ProtectedFolders() const override { return {}; }
    bool KeyExists(RegRoot, const std::string& key) const override {
        return key == kAlert || std::binary_search(full_.begin(), full_.end(), key);
    }
    std::vector<std::string> Subkeys(RegRoot, const std::string& key) const override {
        return key == kAlert ? names_ : std::vector<std::string>();
    }
    std::vector<std::string> ValueNames(RegRoot, const std::string&) const override { return {}; }
    std::optional<agtsetup::RegData> Value(RegRoot, const std::string&, const std::string&) const override {
        return std::nullopt;
    }
    agtsetup::PathKind Path(const std::string&) const override { return agtsetup::PathKind::kNone; }
    std::string ShortPath(const std::string& path) const override { return path; }
    std::string Expand(const std::string& text) const override { return text; }
    bool ServiceExists(const std::string&) const override { return false; }
    bool ServiceRunning(const std::string&) const override { return false; }
    bool ProcessRunning(const std::string&) const override { return false; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> full_;
};

// The floor: what the step must do whatever its planner, one tree delete
// per subkey that is there.
agtsetup::RemovalPlan BareWalk(const agtsetup::MachineView& m) {
    agtsetup::RemovalPlan out;
    for (const std::string& sub : m.Subkeys(RegRoot::kLocalMachine, kAlert)) {
        std::string key = kAlert + "\\" + sub;
        if (!m.KeyExists(RegRoot::kLocalMachine, key)) continue;
        Action a;
        a.kind = Action::Kind::kDeleteTree;
        a.key = std::move(key);
        out.push_back(std::move(a));
    }
    return out;
}


}  // namespace

int main() {
    struct Size { const char* scale; size_t subkeys; int runs; } sizes[] = {
        {"1x", 655, 400}, {"10x", 6553, 40}, {"100x", 65536, 4},
    };
    std::printf("%-6s %8s %12s %12s %8s\n", "scale", "subkeys", "planner ms", "floor ms", "ratio");
    for (const Size& s : sizes) {
        AlertMachine m(s.subkeys);
        size_t planned = agtsetup::PlanStep(agtsetup::Step::kRemoveAlertSubkeys, m).size();
        size_t floor = BareWalk(m).size();
        if (planned != s.subkeys || floor != s.subkeys) {
            std::printf("%s: planned %zu and walked %zu of %zu subkeys\n", s.scale, planned, floor, s.subkeys);
            return 1;
        }
        double plan = bench::SecondsPerRun(s.runs, [&] { return agtsetup::PlanStep(agtsetup::Step::kRemoveAlertSubkeys, m).size(); });
        double bare = bench::SecondsPerRun(s.runs, [&] { return BareWalk(m).size(); });
        std::printf("%-6s %8zu %12.3f %12.3f %8.2f\n", s.scale, s.subkeys, plan * 1e3, bare * 1e3, plan / bare);
        std::printf("RESULT agtplan_alert_subkeys_%s %.2f planning %zu alert subkeys (%.1f ms) / bare walk of the same keys\n",
                    s.scale, plan / bare, s.subkeys, plan * 1e3);
    }
    return 0;
}
