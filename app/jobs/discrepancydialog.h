#pragma once
// "Data discrepancy" (dialog 228): asked when an invoice build generated a number of calls
// that differs too much from what the user entered. Three choices, Continue and Cancel.

#include <QDialog>

class QButtonGroup;

class CDataDiscrepancyDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDataDiscrepancyDialog(QWidget* parent = nullptr);

    // The checked choice: 0, 1 or 2 (DiscrepancyChoice).
    int GetChoice() const;
    void SetChoice(int choice);

private:
    QButtonGroup* m_choices;
};
