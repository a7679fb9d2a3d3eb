#include "app/callslogdlg.h"

#include <orbly/callimport.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/calderindlg.h"
#include "calderinrules/callrules.h"
#include "tarvexshared/modalboxes.h"
#include "widgets/dialerwidget.h"

namespace calderin {

namespace {
const double kShares[] = {0.15, 0.15, 0.25, 0.15, 0.15, 0.15};
const char* const kTitles[] = {"From", "To", "Plan and Carrier", "Date", "Durration", "Cost"};
// Calls the worker reads at a time; at most kPartsWaiting such parts wait for this
// thread: the worker never runs far ahead, so the calls' texts are not held twice.
constexpr int kPart = 2048;
// How often the dialog takes what the worker read, in milliseconds.
constexpr int kPollMs = 15;

// The list, able to say how wide one cell's text is drawn, as a column fitted to its
// contents would measure it.
class CallsList : public QTreeView {
public:
    using QTreeView::QTreeView;
    int CellWidth(const QModelIndex& index) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return itemDelegateForIndex(index)->sizeHint(option, index).width();
    }
};
}  // namespace

// ---------------------------------------------------------------- the rows

CCallsLogModel::CCallsLogModel(QObject* parent) : QAbstractTableModel(parent) {}

int CCallsLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CCallsLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CCallsLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    if (role == Qt::DisplayRole) return CellText(m_rows[index.row()], index.column());
    if (role == Qt::ToolTipRole && index.column() < m_room.size()) {
        const QString text = CellText(m_rows[index.row()], index.column());
        if (QFontMetrics(m_font).horizontalAdvance(text) + 12 > m_room[index.column()]) return text;
    }
    return {};
}

QVariant CCallsLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return QString::fromLatin1(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

CCallsLogModel::Row CCallsLogModel::RowOf(const CTarvexCallDetail& call) {
    return {call.GetTnFrom(),      call.GetTnTo(),        call.GetUserPlan(),
            call.GetTime().date(), call.GetDurationSec(), call.GetAmount()};
}

QString CCallsLogModel::CellText(const Row& row, int column) {
    switch (column) {
        case 0:
            return row.from;
        case 1:
            return row.to;
        case 2:
            return row.plan;
        case 3:
            return QLocale::c().toString(row.date, QStringLiteral("MMM dd, yyyy"));
        case 4:
            return QString::asprintf("%02u:%02u", row.seconds / 60, row.seconds % 60);
        case 5:
            return row.amount == 0.0 ? QStringLiteral("Unknown") : MoneyPanelText(row.amount);
        default:
            return QString();
    }
}

void CCallsLogModel::Append(const CTarvexCallDetailHandler& calls) {
    if (calls.IsEmpty()) return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + calls.GetSize() - 1);
    for (const CTarvexCallDetail& call : calls.Calls()) {
        Row row = RowOf(call);
        // A few lines and plans make every call: each text is kept once.
        row.from = *m_repeated.insert(row.from);
        row.plan = *m_repeated.insert(row.plan);
        m_rows.append(std::move(row));
    }
    endInsertRows();
}

void CCallsLogModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_rows.squeeze();
    m_repeated.clear();
    endResetModel();
}

void CCallsLogModel::Squeeze() {
    m_rows.squeeze();
}

void CCallsLogModel::SetColumnRoom(const QList<int>& widths, const QFont& font) {
    m_room = widths;
    m_font = font;
}

// ---------------------------------------------------------------- the dialog

CCallsLogDlg::CCallsLogDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calls Log"));
    setFont(DialerFont());
    setFixedSize(DialogRect(0, 0, 389, 218).size());
    m_model = new CCallsLogModel(this);
    m_list = new CallsList(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setModel(m_model);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    layout->activate();
    const QMargins margins = layout->contentsMargins();
    m_listWidth = this->width() - margins.left() - margins.right() - 2;
    for (int i = 0; i < CCallsLogModel::kColumns; ++i)
        m_list->setColumnWidth(i, int(kShares[i] * m_listWidth));
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CCallsLogDlg::TakeRead);
}

CCallsLogDlg::~CCallsLogDlg() {
    Stop();
}

QStringList CCallsLogDlg::RowTexts(const CTarvexCallDetail& call) {
    const CCallsLogModel::Row row = CCallsLogModel::RowOf(call);
    QStringList texts;
    for (int column = 0; column < CCallsLogModel::kColumns; ++column)
        texts << CCallsLogModel::CellText(row, column);
    return texts;
}

void CCallsLogDlg::Stop() {
    m_poll.stop();
    if (!m_worker.IsRunning()) return;
    // The stop flag is set under the lock: a worker that has just found the room full and
    // the flag clear is then already waiting, and Stop's wake-up reaches it.
    m_stopRead.store(true);
    m_worker.Stop();
    std::lock_guard<std::mutex> lock(m_worker.Mutex());
    m_read.clear();
}

