// The rules the order book and the sector strip share with the quote heads: the request text and how it
// leaves, when a new code empties a component first, which code an answer belongs to, and how one cell
// of a table answer reaches a label.
#pragma once

#include <QColor>
#include <QString>

template <class T>
class CVZArrayPtr;
template <class T>
class CVZArray;
class CVZString16;
class CVZStuffTableStruct;
class QLabel;

// The default code of a stock component asked without one.
inline constexpr const char* kVZBookDefaultCode = "600000";
// What an emptied value label shows.
inline constexpr const char* kVZBookEmptyText = "--";

// "[instance]\r\nid=request\r\nstockcode=code\r\n".
QString VZBookRequestText(int instanceId, int requestId, const QString& code);
// Queued for the page's flush, or sent at once; either way the instance gets the pushes.
void VZBookSendRequest(bool queued, int pageId, int instanceId, int requestId, const QString& code);
// A component empties itself before asking for code unless the last code asked contains it.
bool VZBookCodeChanged(const QString& lastCode, const QString& code);
// The code named by the answer's extra string 4; a null string when it has none.
QString VZBookAnswerCode(const CVZStuffTableStruct* table);
// The first text of a column; false without a column, a row or a text.
bool VZBookFirstText(const CVZArrayPtr<CVZString16>* column, QString& text);
// The first colour of a colour column; false without a column or a row.
bool VZBookFirstColour(const CVZArray<unsigned long>* column, QColor& colour);
// The label's text colour, over whatever the nib styled it with.
void VZBookSetTextColour(QLabel* label, const QColor& colour);
QColor VZBookTextColour(const QLabel* label);
// Black "--".
void VZBookEmptyLabel(QLabel* label);
