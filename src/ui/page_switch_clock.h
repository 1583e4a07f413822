// How long a page switch takes as a user sees it: from GoToPageWithId to the first paint of the page
// after its first answer, and within it the server's round trip (the last request sent before that answer
// to the answer's receipt); the rest is the app's own work. Said at the debug level of "vz.timing" and
// kept as the last figure.
#pragma once

#include <QLoggingCategory>

class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcVZTiming)

struct VZPageSwitchFigure {
  int pageId = 0;
  qint64 milliseconds = -1;
  // -1 when the first answer came without a request sent in the switch (an answer file, a cache).
  double roundTripMilliseconds = -1;
};

namespace VZPageSwitchClock {

// A switch to pageId begins; one still waiting for its paint is dropped.
void Start(int pageId);
// An answer reached page; the first one of a switch arms the watch for the page's next paint.
void AnswerArrived(QWidget* page);
// The last switch drawn with its answers (milliseconds -1 before any).
VZPageSwitchFigure LastFigure();

}  // namespace VZPageSwitchClock
