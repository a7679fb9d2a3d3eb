#include "app/callslogdlg.h"

#include <orbly/callimport.h>

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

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
// The longest texts of a column in a part that are measured (distinct texts).
constexpr int kMeasuredPerPart = 4;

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
    return parent.isValid() ? 0 : m_count;
}

int CCallsLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CCallsLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) return {};
    if (role == Qt::DisplayRole) return CellText(At(index.row()), index.column());
    if (role == Qt::ToolTipRole && index.column() < m_room.size()) {
        const QString text = CellText(At(index.row()), index.column());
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

const CCallsLogModel::Row& CCallsLogModel::At(int row) const {
    const auto part = std::upper_bound(m_starts.cbegin(), m_starts.cend(), row) - 1;
    return m_parts[part - m_starts.cbegin()][row - *part];
}

void CCallsLogModel::Append(QList<Row>&& rows) {
    if (rows.isEmpty()) return;
    const int count = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), m_count, m_count + count - 1);
    m_starts.append(m_count);
    m_parts.append(std::move(rows));
    m_count += count;
    endInsertRows();
}

void CCallsLogModel::Clear() {
    beginResetModel();
    m_parts.clear();
    m_parts.squeeze();
    m_starts.clear();
    m_starts.squeeze();
    m_count = 0;
    endResetModel();
}

void CCallsLogModel::Squeeze() {
    m_parts.squeeze();
    m_starts.squeeze();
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
    ++m_generation;  // what the worker handed back and this thread has not run is dropped
    m_parts.clear();
    m_filling = false;
    // The reader looks at this one inside a read, between its chunks.
    m_stopRead.store(true);
    // The worker's own stop flag is set under the lock: a worker that has just found the
    // room full and that flag clear is then already waiting, and Stop's wake-up reaches it.
    m_worker.Stop();
    std::lock_guard<std::mutex> lock(m_worker.Mutex());
    m_waiting = 0;
}

std::size_t CCallsLogDlg::PartsWaiting() {
    std::lock_guard<std::mutex> lock(m_worker.Mutex());
    return m_waiting;
}

// On the worker: the part's rows, and the rows whose texts are the longest of the part.
std::unique_ptr<CCallsLogDlg::Part> CCallsLogDlg::MakePart(const CTarvexCallDetailHandler& calls,
                                                           QSet<QString>& repeated) {
    auto part = std::make_unique<Part>();
    part->rows.reserve(calls.GetSize());
    std::array<qsizetype, CCallsLogModel::kColumns> longest{};
    std::array<QStringList, CCallsLogModel::kColumns> texts;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        CCallsLogModel::Row row = CCallsLogModel::RowOf(call);
        // A few lines and plans make every call: each text is kept once.
        row.from = *repeated.insert(row.from);
        row.plan = *repeated.insert(row.plan);
        const int offset = static_cast<int>(part->rows.size());
        for (int column = 0; column < CCallsLogModel::kColumns; ++column) {
            const QString text = CCallsLogModel::CellText(row, column);
            if (text.size() < longest[column]) continue;
            if (text.size() > longest[column]) {
                longest[column] = text.size();
                texts[column].clear();
                part->longest[column].clear();
            }
            if (texts[column].size() >= kMeasuredPerPart || texts[column].contains(text)) continue;
            texts[column].append(text);
            part->longest[column].append(offset);
        }
        part->rows.append(std::move(row));
    }
    return part;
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
    m_readEnded = false;
    m_result = 0;
    m_filling = true;
    m_stopRead.store(false);
    const int generation = m_generation;
    // The reader is shared only so that the body can be a std::function (copyable).
    std::shared_ptr<CCalderinCallReader> shared = std::move(reader);
    m_worker.Start([this, generation, reader = std::move(shared)] {
        QSet<QString> repeated;
        int result = 0;
        while (!m_stopRead.load()) {
            CTarvexCallDetailHandler calls;
            result = reader->Read(calls, kPart, &m_stopRead);
            if (result <= 0) break;
            std::unique_ptr<Part> part = MakePart(calls, repeated);
            std::unique_lock<std::mutex> lock(m_worker.Mutex());
            m_worker.Wake().wait(
                lock, [this] { return m_worker.StopRequested() || m_waiting < kPartsWaiting; });
            if (m_worker.StopRequested()) return;
            // Counted and posted together: a part counted as waiting is on its way.
            ++m_waiting;
            tarvex::HandBack(this, std::move(part), [this, generation](std::unique_ptr<Part> p) {
                Take(generation, std::move(p));
            });
        }
        tarvex::HandBack(this, [this, generation, result] { ReadEnded(generation, result); });
    });
    FitToTexts();
}

void CCallsLogDlg::Take(int generation, std::unique_ptr<Part> part) {
    if (generation != m_generation) return;
    m_parts.push_back(std::move(part));
    TakeIn();
}

void CCallsLogDlg::ReadEnded(int generation, int result) {
    if (generation != m_generation) return;
    m_readEnded = true;
    m_result = std::min(result, 0);
    TakeIn();
}

void CCallsLogDlg::TakeIn() {
    if (m_takeInQueued) return;  // it runs once the window's events have
    QElapsedTimer spent;
    spent.start();
    bool taken = false;
    while (!m_parts.empty() && (!taken || spent.elapsed() < kTakeBudgetMs)) {
        const std::unique_ptr<Part> part = std::move(m_parts.front());
        m_parts.pop_front();
        const int first = m_model->rowCount();
        m_model->Append(std::move(part->rows));
        Measure(first, *part);
        taken = true;
        {
            std::lock_guard<std::mutex> lock(m_worker.Mutex());
            --m_waiting;
        }
        m_worker.Wake().notify_all();
    }
    if (taken) FitToTexts();
    if (!m_parts.empty()) {
        m_takeInQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_takeInQueued = false;
            TakeIn();
        });
        return;
    }
    if (m_readEnded) Finish();
}

void CCallsLogDlg::Finish() {
    m_filling = false;
    m_worker.Stop();  // the body has ended: only joined
    m_model->Squeeze();
    if (m_result < 0) {
        // A read that fails on the way leaves no rows, as one that fails at once.
        m_model->Clear();
        m_longest = QList<int>(CCallsLogModel::kColumns, 0);
        for (int column = 0; column < CCallsLogModel::kColumns; ++column)
            m_need[column] = m_list->header()->sectionSizeHint(column);
        FitToTexts();
        tarvex::ModalBoxes::Get().Message(this, CTarvexImport().GetErrorMessage(m_result),
                                          QStringLiteral("Error"),
                                          tarvex::MB_OK | tarvex::MB_ICONHAND);
    }
    emit filled();
}

// What the new rows' texts need: of the part's longest texts (found by the worker), those
// at least as long as the longest one so far are drawn to measure them.
void CCallsLogDlg::Measure(int firstRow, const Part& part) {
    const auto* list = static_cast<const CallsList*>(m_list);
    for (int column = 0; column < CCallsLogModel::kColumns; ++column) {
        for (const int offset : part.longest[column]) {
            const int row = firstRow + offset;
            const qsizetype length = CCallsLogModel::CellText(m_model->At(row), column).size();
            if (length < m_longest[column]) continue;
            m_longest[column] = static_cast<int>(length);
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
