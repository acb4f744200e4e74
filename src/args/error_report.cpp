#include "args/error_report.h"

#include "common/limits.h"
#include "common/text.h"

void PrintErrorPrefix()
{
    Qprintf(StdErrorHandle(), ToHost(u"%s plugin: "), ToHost(u"Tovrin"));

    char16_t expansion[MAX_ARG_LEN] = {};
    CopyText(expansion, MAX_ARG_LEN, u"%_batch");
    ExpandVariables(ToHost(expansion), 1);
    if (expansion[0] == u'0') return;  // not inside a batch file

    char16_t location[MAX_ARG_LEN] = {};
    CopyText(location, MAX_ARG_LEN, u"%_batchname [%_batchline]  ");
    ExpandVariables(ToHost(location), 1);
    Qprintf(StdErrorHandle(), ToHost(u"%s"), ToHost(location));
}
