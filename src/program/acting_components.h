// Which components act on a server rather than only ask it: the one list the component base consults when
// an answer does not come in time (an acting component is never sent again by a time-out).
#pragma once

class CompView;

// True for an order, cancel, transfer, password change, subscription, purchase or redemption, repayment,
// reservation, lock or registration form, and a list whose rows send such an action.
bool VZComponentActsOnServer(const CompView& component);

// Installs the list in the component base.
void VZInstallActingComponents();
