#include "app/callslogdlg.h"

#include <orbly/callimport.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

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
    m_listWidth = this->width() - margins.left() - margins.right() - 2;
    for (int i = 0; i < 6; ++i) m_list->setColumnWidth(i, int(kShares[i] * m_listWidth));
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
    // international number); every column stays in view, the room coming first from
    // what columns have beyond their texts, then from the widest ones.
    QList<int> need, share;
    // The last column stretches to the list's end: what it needs is measured without.
    const bool stretch = m_list->header()->stretchLastSection();
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < m_list->columnCount(); ++column) {
        share.append(int(kShares[column] * m_listWidth));
        m_list->resizeColumnToContents(column);
        need.append(
            std::max(m_list->columnWidth(column), m_list->header()->sectionSizeHint(column)));
    }
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const QList<int> widths = FitColumns(need, share, m_listWidth - scrollBar);
    for (int column = 0; column < widths.size(); ++column)
        m_list->setColumnWidth(column, widths[column]);
    m_list->header()->setStretchLastSection(stretch);
    // A text cut short shows whole in its tooltip.
    const QFontMetrics metrics(m_list->font());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        for (int column = 0; column < widths.size(); ++column)
            if (metrics.horizontalAdvance(item->text(column)) + 12 > widths[column])
                item->setToolTip(column, item->text(column));
    }
}

QList<int> CCallsLogDlg::FitColumns(const QList<int>& need, const QList<int>& share,
                                    int available) {
    QList<int> width;
    int total = 0;
    for (qsizetype i = 0; i < need.size(); ++i) {
        width.append(std::max(need[i], share[i]));
        total += width.last();
    }
    // First what columns hold beyond their texts.
    while (total > available) {
        qsizetype most = -1;
        for (qsizetype i = 0; i < width.size(); ++i)
            if (width[i] > need[i] && (most < 0 || width[i] - need[i] > width[most] - need[most]))
                most = i;
        if (most < 0) break;
        --width[most];
        --total;
    }
    // Then the widest columns give up room alike.
    while (total > available) {
        const auto widest = std::max_element(width.begin(), width.end());
        if (*widest <= 1) break;
        --*widest;
        --total;
    }
    return width;
}

}  // namespace calderin
