// The values of one trading login that rest in the key store: the dynamic session id and its fund account
// (stored by QX_Middle_Public_Proxy::processDynSID, read by the re-login of the same run).
#pragma once

// Removes both: they end with their login (the logout, a new start, the end of the run).
void VZForgetTradeSessionValues();
