// The calls log: every call the dialer recorded, one row each, as the call
// file holds them.
#pragma once

#include <orbly/calldetail.h>

#include <QDialog>

class QTreeWidget;

namespace calderin {

class CCallsLogDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCallsLogDlg(QWidget* parent = nullptr);
    // Reads the recorded calls; a failed read is shown once and leaves no rows.
    void Fill();
    QTreeWidget* List() const { return m_list; }

    // The texts of one row: from, to, plan, date, duration, cost.
    static QStringList RowTexts(const CTarvexCallDetail& call);

private:
    QTreeWidget* m_list;
};

}  // namespace calderin
