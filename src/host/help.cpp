// Help on one function, shown in a message box.
#include "common/limits.h"
#include "common/text.h"
#include "host/exports.h"
#include "host/help_texts.h"
#include "host/plugin_info.h"
#include "platform/platform.h"

namespace {

constexpr char16_t FoldAsciiCase(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
}

// Case is ignored for ASCII letters only; every other unit must match as it
// is, and nothing is trimmed, so "@gcf " and "gcf" match no slot.
bool NameMatches(const char16_t* given, const char16_t* slot)
{
    std::size_t i = 0;
    for (; given[i] != 0 && slot[i] != 0; ++i) {
        if (FoldAsciiCase(given[i]) != FoldAsciiCase(slot[i])) return false;
    }
    return given[i] == 0 && slot[i] == 0;
}

}  // namespace

extern "C" int Help(HostChar* hostName)
{
    char16_t caption[MAX_ITEM_LEN] = {};
    CopyText(caption, MAX_ITEM_LEN, PLUGIN_NAME);
    AppendText(caption, MAX_ITEM_LEN, u" Plugin Help");

    if (hostName == nullptr) return 0;  // the host never passes null, but no name matches no slot
    const char16_t* name = FromHost(hostName);
    for (int slot = 0; slot < HELP_SLOTS; ++slot) {
        if (NameMatches(name, HelpNameTable[slot])) {
            ShowMessageBox(caption, HelpTextTable[slot]);
            return 1;
        }
    }
    return 0;
}
