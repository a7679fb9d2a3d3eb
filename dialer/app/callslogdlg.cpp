#include "app/callslogdlg.h"

#include <orbly/callimport.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/calderindlg.h"
#include "tarvexshared/modalboxes.h"
#include "widgets/dialerwidget.h"

namespace calderin {

namespace {
const double kShares[] = {0.15, 0.15, 0.25, 0.15, 0.15, 0.15};
}

CCallsLogDlg::CCallsLogDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calls Log"));
    setFont(DialerFont());
    setFixedSize(DialogRect(0, 0, 389, 218).size());
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("From"), QStringLiteral("To"),
                             QStringLiteral("Plan and Carrier"), QStringLiteral("Date"),
                             QStringLiteral("Durration"), QStringLiteral("Cost")});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    layout->activate();
    const QMargins margins = layout->contentsMargins();
    const int listWidth = this->width() - margins.left() - margins.right() - 2;
    for (int i = 0; i < 6; ++i) m_list->setColumnWidth(i, int(kShares[i] * listWidth));
}

QStringList CCallsLogDlg::RowTexts(const CTarvexCallDetail& call) {
    const unsigned seconds = call.GetDurationSec();
    const double amount = call.GetAmount();
    return {call.GetTnFrom(),
            call.GetTnTo(),
            call.GetUserPlan(),
            QLocale::c().toString(call.GetTime(), QStringLiteral("MMM dd, yyyy")),
            QString::asprintf("%02u:%02u", seconds / 60, seconds % 60),
            amount == 0.0 ? QStringLiteral("Unknown")
                          : QLatin1Char('$') + QString::number(amount, 'f', 2)};
}

void CCallsLogDlg::Fill() {
    m_list->clear();
    CTarvexCallDetailHandler calls;
    CTarvexImport import;
    const int result = import.ImportCalderinCalls(calls, nullptr);
    if (result != 0) {
        tarvex::ModalBoxes::Get().Message(this, import.GetErrorMessage(result),
                                          QStringLiteral("Error"),
                                          tarvex::MB_OK | tarvex::MB_ICONHAND);
        return;
    }
    for (int i = 0; i < calls.GetSize(); ++i)
        m_list->addTopLevelItem(new QTreeWidgetItem(RowTexts(calls[i])));
    // A column keeps its share of the list unless its texts need more (a long
    // international number): then it is as wide as they are.
    for (int column = 0; column < m_list->columnCount(); ++column) {
        const int share = m_list->columnWidth(column);
        m_list->resizeColumnToContents(column);
        if (m_list->columnWidth(column) < share) m_list->setColumnWidth(column, share);
    }
}

}  // namespace calderin
