// Which requests act on a server rather than only ask it: the one rule the component base consults when
// an answer does not come in time (an acting request is never sent again by a time-out).
#pragma once

#include <QStringList>

#include <climits>
#include <vector>

class CompView;

// A request that acts: its id, and the reqctrl that makes it act (any: every request of the id does).
inline constexpr int kVZAnyReqCtrl = INT_MIN;
// A request sent to an address (the price warnings) acts only with the address's reqtype named by verb.
struct VZActingRequest {
  int requestId;
  int reqctrl;
  const char* what;
  const char* verb = nullptr;
};
// Every request that acts, built from the businesses' own tables (the order forms' directions and margin
// kinds, the confirm panels' kinds, the fund forms' members, the margin forms' kinds, the quote repo's
// members, the multi-bank forms' settings, the password pages' settings) and the fixed businesses (the
// registration and the price warnings' changes among them).
const std::vector<VZActingRequest>& VZActingRequests();

// Whether one request (its shape, see VZRequestShape) acts: it is in the table. Whatever sends it, a
// request not in the table only asks.
bool VZRequestActs(const QString& shape);

// True when a request the component still waits for acts: an order, a cancel, a transfer, a password
// change, a subscription, purchase or redemption, a repayment, a reservation, a lock action, a login or a
// registration, a price warning's change, or a list row's such action; false when they only asked (the
// look-ups and lists of the same forms included). The component does not count: only what was sent.
bool VZRequestsActOnServer(const CompView& component, const QStringList& requestShapes);

// Installs the rule in the component base, and has every request sent noted there.
void VZInstallActingRequests();
// Writes the rule's table to the log (once the document folder is known), so that a run shows what it
// takes for an action.
void VZLogActingRequests();
