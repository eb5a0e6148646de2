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
    std::string once = agtsetup::RewriteAutoexec(text);
    Check(once.size() <= text.size());
    Check(agtsetup::RewriteAutoexec(once) == once);

    size_t nl = text.find('\n');
    std::string_view a = text.substr(0, nl == std::string_view::npos ? text.size() : nl);
    std::string_view rest = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    size_t nl2 = rest.find('\n');
    std::string_view b = rest.substr(0, nl2 == std::string_view::npos ? rest.size() : nl2);

    const std::vector<std::string> guarded = {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\Program Files",
                                              std::string(b)};
    if (!agtsetup::IsRefusedFolder(a, guarded)) {
        Check(agtsetup::IsAbsoluteFolderPath(a));
        Check(!agtsetup::IsDriveRoot(a));
        for (const std::string& g : guarded)
            if (!g.empty()) Check(!agtsetup::IsSameOrAncestor(a, g));
    }
    // The canonical form is its own canonical form and never longer; what
    // the guard lets through is, in either form, no protected folder nor
    // above one; a plain name joined to a folder lies inside it.
    std::string canonical = agtsetup::CanonicalPath(a);
    if (!canonical.empty()) {
        Check(agtsetup::CanonicalPath(canonical) == canonical);
        Check(canonical.size() <= a.size());
    }
    if (!agtsetup::IsRefusedFolder(a, guarded, b))
        for (const std::string& g : guarded)
            if (!g.empty()) Check(!agtsetup::IsSameOrAncestor(a, g) && !agtsetup::IsSameOrAncestor(b, g));
    if (agtsetup::LiesInside(a, b)) Check(agtsetup::IsSameOrAncestor(b, a) && !agtsetup::IsSameOrAncestor(a, b));
    if (agtsetup::IsPlainName(a) && !agtsetup::CanonicalPath(b).empty())
        Check(agtsetup::LiesInside(std::string(b) + "\\" + std::string(a), b));
    for (const std::string& folder : agtsetup::SvaFolderWalk(a, b)) {
        Check(agtsetup::IsSameOrAncestor(b, folder));
        Check(!agtsetup::IsSameOrAncestor(folder, b));
    }
    std::string root = agtsetup::DmiRootFromAppPath(a);
    Check(root.size() < a.size() || root.empty());
    (void)agtsetup::ImageFolder(a);
    (void)agtsetup::ScriptFileAfterSwitch(a);
    (void)agtsetup::ProcessNameMatches(a, b);
    if (agtsetup::IsPlainGroupName(a)) Check(agtsetup::IsPlainName(a));
    Check(hvx::ToLower(a).size() == a.size());

    // The same rules in code page 932: what the guard lets through is no
    // protected folder nor above one; a plain name stays inside its folder;
    // the SVA walk stays below its bound; cut paths only get shorter.
    const hvx::mb::LeadByte sjis = hvx::mb::ShiftJisLead;
    if (!agtsetup::IsRefusedFolder(a, guarded, b, sjis))
        for (const std::string& g : guarded)
            if (!g.empty()) Check(!agtsetup::IsSameOrAncestor(a, g, sjis) && !agtsetup::IsSameOrAncestor(b, g, sjis));
    if (agtsetup::IsPlainName(a, sjis) && !agtsetup::CanonicalPath(b, sjis).empty())
        Check(agtsetup::LiesInside(std::string(b) + "\\" + std::string(a), b, sjis));
    for (const std::string& folder : agtsetup::SvaFolderWalk(a, b, sjis)) Check(!agtsetup::IsSameOrAncestor(folder, b, sjis));
    Check(agtsetup::CanonicalPath(a, sjis).size() <= a.size());
    Check(agtsetup::NormalizeFolder(a, sjis).size() <= a.size());
    Check(agtsetup::CutAtLastBackslash(a, sjis).size() < a.size() || a.empty());
    root = agtsetup::DmiRootFromAppPath(a, sjis);
    Check(root.size() < a.size() || root.empty());
    if (agtsetup::IsPlainGroupName(a, sjis)) Check(agtsetup::IsPlainName(a, sjis));

    std::string list(a);
    size_t before = list.size();
    agtsetup::RemoveListEntries(list, b.size() % (list.size() + 1), b);
    Check(list.size() <= before);
    return 0;
}
