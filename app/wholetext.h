#pragma once
// Texts whole where their room is fixed: a combo box too narrow for a long line, plan or
// invoice name shows it cut, its list shows every item whole, and its tooltip the whole
// name it cuts.

class QComboBox;

namespace tarvex {

// Fits the drop-down list of `combo` to its widest item (within the screen) and gives
// each item its text as a tooltip; while the closed box shows its current text cut, its
// tooltip is that text whole (shown even with the program's tooltips off), else its own.
// Call it after the items change; once is enough for the changes of the current item.
void ShowWholeItems(QComboBox* combo);

// True when the closed box shows its current text cut.
bool ShowsCurrentCut(const QComboBox* combo);

}  // namespace tarvex
