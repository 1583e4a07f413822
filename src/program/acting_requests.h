// Which requests act on a server rather than only ask it: the one rule the component base consults when
// an answer does not come in time (an acting request is never sent again by a time-out).
#pragma once

#include <QStringList>

class CompView;

// True when a request the component still waits for (its shape, see VZRequestShape) is an order, a
// cancel, a transfer, a password change, a subscription, purchase or redemption, a repayment, a
// reservation, a lock action or a registration, or a list row's such action; false when they only asked
// (the look-ups and lists of the same forms included).
bool VZRequestsActOnServer(const CompView& component, const QStringList& requestShapes);

// Installs the rule in the component base.
void VZInstallActingRequests();
