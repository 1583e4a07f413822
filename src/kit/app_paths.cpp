#include "kit/app_paths.h"

std::string g_strDocumentPath;
std::string g_strPackagePath;
int g_bUpdateVersion = 0;
