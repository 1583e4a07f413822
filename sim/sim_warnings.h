// The price-warning service behind host "alarm": each account's warnings (one per condition stored),
// read by tab, deleted, changed, added (at most three program warnings a day), with the condition
// templates. Warnings fire (state 2) once the market model's price or rise crosses them. Each answer is
// the service's XML document for the request's "url=" line.
#pragma once

#include <string>

namespace vzsim {

class SimMarket;

// The XML answer for url ("index.php?reqtype=…&account=…"), with the market as it stands at minute.
std::string AnswerSimWarningService(const std::string& url, SimMarket& market, int minute);

// Forgets every account's warnings (tests).
void ResetSimWarnings();

}  // namespace vzsim
