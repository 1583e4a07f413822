#include "kit/app_paths.h"

std::string g_strDocumentPath;
std::string g_strPackagePath;
std::string g_strPlatformDocumentsPath;
int g_bUpdateVersion = 0;

std::string VZPlatformDocumentsFolder() {
  if (!g_strPlatformDocumentsPath.empty()) return g_strPlatformDocumentsPath;
  const std::string::size_type slash = g_strDocumentPath.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : g_strDocumentPath.substr(0, slash);
}
