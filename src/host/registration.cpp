// Registration and load: what the host asks of a plug-in before and after it
// uses its functions.
#include "common/limits.h"
#include "common/text.h"
#include "host/exports.h"
#include "host/host_services.h"
#include "host/plugin_info.h"

namespace {
PluginInfo g_pluginInfo;  // zero at load; bytes 60 to 79 stay zero
}

extern "C" PluginInfo* GetPluginInfo()
{
    g_pluginInfo.name = ToHost(PLUGIN_NAME);
    g_pluginInfo.author = ToHost(u"The Tovrin developers");
    g_pluginInfo.email = ToHost(u"tovrin@example.org");
    g_pluginInfo.webPage = ToHost(u"https://example.org/tovrin");
    g_pluginInfo.description = ToHost(u"Implements @ISPRIME, @PRIME, @LPRIME, and related functions.");
    g_pluginInfo.functions = ToHost(u"@factors,@gcf,@isprime,@isqrt,@lcm,@lprime,@prime");
    g_pluginInfo.majorVersion = VERSION_MAJOR;
    g_pluginInfo.minorVersion = VERSION_MINOR;
    g_pluginInfo.buildNumber = VERSION_BUILD;
    return &g_pluginInfo;
}

// The load line appears only in an interactive, unpiped session and when the
// user has not set noloadmsg: the whole expansion must be exactly "00".
extern "C" int InitializePlugin()
{
    char16_t expansion[MAX_ITEM_LEN] = {};
    CopyText(expansion, MAX_ITEM_LEN, u"%[_transient]%[_pipe]%[noloadmsg]");
    ExpandVariables(ToHost(expansion), 1);
    if (expansion[0] == u'0' && expansion[1] == u'0' && expansion[2] == 0) {
        Printf(ToHost(u"%s v%u.%u.%u loaded.\r\n"), ToHost(PLUGIN_NAME), static_cast<unsigned>(VERSION_MAJOR),
               static_cast<unsigned>(VERSION_MINOR), static_cast<unsigned>(VERSION_BUILD));
    }
    return 0;
}

extern "C" int ShutdownPlugin() { return 0; }
