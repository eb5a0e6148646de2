#include "agtsetup/dmi_plan.h"

namespace agtsetup {
namespace {

// Browser configuration below "SOFTWARE\INTEL\DMI Explorer". A row without a
// value name only creates its key. A REG_SZ row is counted with its NUL, or
// is an empty value of no bytes at all (the browser's "Local Machine"
// address and transport).
struct BrowserRow {
    const char* subkey;
    const char* name;
    const char* data;
    Nul nul;
};
constexpr BrowserRow kBrowserRows[] = {
    {"1.11", nullptr, "", Nul::kCounted},
    {"Local Machine", "Address", "", Nul::kNotCounted},
    {"Local Machine", "Rpc Transport", "", Nul::kNotCounted},
    {"Local Machine", "Rpc Type", "local", Nul::kCounted},
    {"Remoting\\DCE\\Local", "Transport", "ncalrpc", Nul::kCounted},
    {"Remoting\\DCE\\Spx", "Transport", "ncacn_spx", Nul::kCounted},
    {"Remoting\\DCE\\Tcpip", "Transport", "ncacn_ip_tcp", Nul::kCounted},
    {"Remoting\\ONC\\Spx", "Transport", "ncacn_spx", Nul::kCounted},
    {"Remoting\\ONC\\Tcpip", "Transport", "ncacn_ip_tcp", Nul::kCounted},
    {"Remoting\\ONC\\Local", "Transport", "ncalrpc", Nul::kCounted},
    {"Remoting\\RAP\\ipx", "Transport", "ipx", Nul::kCounted},
    {"Remoting\\RAP\\Tcpip", "Transport", "tcpip", Nul::kCounted},
    {"Remoting\\RAP\\Local", "Transport", "local", Nul::kCounted},
};

// Service provider configuration below "SOFTWARE\Intel\DMI 2.0 SDK".
enum class SpData { KeyOnly, Text, Transports };
struct SpRow {
    const char* subkey;
    const char* name;
    SpData kind;
    const char* text;
};
constexpr const char* kSpKey = "SOFTWARE\\Intel\\DMI 2.0 SDK";
constexpr const char* kSpDce = "Current Version\\Service Provider\\Remoting\\DCE RPC";
constexpr const char* kClLocal = "Current Version\\Client\\Remoting\\Local";
constexpr const char* kClDce = "Current Version\\Client\\Remoting\\DCE RPC";
constexpr const char* kClRap = "Current Version\\Client\\Remoting\\DMI RAP";
constexpr SpRow kSpRows[] = {
    {"1.10", nullptr, SpData::KeyOnly, ""},
    {kSpDce, "Type", SpData::Text, "dce"},
    {kSpDce, "Module", SpData::Text, "WSDMIDCE.DLL"},
    {kSpDce, "Transports", SpData::Transports, nullptr},
    {kClLocal, "Type", SpData::Text, "local"},
    {kClLocal, "Module", SpData::Text, "WDMI2API.DLL"},
    {kClDce, "Type", SpData::Text, "dce"},
    {kClDce, "Module", SpData::Text, "WCDMIDCE.DLL"},
    {kClDce, "Transports", SpData::Transports, nullptr},
    {kClRap, "Type", SpData::Text, "rap"},
    {kClRap, "Module", SpData::Text, "WCRAP.DLL"},
};

constexpr const char* kEventLogKey =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\win32slService";

// Two texts as one.
std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

// One row of a plan: a key created only when the row has no value name.
void Put(ActionList& plan, std::string key, const char* name, RegData data) {
    plan.push_back(name ? WriteValue(std::move(key), name, std::move(data)) : CreateKey(std::move(key)));
}

}  // namespace

std::string DmiTransportList() {
    // "ncalrpc,ncacn_ip_tcp,ncacn_spx,," with every "," made a NUL: three
    // NUL-terminated strings and the empty one that ends the list.
    std::string list = "ncalrpc,ncacn_ip_tcp,ncacn_spx,,";
    for (char& c : list)
        if (c == ',') c = '\0';
    return list;
}

std::string QuoteIfBlank(std::string_view path) {
    if (path.find(' ') == std::string_view::npos || path.empty() || path.front() == '"')
        return std::string(path);
    return "\"" + std::string(path) + "\"";
}

std::string DmiServiceLayerFile(std::string_view root) { return Join(root, "\\bin\\win32sl.exe"); }

DmiSpPlan DmiSpPlanFor(std::string_view root, std::string_view alerterFolder,
                       std::string_view serviceLayerShort, OsFamily platform) {
    DmiSpPlan plan;
    ActionList& reg = plan.registry;

    // A key-only row has no value name.
    for (const BrowserRow& row : kBrowserRows)
        Put(reg, Join(keys::kDmiExplorer, "\\") + row.subkey, row.name,
            TextData(row.data, row.nul));
    for (const SpRow& row : kSpRows)
        Put(reg, Join(kSpKey, "\\") + row.subkey, row.name,
            row.kind == SpData::Transports ? TextData(DmiTransportList(), Nul::kNotCounted, kRegMultiSz)
                                           : TextData(row.text, Nul::kCounted));
    reg.push_back(RegDword(kEventLogKey, "TypesSupported", 7));
    reg.push_back(RegSzLen(kEventLogKey, "EventMessageFile", Join(root, "\\bin\\NTEvent.DLL")));

    std::string appKey = Join(keys::kAppPaths, "\\Win32sl.exe");
    reg.push_back(RegSzLen(appKey, "Path", Join(root, "\\bin")));
    reg.push_back(RegSzLen(appKey, "", Join(root, "\\bin\\Win32sl.exe")));

    if (platform == OsFamily::kWin9x) {
        plan.runServices.push_back(
            RegSzLen(keys::kRunServices, "Win32SL", QuoteIfBlank(serviceLayerShort) + " -i -p -r"));
        plan.runServices.push_back(
            RegSzLen(keys::kRunServices, "HVXDMI", QuoteIfBlank(Join(alerterFolder, "\\HVXDMI.EXE"))));
    } else if (platform == OsFamily::kNt) {
        constexpr uint32_t kAutoStart = 2;        // SERVICE_AUTO_START
        constexpr uint32_t kOwnInteractive = 0x110;  // SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS
        plan.services.push_back(DmiService{"WIN32SL", "Win32Sl",
                                           QuoteIfBlank(Join(root, "\\bin\\Win32sl.exe")), "RPCSS",
                                           kAutoStart, kOwnInteractive});
        plan.services.push_back(DmiService{"hvxdmi", "hvxdmi",
                                           QuoteIfBlank(Join(alerterFolder, "\\hvxdmi.exe")),
                                           "Win32Sl", kAutoStart, kOwnInteractive});
    }
    return plan;
}

std::string DmiPathAppend(std::string_view path, std::string_view root) {
    std::string out(path);
    out += ";";
    out += root;
    out += "\\bin";
    return out;
}

ActionList DmiBrowserPlan(std::string_view browserRoot) {
    ActionList plan;
    std::string key = Join(keys::kAppPaths, "\\iDmi.exe");
    plan.push_back(RegSzLen(key, "Path", Join(browserRoot, "\\idmiex")));
    plan.push_back(RegSzLen(key, "", Join(browserRoot, "\\idmiex\\iDmiEx.exe")));
    return plan;
}

}  // namespace agtsetup
