/*
 * Gives the link and listener interfaces their out-of-line virtual destructors.
 */
#include "comm/net_link.h"

CVZNetLinkListener::~CVZNetLinkListener() = default;
CVZNetDataListener::~CVZNetDataListener() = default;
CVZNetLink::~CVZNetLink() = default;
