#include "agtsetup/dmi_plan.h"

namespace agt {
namespace {

// How a REG_SZ row is counted: with its NUL, or as an empty value of no
// bytes at all (the browser's "Local Machine" address and transport).
enum class Count { Nul, Zero };

// Browser configuration below "SOFTWARE\INTEL\DMI Explorer". A row without a
// value name only creates its key.
struct BrowserRow {
    const char* subkey;
    const char* name;
    const char* data;
    Count count;
};
constexpr const char* kBrowserKey = "SOFTWARE\\INTEL\\DMI Explorer";
constexpr BrowserRow kBrowserRows[] = {
    {"1.11", nullptr, nullptr, Count::Nul},
    {"Local Machine", "Address", "", Count::Zero},
    {"Local Machine", "Rpc Transport", "", Count::Zero},
    {"Local Machine", "Rpc Type", "local", Count::Nul},
    {"Remoting\\DCE\\Local", "Transport", "ncalrpc", Count::Nul},
    {"Remoting\\DCE\\Spx", "Transport", "ncacn_spx", Count::Nul},
    {"Remoting\\DCE\\Tcpip", "Transport", "ncacn_ip_tcp", Count::Nul},
    {"Remoting\\ONC\\Spx", "Transport", "ncacn_spx", Count::Nul},
    {"Remoting\\ONC\\Tcpip", "Transport", "ncacn_ip_tcp", Count::Nul},
    {"Remoting\\ONC\\Local", "Transport", "ncalrpc", Count::Nul},
    {"Remoting\\RAP\\ipx", "Transport", "ipx", Count::Nul},
    {"Remoting\\RAP\\Tcpip", "Transport", "tcpip", Count::Nul},
    {"Remoting\\RAP\\Local", "Transport", "local", Count::Nul},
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
    {"1.10", nullptr, SpData::KeyOnly, nullptr},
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

[[gnu::noinline]] std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

std::string WithNul(const char* text) {
    std::string s(text);
    s.push_back('\0');
    return s;
}

// One change of a plan, built in place: without a value name, the key only.
void Put(RegPlan& plan, std::string key, const char* name, uint32_t type, std::string data) {
    RegOp& op = plan.emplace_back();
    op.key = std::move(key);
    if (!name) return;
    op.setValue = true;
    op.name = name;
    op.type = type;
    op.data = std::move(data);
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
    RegPlan& reg = plan.registry;

    // A key-only row has no value name.
    for (const BrowserRow& row : kBrowserRows)
        Put(reg, Join(kBrowserKey, "\\") + row.subkey, row.name, kRegSz,
            row.name && row.count == Count::Nul ? WithNul(row.data) : std::string());
    for (const SpRow& row : kSpRows)
        Put(reg, Join(kSpKey, "\\") + row.subkey, row.name,
            row.kind == SpData::Transports ? kRegMultiSz : kRegSz,
            row.kind == SpData::Text         ? WithNul(row.text)
            : row.kind == SpData::Transports ? DmiTransportList()
                                             : std::string());
    Put(reg, kEventLogKey, "TypesSupported", kRegDword, std::string("\x07\0\0\0", 4));
    Put(reg, kEventLogKey, "EventMessageFile", kRegSz, Join(root, "\\bin\\NTEvent.DLL"));

    std::string appKey = Join(keys::kAppPaths, "\\Win32sl.exe");
    Put(reg, appKey, "Path", kRegSz, Join(root, "\\bin"));
    Put(reg, appKey, "", kRegSz, Join(root, "\\bin\\Win32sl.exe"));

    if (platform == OsFamily::kWin9x) {
        Put(plan.runServices, keys::kRunServices, "Win32SL", kRegSz, QuoteIfBlank(serviceLayerShort) + " -i -p -r");
        Put(plan.runServices, keys::kRunServices, "HVXDMI", kRegSz,
            QuoteIfBlank(Join(alerterFolder, "\\HVXDMI.EXE")));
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

RegPlan DmiBrowserPlan(std::string_view browserRoot) {
    RegPlan plan;
    std::string key = Join(keys::kAppPaths, "\\iDmi.exe");
    Put(plan, key, "Path", kRegSz, Join(browserRoot, "\\idmiex"));
    Put(plan, key, "", kRegSz, Join(browserRoot, "\\idmiex\\iDmiEx.exe"));
    return plan;
}

}  // namespace agt
