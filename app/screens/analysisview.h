#pragma once
// The analysis ranking as the screen shows it: the colours and names of the row kinds, the
// sheet's comparison of cells; the ranking itself is the core's (tarvexcore/analysisranking.h).

#include <QList>
#include <QRgb>
#include <QString>

#include "tarvexcore/analysisranking.h"

namespace tarvex::analysis {

// Text and bar colours of a row kind. The colour words also break ties when the grid and
// the chart sort: equal totals put the user's row first, then better plans, then costly
// ones. That order rides in the alpha byte, which drawing ignores.
QRgb TextColour(RowKind kind);
QRgb BarColour(RowKind kind);
// The colour order handed to both controls.
QList<unsigned> ColourOrder();
QString KindName(RowKind kind);

// Whether a plan name means that the user does not know his plan.
bool IsUnknownPlan(const QString& plan);

// The sheet's comparison of two cell texts of a column: -1, 0 or 1. Plan names byte by
// byte; money columns by amount, ascending; savings by number, descending.
int CompareCells(const QString& a, const QString& b, int column);

}  // namespace tarvex::analysis
