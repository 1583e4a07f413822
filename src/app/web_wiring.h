// The web side of the app: joins the web-page manager and the URL cache of the middle layer to the web
// engine (the one profile and the private one, request reports, the page bridge of every web view, the
// status check of failed pages and the load-failed view, local page copies, cookies, hidden views,
// overlays) and hands them the web hosts, the statistics server and the cookie domain of the URL table.
#pragma once

#include <QString>
#include <QStringList>

// URL-table keys of the two web settings that are not page addresses: the statistics server
// ("http://host[:port]") and the domain the web pages' cookies are stored for.
inline constexpr char kVZStatisticsServerKey[] = "StatisticsServer";
inline constexpr char kVZWebCookieDomainKey[] = "WebCookieDomain";
// The web engine's cookies and HTTP cache, inside the document folder.
inline constexpr char kVZWebStorageFolder[] = "webengine";

// Installs the web side for the current g_pWebManage and g_pCacheMngr; call after both are made and the
// document folder is fixed, on the main thread. Calling it again refreshes the settings.
void VZInstallWebSide();
// Takes everything VZInstallWebSide installed away again; call before the manager and the cache go.
void VZRemoveWebSide();
bool VZIsWebSideInstalled();

// "http://host[:port]" of the URL table's statistics server; null when it has none that is an http address.
QString VZStatisticsServer();

// The http and https hosts of the URL table's page addresses, lower case, each once.
QStringList VZWebHostsOfUrlTable();