std::size_t CCallsLogDlg::PartsWaiting() {
    std::lock_guard<std::mutex> lock(m_worker.Mutex());
    return m_read.size();
}

void CCallsLogDlg::Fill() {
    Stop();
    m_model->Clear();
    m_longest = QList<int>(CCallsLogModel::kColumns, 0);
    m_need.clear();
    for (int column = 0; column < CCallsLogModel::kColumns; ++column)
        m_need.append(m_list->header()->sectionSizeHint(column));
    auto reader = std::make_unique<CCalderinCallReader>();
    const int opened = reader->Open();
    if (opened != 0) {
        // Nothing recorded yet is no failure: no rows, no box.
        if (opened != CTarvexImport::ErrNoFile)
            tarvex::ModalBoxes::Get().Message(this, CTarvexImport().GetErrorMessage(opened),
                                              QStringLiteral("Error"),
                                              tarvex::MB_OK | tarvex::MB_ICONHAND);
        FitToTexts();
        emit filled();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_worker.Mutex());
        m_done = false;
        m_result = 0;
    }
    m_stopRead.store(false);
    // The reader is shared only so that the body can be a std::function (copyable).
    std::shared_ptr<CCalderinCallReader> shared = std::move(reader);
    m_worker.Start([this, reader = std::move(shared)] {
        int result = 0;
        while (!m_stopRead.load()) {
            CTarvexCallDetailHandler part;
            result = reader->Read(part, kPart, &m_stopRead);
            if (result <= 0) break;
            std::unique_lock<std::mutex> lock(m_worker.Mutex());
            m_worker.Wake().wait(
                lock, [this] { return m_worker.StopRequested() || m_read.size() < kPartsWaiting; });
            m_read.push_back(std::move(part));
        }
        std::lock_guard<std::mutex> lock(m_worker.Mutex());
        m_result = std::min(result, 0);
        m_done = true;
    });
    FitToTexts();
    m_poll.start();
}

void CCallsLogDlg::TakeRead() {
    std::deque<CTarvexCallDetailHandler> parts;
    bool done = false;
    int result = 0;
    {
        std::lock_guard<std::mutex> lock(m_worker.Mutex());
        parts.swap(m_read);
        done = m_done;
        result = m_result;
    }
    m_worker.Wake().notify_all();
    for (CTarvexCallDetailHandler& part : parts) {
        const int first = m_model->rowCount();
        m_model->Append(part);
        part.RemoveAll();
        Measure(first);
    }
    if (!parts.empty()) FitToTexts();
    if (!done) return;
    m_poll.stop();
    m_worker.Stop();  // the body has ended: only joined
    m_model->Squeeze();
    if (result < 0) {
        // A read that fails on the way leaves no rows, as one that fails at once.
        m_model->Clear();
        m_longest = QList<int>(CCallsLogModel::kColumns, 0);
        for (int column = 0; column < CCallsLogModel::kColumns; ++column)
            m_need[column] = m_list->header()->sectionSizeHint(column);
        FitToTexts();
        tarvex::ModalBoxes::Get().Message(this, CTarvexImport().GetErrorMessage(result),
                                          QStringLiteral("Error"),
                                          tarvex::MB_OK | tarvex::MB_ICONHAND);
    }
    emit filled();
}

// What the new rows' texts need: only a text at least as long as the longest one so far
// is drawn to measure it.
void CCallsLogDlg::Measure(int firstRow) {
    const auto* list = static_cast<const CallsList*>(m_list);
    QStringList last(CCallsLogModel::kColumns);
    for (int row = firstRow; row < m_model->rowCount(); ++row) {
        for (int column = 0; column < CCallsLogModel::kColumns; ++column) {
            const QString text = CCallsLogModel::CellText(m_model->At(row), column);
            if (text.size() < m_longest[column] || text == last[column]) continue;
            m_longest[column] = static_cast<int>(text.size());
            last[column] = text;
            m_need[column] = std::max(m_need[column], list->CellWidth(m_model->index(row, column)));
        }
    }
}

// A column keeps its share of the list unless its texts need more (a long international
// number); every column stays in view, the room coming first from what columns have
// beyond their texts, then from the widest ones.
void CCallsLogDlg::FitToTexts() {
    QList<int> share;
    for (int column = 0; column < CCallsLogModel::kColumns; ++column)
        share.append(int(kShares[column] * m_listWidth));
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const QList<int> widths = FitColumns(m_need, share, m_listWidth - scrollBar);
    // The last column would stretch to the list's end: it takes its width as given.
    const bool stretch = m_list->header()->stretchLastSection();
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < widths.size(); ++column)
        m_list->setColumnWidth(column, widths[column]);
    m_list->header()->setStretchLastSection(stretch);
    m_model->SetColumnRoom(widths, m_list->font());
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
