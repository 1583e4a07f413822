// Which requests act on a server rather than only ask it: the one rule the component base consults when
// an answer does not come in time (an acting request is never sent again by a time-out).
#pragma once

#include <QStringList>

#include <climits>
#include <vector>

class CompView;

// A request that acts: its id, and the reqctrl that makes it act (any: every request of the id does).
inline constexpr int kVZAnyReqCtrl = INT_MIN;
struct VZActingRequest {
  int requestId;
  int reqctrl;
  const char* what;
};
// Every request whose business the code names, built from the businesses' own tables (the confirm panels'
// kinds, the fund forms' members, the margin forms' kinds, the password pages' settings) and the fixed
// businesses.
const std::vector<VZActingRequest>& VZActingRequests();

// Whether one request (its shape, see VZRequestShape) acts: it is in the table, or an acting form sent
// it and it is none of that form's look-ups (a form whose submit the nib names).
bool VZRequestActs(const CompView& component, const QString& shape);

// True when a request the component still waits for acts: an order, a cancel, a transfer, a password
// change, a subscription, purchase or redemption, a repayment, a reservation, a lock action, a login or a
// registration, or a list row's such action; false when they only asked (the look-ups and lists of the
// same forms included).
bool VZRequestsActOnServer(const CompView& component, const QStringList& requestShapes);

// Installs the rule in the component base.
void VZInstallActingRequests();
// Writes the rule's table to the log (once the document folder is known), so that a run shows what it
// takes for an action.
void VZLogActingRequests();
