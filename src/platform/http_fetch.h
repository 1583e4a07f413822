// A plain HTTP GET run to its end on the calling thread, for the workers that download a file of their own.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The body of a 2xx answer to a GET of the address; nothing after an error, another status, a redirect
// (never followed) or no transfer for timeoutMs. Spins an event loop of its own until the reply ends.
std::optional<QByteArray> VZFetchOnThisThread(const QString& url, int timeoutMs);
