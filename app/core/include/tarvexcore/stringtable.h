#pragma once
// The main program's string table: texts by id (tooltips of controls and hot spots,
// messages, the introduction's pages). The table is data compiled in as a resource;
// tests may install a table of their own.

#include <QMap>
#include <QString>

namespace tarvex {

// " Don't know": the plan name of a line whose plan the user does not know.
constexpr unsigned kDontKnowPlan = 61212;

// The text of id, or an empty text when the table has none.
QString LoadString(unsigned id);
// The program's name "Tarvex!Ovra": the caption of its main window and of its message
// boxes, and the name its settings are kept under (the first field of text 128).
QString ProgramName();
// A tooltip text of id: "&&" shows as "&".
QString LoadToolTip(unsigned id);
// Replaces the table (tests); an empty map goes back to the compiled-in table.
void SetStringTable(const QMap<unsigned, QString>& table);
// Parses the string table's text form: one entry a line, "<id> <text>", where the text
// may hold \n, \t, \" and \\; lines starting with "#" and empty lines are skipped.
QMap<unsigned, QString> ParseStringTable(const QString& text);

}  // namespace tarvex
