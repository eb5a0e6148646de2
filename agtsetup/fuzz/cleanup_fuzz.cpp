// Fuzz target of the clean-up text rules. The input is an AUTOEXEC.BAT
// image; its first two lines also serve as a pair of registry values (a
// folder and its bound, an App Paths value, an uninstall command line), as
// a path and the form the system resolves it to, and as an item name and
// its folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hvx/text.h"
#include "agtsetup/autoexec.h"
#include "agtsetup/paths.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The rewrite keeps every line it does not drop or cut, and a rewritten
    // file is a fixed point.
    std::string once = agt::RewriteAutoexec(text);
    Check(once.size() <= text.size());
    Check(agt::RewriteAutoexec(once) == once);

    size_t nl = text.find('\n');
    std::string_view a = text.substr(0, nl == std::string_view::npos ? text.size() : nl);
    std::string_view rest = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    size_t nl2 = rest.find('\n');
    std::string_view b = rest.substr(0, nl2 == std::string_view::npos ? rest.size() : nl2);

    const std::vector<std::string> guarded = {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\Program Files",
                                              std::string(b)};
    if (!agt::IsRefusedFolder(a, guarded)) {
        Check(agt::IsAbsoluteFolderPath(a));
        Check(!agt::IsDriveRoot(a));
        for (const std::string& g : guarded)
            if (!g.empty()) Check(!agt::IsSameOrAncestor(a, g));
    }
    // The canonical form is its own canonical form and never longer; what
    // the guard lets through is, in either form, no protected folder nor
    // above one; a plain name joined to a folder lies inside it.
    std::string canonical = agt::CanonicalPath(a);
    if (!canonical.empty()) {
        Check(agt::CanonicalPath(canonical) == canonical);
        Check(canonical.size() <= a.size());
    }
    if (!agt::IsRefusedFolder(a, guarded, b))
        for (const std::string& g : guarded)
            if (!g.empty()) Check(!agt::IsSameOrAncestor(a, g) && !agt::IsSameOrAncestor(b, g));
    if (agt::LiesInside(a, b)) Check(agt::IsSameOrAncestor(b, a) && !agt::IsSameOrAncestor(a, b));
    if (agt::IsPlainName(a) && !agt::CanonicalPath(b).empty())
        Check(agt::LiesInside(std::string(b) + "\\" + std::string(a), b));
    for (const std::string& folder : agt::SvaFolderWalk(a, b)) {
        Check(agt::IsSameOrAncestor(b, folder));
        Check(!agt::IsSameOrAncestor(folder, b));
    }
    std::string root = agt::DmiRootFromAppPath(a);
    Check(root.size() < a.size() || root.empty());
    (void)agt::ImageFolder(a);
    (void)agt::ScriptFileAfterSwitch(a);
    (void)agt::ProcessNameMatches(a, b);
    if (agt::IsPlainGroupName(a)) Check(agt::IsPlainName(a));
    Check(hvx::ToLower(a).size() == a.size());

    // The same rules in code page 932: what the guard lets through is no
    // protected folder nor above one; a plain name stays inside its folder;
    // the SVA walk stays below its bound; cut paths only get shorter.
    const hvx::mb::LeadByte sjis = hvx::mb::ShiftJisLead;
    if (!agt::IsRefusedFolder(a, guarded, b, sjis))
        for (const std::string& g : guarded)
            if (!g.empty()) Check(!agt::IsSameOrAncestor(a, g, sjis) && !agt::IsSameOrAncestor(b, g, sjis));
    if (agt::IsPlainName(a, sjis) && !agt::CanonicalPath(b, sjis).empty())
        Check(agt::LiesInside(std::string(b) + "\\" + std::string(a), b, sjis));
    for (const std::string& folder : agt::SvaFolderWalk(a, b, sjis)) Check(!agt::IsSameOrAncestor(folder, b, sjis));
    Check(agt::CanonicalPath(a, sjis).size() <= a.size());
    Check(agt::NormalizeFolder(a, sjis).size() <= a.size());
    Check(agt::CutAtLastBackslash(a, sjis).size() < a.size() || a.empty());
    root = agt::DmiRootFromAppPath(a, sjis);
    Check(root.size() < a.size() || root.empty());
    if (agt::IsPlainGroupName(a, sjis)) Check(agt::IsPlainName(a, sjis));

    std::string list(a);
    size_t before = list.size();
    agt::RemoveListEntries(list, b.size() % (list.size() + 1), b);
    Check(list.size() <= before);
    return 0;
}
