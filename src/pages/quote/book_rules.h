// What the order book and the sector strip add to the quote heads' shared rules (quote_head.h): how a
// request leaves, and how one cell of a table answer reaches a label.
#pragma once

#include <QColor>
#include <QString>

#include "pages/quote/quote_head.h"

template <class T>
class CVZArrayPtr;
template <class T>
class CVZArray;
class CVZString16;
class CVZStuffTableStruct;
class QLabel;

// The default code of a stock component asked without one.
inline constexpr const char* kVZBookDefaultCode = "600000";

// Queued for the page's flush, or sent at once; either way the instance gets the pushes.
void VZBookSendRequest(bool queued, int pageId, int instanceId, int requestId, const QString& code);
// The first text of a column; false without a column, a row or a text.
bool VZBookFirstText(const CVZArrayPtr<CVZString16>* column, QString& text);
// The first colour of a colour column; false without a column or a row.
bool VZBookFirstColour(const CVZArray<unsigned long>* column, QColor& colour);
// Black "--".
void VZBookEmptyLabel(QLabel* label);
