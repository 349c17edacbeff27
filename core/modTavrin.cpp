#include "core/modTavrin.h"

namespace modTavrin {

void ResetGlobals()
{
    gsAppTitle.clear(); gsRegKey.clear(); gsSupportWebPage.clear(); gsHelpFile.clear();
    gsAppHome.clear(); gsTransLogFile.clear(); gsAfmPath.clear(); gsAfmVersion.clear();
    gsAfmVersionKey.clear(); gsAfmLogoFile.clear(); giAfmDbEngineType = 0; gsAfmSecurity.clear();
    gbDemoMode = false; gsCmdLineProject.clear(); goMainWindow = nullptr;
    gsDSN.clear(); gsConnect.clear(); gsDbEngine.clear(); gsDbServer.clear(); gsDbName.clear();
    gbConnected = false;
    gsUserCFID.clear(); gsUserGroups.clear(); giUserLevel = 0; gsUserEmail.clear();
    gsLoginFilter.clear(); gsDeptFilter.clear(); gsEqDeptFilter.clear();
    gbBlockAmounts = false; gbLoginRequired = false;
    gsCurDocType.clear(); glCurWRID = 0; glCurWOID = 0; gsPrintType.clear(); gsPrintKey.clear();
    gbStopRequested = false;
}

} // namespace modTavrin
