// Registration of the DMI 2.0 service provider, its remoting transports, its
// event log source, the service layer's start-up entries, and of the DMI
// browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "agtsetup/keynames.h"
#include "agtsetup/osfamily.h"
#include "agtsetup/plan.h"

namespace agtsetup {

// OsFamily (osfamily.h): the Windows family the plan is for.

// The 32-byte REG_MULTI_SZ list of remoting transports.
std::string DmiTransportList();

// A program path with a blank in it, quoted, so that the service manager
// or the start-up list cannot take a leading part of it for the program.
std::string QuoteIfBlank(std::string_view path);

// The service layer program whose short path goes into RUNSERVICES.
std::string DmiServiceLayerFile(std::string_view root);

// Argument list of one CmdInstallServiceAdvanced call.
struct DmiService {
    std::string name;
    std::string display;
    std::string image;
    std::string dependencies;  // ";"-separated
    uint32_t startType = 0;
    uint32_t serviceType = 0;
};

struct DmiSpPlan {
    ActionList registry;     // browser, service provider, event log, App Paths
    ActionList runServices;  // Windows 95/98 start-up entries
    std::vector<DmiService> services;  // Windows NT services
};

// root: the service provider's folder without trailing "\"; alerterFolder:
// the short folder of the alerter program (may be empty); serviceLayerShort:
// the short path of DmiServiceLayerFile(root).
DmiSpPlan DmiSpPlanFor(std::string_view root, std::string_view alerterFolder,
                       std::string_view serviceLayerShort, OsFamily platform);

// PATH with the service provider's bin folder appended.
std::string DmiPathAppend(std::string_view path, std::string_view root);

// The browser's App Paths entry.
ActionList DmiBrowserPlan(std::string_view browserRoot);

}  // namespace agtsetup
