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
    // The columns' widths within `available`: each its share, or what its texts need when
    // that is more; when they do not fit, the room comes first from what columns have
    // beyond their texts, then from the widest columns.
    static QList<int> FitColumns(const QList<int>& need, const QList<int>& share, int available);

private:
    QTreeWidget* m_list;
    int m_listWidth = 0;
};

}  // namespace calderin
