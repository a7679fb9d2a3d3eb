#include "screens/callentry.h"

#include <grendal/layout.h>
#include <grendal/listctrl.h>
#include <grendal/tour.h>
#include <grendal/tourwindows.h>
#include <orbly/document.h>
#include <orbly/generator.h>
#include <orbly/ratingservice.h>
#include <tarvexshared/tabchain.h>

#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "commands.h"
#include "framejobs.h"
#include "helpkey.h"
#include "mainframe.h"
#include "savefailures.h"
#include "screens/callfill.h"
#include "screens/dialogtour.h"
#include "screens/screenjobs.h"
#include "screens/updown.h"
#include "tarvexcore/importcalls.h"
#include "tarvexcore/invoicerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/modalboxes.h"
#include "wholetext.h"

using namespace tarvex;

namespace tarvex {
RowLookups ServiceLookups() {
    RowLookups lookups;
    // Asked on the list's worker too: the text is loaded here, once.
    const QString unknown = LoadString(61211);
    lookups.place = [unknown](const QString& digits) {
        QString place;
        if (CRatingService::Get().GetPlace(digits, place, -1) != 0) return unknown;
        return place;
    };
    lookups.countryCode = [](const QString& country) {
        return CRatingService::Get().GetCountryCode(country);
    };
    return lookups;
}
}  // namespace tarvex

namespace {
const QString kLongDistance = QStringLiteral("Long Distance");
const QString kInternational = QStringLiteral("International");
constexpr int kColumnPadding = 12;
constexpr unsigned kSourceDialog = 227;
constexpr unsigned kListingCalls = 61640;    // "Reading the calls of %1..."
constexpr unsigned kImportingCalls = 61663;  // "Importing the calls recorded by %1..."

QString UnknownPlace() {
    return LoadString(61211);
}

}  // namespace

// ---------------------------------------------------------------- source dialog

SourceApplicationDialog::SourceApplicationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Source Application"));
    AddHelpKey(this, HID_BASE_RESOURCE + kSourceDialog);
    setFixedSize(380, 110);
    AddNamedControl<QLabel>(
        this, 0, QRect(12, 10, 356, 20),
        QStringLiteral("Please choose from which application you want to import:"));
    m_combo = AddNamedControl<QComboBox>(this, 1012, QRect(12, 34, 356, 24));
    auto* import =
        AddNamedControl<QPushButton>(this, 1, QRect(196, 74, 80, 26), QStringLiteral("Import"));
    import->setDefault(true);
    auto* cancel =
        AddNamedControl<QPushButton>(this, 2, QRect(288, 74, 80, 26), QStringLiteral("Cancel"));
    connect(import, &QPushButton::clicked, this, [this] {
        m_strChosen = m_combo->currentText();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SourceApplicationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) Initialize();
}

void SourceApplicationDialog::Initialize() {
    m_initialized = true;
    m_combo->clear();
    m_combo->addItems(m_names);
    const int found = m_combo->findText(m_strChosen, Qt::MatchExactly);
    m_combo->setCurrentIndex(found >= 0 ? found : 0);
}

// ---------------------------------------------------------------- construction

CTarvexInvoiceEntryBase::CTarvexInvoiceEntryBase(unsigned dialogId, int fillStyle,
                                                 unsigned durationId)
    : CTarvexBaseForm(dialogId), m_nFillStyle(fillStyle), m_lookups(ServiceLookups()) {
    auto area = [this](const QRect& r, unsigned id = 0) {
        auto* w = AddControl<QWidget>(id, r);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->hide();  // only its rectangle counts: the form draws there
        return w;
    };
    m_phoneLabelPlace = area(QRect(20, 51, 110, 20));
    m_phone = AddControl<QComboBox>(IDC_PHONE, QRect(132, 48, 170, 24));
    m_lineNumberPlace = area(QRect(312, 51, 150, 20));
    m_invoiceNamePlace = area(QRect(20, 76, 540, 20));
    setProperty(grendal::kWholeTextTips, true);  // the form's own tip: the invoice name

    m_entryFrame = area(QRect(10, 96, 561, 140));
    m_pFramedCtrl = m_entryFrame;
    AddLabel(QStringLiteral("Type of Calls:"), 26, kRowA, 130);
    m_callType = AddControl<QComboBox>(IDC_CALL_TYPE, QRect(26, kRowA, 130, 24));
    AddLabel(QStringLiteral("Destination:"), 168, kRowA, 150);
    m_number = AddControl<QLineEdit>(IDC_NUMBER, QRect(168, kRowA, 150, 24));
    m_country = AddControl<QComboBox>(IDC_COUNTRY, QRect(168, kRowA, 150, 24));
    m_country->hide();
    m_location = AddControl<QLabel>(IDC_LOCATION, QRect(168, kRowA + 26, 250, 18));
    m_numberMask = new MaskedEdit(m_number, MaskedEdit::PhoneNumber, m_location);

    // Each screen places the duration and its spin.
    m_duration = AddControl<QLineEdit>(durationId, QRect());
    m_durationMask = new MaskedEdit(m_duration, MaskedEdit::Minutes);
    m_durationSpin = AddControl<UpDownControl>(IDC_DURATION_SPIN, QRect());

    auto button = [this](unsigned id, const QString& text, const QRect& r) {
        auto* b = AddControl<QPushButton>(id, r, text);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    button(IDC_ADD, QStringLiteral("&Add New Call"), QRect(472, 104, 92, 26));
    button(IDC_UPDATE, QStringLiteral("&Update Call"), QRect(472, 140, 92, 26));
    button(IDC_REMOVE, QStringLiteral("&Remove Call"), QRect(472, 176, 92, 26));
    m_listPlace = area(QRect(10, 242, 561, 108), IDC_LIST);
    auto* mainMenu =
        AddControl<QPushButton>(1000, QRect(10, 359, 80, 26), QStringLiteral("&Main Menu"));
    connect(mainMenu, &QPushButton::clicked, this, &CTarvexBaseForm::OnMainMenu);
    button(IDC_INVOICES, QStringLiteral("&Invoices"), QRect(98, 359, 80, 26));
    button(IDC_IMPORT, QStringLiteral("Import &Calls..."), QRect(303, 359, 120, 26));
    button(IDC_ANALYZE, QStringLiteral("A&nalyze Invoice"), QRect(431, 359, 140, 26));

    connect(m_phone, &QComboBox::currentIndexChanged, this,
            &CTarvexInvoiceEntryBase::OnPhoneChanged);
    connect(m_callType, &QComboBox::currentIndexChanged, this,
            &CTarvexInvoiceEntryBase::OnCallTypeChanged);
    connect(m_country, &QComboBox::currentIndexChanged, this,
            &CTarvexInvoiceEntryBase::OnCountryChanged);
    connect(m_number, &QLineEdit::textEdited, this, &CTarvexInvoiceEntryBase::UpdateButtons);
    connect(m_duration, &QLineEdit::textEdited, this, [this] {
        m_durationEdited = true;
        UpdateButtons();
    });
    connect(m_durationSpin, &UpDownControl::deltaPos, this, [this](int delta) {
        m_duration->setText(SpunMinutes(m_duration->text(), delta));
        m_durationMask->Stored() = m_duration->text();
        m_durationEdited = true;
    });
    m_duration->installEventFilter(this);
    m_tipControls = {m_phone, m_callType, m_number, m_country, m_durationSpin};
}

CTarvexInvoiceEntryBase::~CTarvexInvoiceEntryBase() = default;

int CTarvexInvoiceEntryBase::s_rowsListedAtOnce = 5000;

void CTarvexInvoiceEntryBase::SetRowsListedAtOnce(int rows) {
    s_rowsListedAtOnce = rows;
}

QLabel* CTarvexInvoiceEntryBase::AddLabel(const QString& text, int x, int controlY, int width) {
    // One or two lines, above the control.
    auto* label = AddControl<QLabel>(0, QRect(x, controlY - 30, width, 28), text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QPushButton* CTarvexInvoiceEntryBase::Button(unsigned id) const {
    return FindControl<QPushButton>(id);
}

void CTarvexInvoiceEntryBase::CreateList() {
    m_list = AddControl<CTarvexListCtrl>(IDC_LIST, m_listPlace->geometry());
    m_list->stackUnder(m_listPlace);
    m_list->SetShowSelAlways(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QStringList headings = ColumnHeadings(m_nFillStyle);
    for (int c = 0; c < headings.size(); ++c) m_list->InsertColumn(c, headings[c], 0, 0);
    FitColumns();
    m_list->show();
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &CTarvexInvoiceEntryBase::OnRowSelected);
}

void CTarvexInvoiceEntryBase::ChainControls() {
    QList<QWidget*> chain = {m_phone, m_callType, m_number, m_country};
    chain += EntryFields();
    for (unsigned id : {IDC_ADD, IDC_UPDATE, IDC_REMOVE}) chain.append(Button(id));
    chain.append(m_list);
    for (unsigned id : {1000u, unsigned(IDC_INVOICES), unsigned(IDC_IMPORT), unsigned(IDC_ANALYZE)})
        chain.append(Button(id));
    SetTabChain(chain);
}

void CTarvexInvoiceEntryBase::FitColumns() {
    FitColumns(m_widths.Widest());
}

void CTarvexInvoiceEntryBase::FitColumns(const QList<int>& widestTexts) {
    if (!m_list) return;
    const QStringList headings = ColumnHeadings(m_nFillStyle);
    const QStringList samples = ColumnSamples();
    const QFontMetrics metrics = m_list->fontMetrics();
    const int headingRoom =
        2 * m_list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_list->header()) + 2;
    const int rows = m_list->GetItemCount();
    // Each column as wide as the widest of its heading and its texts (an empty list
    // measures the samples of its texts).
    QList<int> widths, floors;
    int locationColumn = -1, numberColumn = -1;
    for (int c = 0; c < headings.size(); ++c) {
        const int room = c == 0 ? m_list->GetFirstColumnRoom() : kColumnPadding;
        int widest = rows > 0 ? widestTexts.value(c) : 0;
        if (rows == 0 && c < samples.size()) widest = metrics.horizontalAdvance(samples[c]);
        floors.append(metrics.horizontalAdvance(headings[c]) + headingRoom);
        widths.append(qMax(floors[c], widest > 0 ? widest + room : 0));
        if (headings[c] == QLatin1String("To Location")) locationColumn = c;
        if (headings[c] == QLatin1String("To Number")) numberColumn = c;
    }
    int available = m_list->width() - 2 * m_list->frameWidth();
    if (rows > 0) {  // rows beyond the list's height bring the vertical scroll bar
        const int rowHeight = m_list->sizeHintForRow(0);
        const int height =
            m_list->height() - 2 * m_list->frameWidth() - m_list->header()->sizeHint().height();
        if (rowHeight > 0 && rows * rowHeight > height)
            available -= m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    }
    int over = -available;
    for (int w : widths) over += w;
    if (over < 0 && locationColumn >= 0) {
        widths[locationColumn] -= over;  // the location takes what the others leave
    } else if (over > 0) {
        // Too little room: the columns give up what they hold beyond their headings, the
        // location first, then the number, then the call type, then the rest; never below
        // the headings' width unless nothing else is left. A text cut so shows whole in
        // its tooltip.
        QList<int> order = {locationColumn, numberColumn, 0};
        for (int c = 1; c < widths.size(); ++c)
            if (!order.contains(c)) order.append(c);
        for (int c : order) {
            if (c < 0 || over <= 0) continue;
            const int give = qMin(over, widths[c] - floors[c]);
            widths[c] -= give;
            over -= give;
        }
        for (int c = 0; over > 0 && c < widths.size(); ++c) {
            const int give = qMin(over, widths[c] / 4);
            widths[c] -= give;
            over -= give;
        }
    }
    for (int c = 0; c < widths.size(); ++c) m_list->header()->resizeSection(c, widths[c]);
}

QStringList CTarvexInvoiceEntryBase::ColumnSamples() const {
    return {kLongDistance, QStringLiteral("(XXX) XXX - XXXX")};
}

// ---------------------------------------------------------------- activation

void CTarvexInvoiceEntryBase::OnEnterScreen() {
    CTarvexBaseForm::OnEnterScreen();
    m_editing.Entered();
    m_bSaved = false;
    m_strInvoiceName.clear();  // the next activation takes over the document's invoice
    m_bEditingLabel = true;    // Esc, Del and Alt+Enter are this screen's own
}

void CTarvexInvoiceEntryBase::TakeOverInvoice() {
    CTarvexDoc* doc = GetDocument();
    if (!doc) return;
    if (CTarvexInvoice* edited = GetInvoice()) {  // one deleted meanwhile is edited no more
        CTarvexInvoiceHandler& invoices = doc->GetInvoiceHandler();
        bool found = false;
        for (int i = 0; i < invoices.GetSize() && !found; ++i)
            found = &invoices.ElementAt(i) == edited;
        if (!found) {
            m_editing.Drop();
            m_phone->clear();
        }
    }
    CTarvexInvoice* current = doc->GetCurrentInvoice();
    if (!current) return;
    if (GetInvoice() == current && current->GetName() == m_strInvoiceName) return;
    m_editing.TakeOver(current);
    m_strInvoiceName = current->GetName();
    doc->SetCurrentInvoice(nullptr);
    const bool was = m_phone->blockSignals(true);
    m_phone->clear();
    m_phone->blockSignals(was);
    OnInvoiceTakenOver();
}

void CTarvexInvoiceEntryBase::OnActivateView(bool activate) {
    CTarvexBaseForm::OnActivateView(activate);
    if (!activate) return;
    if (!m_list) {
        CreateList();
        ChainControls();
    }
    TakeOverInvoice();
    CTarvexDoc* doc = GetDocument();
    if (m_phone->count() == 0) {
        FillPhoneCombo();
        RefreshList();
        ShowLineNumber();
    }
    if (m_country->count() == 0 && doc) {
        const bool was = m_country->blockSignals(true);
        QString name;
        for (int i = 1; doc->GetCountryName(i, name) == 0; ++i) m_country->addItem(name);
        const int found = m_country->findText(m_strCountry, Qt::MatchExactly);
        m_country->setCurrentIndex(found >= 0 ? found : 0);
        m_country->blockSignals(was);
        ShowCountryCode();
    }
    if (m_numberMask->Stored().isEmpty()) {
        m_numberMask->Apply();
        UpdateButtons();
    }
    {
        const QString previous = m_callType->currentText();
        const bool was = m_callType->blockSignals(true);
        m_callType->clear();
        const CTarvexInvoice* invoice = GetInvoice();
        const double ld = invoice ? invoice->GetLdTotalCharges() : 0.0;
        const double intl = invoice ? invoice->GetIntlTotalCharges() : 0.0;
        if (ld != 0.0) m_callType->addItem(kLongDistance);
        if (intl != 0.0) m_callType->addItem(kInternational);
        if (m_callType->count() == 0) m_callType->addItems({kLongDistance, kInternational});
        const int found = m_callType->findText(previous, Qt::MatchExactly);
        m_callType->setCurrentIndex(found >= 0 ? found : 0);
        m_callType->blockSignals(was);
        OnCallTypeChanged();
    }
    if (m_durationMask->Stored().isEmpty()) {
        m_duration->setText(NormalizedMinutes(m_duration->text()));
        m_durationMask->Apply();
    }
    ActivateExtras();
    UpdateButtons();
    QStringList sources;
    Button(IDC_IMPORT)
        ->setEnabled(CallSources::Get().GetImportFromTypeList(sources) != 0 && !sources.isEmpty());
    update();
}

void CTarvexInvoiceEntryBase::FillPhoneCombo() {
    const bool was = m_phone->blockSignals(true);
    m_phone->clear();
    if (const CTarvexInvoice* invoice = GetInvoice()) {
        const CTarvexPhoneHandler phones = invoice->GetPhoneHandler();
        for (int i = 0; i < phones.GetSize() && i < 6; ++i) m_phone->addItem(phones[i].GetName());
    }
    int chosen = m_phone->findText(m_strPhone, Qt::MatchExactly);
    if (chosen < 0 && !GetWorkingCalls().IsEmpty())
        for (int i = 0; i < m_phone->count() && chosen < 0; ++i)
            if (GetWorkingCalls().Find(m_phone->itemText(i), -1) != -1) chosen = i;
    if (chosen < 0) chosen = 0;
    m_phone->setCurrentIndex(m_phone->count() > 0 ? chosen : -1);
    m_strPhone = m_phone->currentText();
    m_phone->blockSignals(was);
    ShowWholeItems(m_phone);
}

// ---------------------------------------------------------------- handlers

CTarvexPhone CTarvexInvoiceEntryBase::CurrentLine() const {
    if (!GetInvoice()) return CTarvexPhone();
    const CTarvexPhoneHandler phones = GetInvoice()->GetPhoneHandler();
    return phones.GetAt(phones.Find(m_strPhone));
}

bool CTarvexInvoiceEntryBase::IsLongDistance() const {
    return m_callType->currentText() == kLongDistance;
}

void CTarvexInvoiceEntryBase::OnPhoneChanged() {
    StoreCalls();
    m_strPhone = m_phone->currentText();
    RefreshList();
    ShowLineNumber();
    UpdateButtons();
}

void CTarvexInvoiceEntryBase::ShowLineNumber() {
    update(m_lineNumberPlace->geometry());
}

void CTarvexInvoiceEntryBase::OnCallTypeChanged() {
    if (IsLongDistance()) {
        m_number->show();
        m_country->hide();
        m_numberMask->Apply();
    } else {
        m_number->hide();
        m_country->show();
        ShowCountryCode();
    }
    UpdateButtons();
}

void CTarvexInvoiceEntryBase::ShowCountryCode() {
    if (IsLongDistance()) return;
    const int code = m_lookups.countryCode ? m_lookups.countryCode(m_country->currentText()) : -1;
    // A country the service does not know shows no code (and cannot be added).
    m_location->setText(code >= 0 ? CountryCodeText(code) : QString());
}

void CTarvexInvoiceEntryBase::OnCountryChanged() {
    ShowCountryCode();
    UpdateButtons();
}

void CTarvexInvoiceEntryBase::OnDurationLeft() {
    m_duration->setText(NormalizedMinutes(m_duration->text()));
    m_durationMask->Stored() = m_duration->text();
}

void CTarvexInvoiceEntryBase::UpdateButtons() {
    if (!m_list) return;
    const bool rows = m_list->GetItemCount() > 0;
    const bool selected = m_list->GetNextSelectedItem(-1) >= 0;
    Button(IDC_ANALYZE)->setEnabled(rows);
    Button(IDC_REMOVE)->setEnabled(selected);
    Button(IDC_UPDATE)->setEnabled(selected);
    const QString location = m_location->text();
    Button(IDC_ADD)->setEnabled(!location.isEmpty() && location != UnknownPlace());
    FollowTourState();
}

CallEntry CTarvexInvoiceEntryBase::EntryFromControls() const {
    CallEntry entry;
    entry.callType = m_callType->currentText();
    entry.number = m_number->text();
    entry.country = m_country->currentText();
    entry.minutes = m_duration->text();
    entry.minutesEdited = m_durationEdited;
    return entry;
}

QString CTarvexInvoiceEntryBase::CheckArgumentTo() const {
    if (!IsLongDistance()) return m_country->currentText();
    QString digits = m_number->text();
    CMainFrame::KeepDigits(digits);
    return digits;
}

void CTarvexInvoiceEntryBase::MarkModified() {
    m_editing.Changed();
    // The calls made from the entered ones as they were, many on a built invoice at the
    // bound (a rough estimate's few rows among them): freed off the window's thread.
    if (QList<CTarvexCallDetail> dropped = m_editing.TakeDropped().Calls(); !dropped.isEmpty())
        Filler().Discard(CTarvexListRows(), std::move(dropped));
    m_bSaved = false;  // what is on show now has not been checked and saved
}

void CTarvexInvoiceEntryBase::OnSampleDayChosen(const QDate& day) {
    if (!GetInvoice() || !m_list) return;
    // The rows as they stand, then every call on the day.
    if (!IsFillingList()) m_editing.SetLineRows(m_strPhone, RowsToStore());
    if (m_editing.ChooseSampleDay(day)) m_bSaved = false;
}

CTarvexCallDetail CTarvexInvoiceEntryBase::RowCall(int row) const {
    if (!m_list) return CTarvexCallDetail();
    return m_rowCalls.value(qsizetype(m_list->GetItemData(row)) - 1);
}

bool CTarvexInvoiceEntryBase::IsFillingList() const {
    return m_filler && m_filler->IsFilling();
}

void CTarvexInvoiceEntryBase::WriteRow(int row, const CTarvexCallDetail& call) {
    const quintptr id = m_list->GetItemData(row);
    if (id == 0) {
        m_rowCalls.append(call);
        m_list->SetItemData(row, quintptr(m_rowCalls.size()));
    } else {
        m_rowCalls[qsizetype(id) - 1] = call;
    }
    const QStringList columns = RowColumns(RowTextsOf(call, m_lookups), m_nFillStyle);
    if (id != 0) m_widths.Remove(RowTexts(row));
    m_widths.Add(columns);
    for (int c = 0; c < columns.size(); ++c) m_list->SetItemText(row, c, columns[c]);
}

QStringList CTarvexInvoiceEntryBase::RowTexts(int row) const {
    QStringList texts;
    for (int c = 0; c < m_list->columnCount(); ++c) texts.append(m_list->GetItemText(row, c));
    return texts;
}

void CTarvexInvoiceEntryBase::RefreshList() {
    if (!m_list) return;
    if (m_filler) m_filler->Cancel();
    const bool was = m_list->blockSignals(true);
    CTarvexListRows old = m_list->TakeAllRows();
    m_list->blockSignals(was);
    QList<CTarvexCallDetail> oldCalls = std::exchange(m_rowCalls, {});
    m_widths = ColumnWidths(m_list->font(), m_list->columnCount(), 0, {});
    CallListRequest request;
    request.calls = GetWorkingCalls();
    request.line = m_strPhone;
    request.fillStyle = m_nFillStyle;
    request.lookups = m_lookups;
    request.font = m_list->font();
    request.sort = CTarvexListCtrl::TakeSort(-1);
    const bool longList = GetWorkingCalls().GetSize() > s_rowsListedAtOnce;
    if (longList || old.Size() > s_rowsListedAtOnce) {
        Filler().Discard(std::move(old), std::move(oldCalls));
    }
    if (!longList) {
        EndFillWork();
        ShowFill(MakeCallListFill(request));
        return;
    }
    // The user waits: the frame takes no input until the rows are in.
    if (!m_fillWork && GetFrame())
        m_fillWork = GetFrame()->BeginLongWork(LoadString(kListingCalls).arg(m_strPhone));
    Filler().Start(std::move(request));
    FitColumns();
    UpdateButtons();
}

CallListFiller& CTarvexInvoiceEntryBase::Filler() {
    if (!m_filler)
        m_filler = std::make_unique<CallListFiller>(
            [this](std::unique_ptr<CallListFill> fill) { ShowFill(std::move(fill)); },
            [this](qsizetype done, qsizetype total) {
                if (m_fillWork && GetFrame()) GetFrame()->LongWorkProgress(m_fillWork, done, total);
            });
    return *m_filler;
}

void CTarvexInvoiceEntryBase::ShowFill(std::unique_ptr<CallListFill> fill) {
    EndFillWork();
    if (!fill || !m_list) return;
    m_rowCalls = std::move(fill->calls);
    const bool was = m_list->blockSignals(true);
    m_list->AddRows(fill->rows);
    m_list->blockSignals(was);
    m_widths = std::move(fill->widths);
    FitColumns();
    UpdateButtons();
}

void CTarvexInvoiceEntryBase::EndFillWork() {
    if (m_fillWork && GetFrame()) GetFrame()->EndLongWork(m_fillWork);
    m_fillWork = 0;
}

void CTarvexInvoiceEntryBase::OnRowSelected() {
    const int row = m_list->GetNextSelectedItem(-1);
    if (row >= 0) {
        const CallRowTexts texts = RowTextsOf(RowCall(row), m_lookups);
        m_callType->setCurrentIndex(m_callType->findText(texts.callType, Qt::MatchExactly));
        OnCallTypeChanged();
        if (IsLongDistance()) {
            m_number->setText(texts.toNumber);
            m_numberMask->Apply();
        } else {
            m_country->setCurrentIndex(m_country->findText(texts.toLocation, Qt::MatchExactly));
            ShowCountryCode();
        }
        m_duration->setText(texts.minutes);
        m_durationMask->Stored() = texts.minutes;
        m_durationEdited = false;  // the row's own minutes, its exact seconds behind them
        ShowRowExtras(texts);
        m_shownRow = {row, EntryFromControls()};
    }
    UpdateButtons();
}

bool CTarvexInvoiceEntryBase::FitsInInvoice(const CTarvexCallDetail* removed,
                                            const CTarvexCallDetail& added) {
    if (!GetInvoice() || !m_list) return true;
    const int rows = m_list->GetItemCount();
    qint64 perMonth = 0;
    for (int row = 0; row < rows; ++row) {
        const qsizetype id = qsizetype(m_list->GetItemData(row));
        if (id > 0 && id <= m_rowCalls.size())
            perMonth += m_rowCalls.at(id - 1).GetEstimateNumOfCalls();
    }
    const qint64 now = m_editing.StoredCallsWithLine(m_strPhone, rows, perMonth);
    const qint64 count =
        m_editing.StoredCallsWithLine(m_strPhone, rows + 1 - (removed ? 1 : 0),
                                      perMonth + added.GetEstimateNumOfCalls() -
                                          (removed ? removed->GetEstimateNumOfCalls() : 0));
    if (CallBoundAllows(count, now)) return true;
    ModalBoxes::Get().Message(this, LoadString(61320).arg(CTarvexGm::MaxCalls()).arg(count),
                              ProgramName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CTarvexInvoiceEntryBase::OnAdd() {
    if (IsFillingList()) return;  // the list is not the line's yet
    QString error;
    if (CheckRow(&error) != 0) {
        ModalBoxes::Get().Message(this, error, ProgramName(), MB_OK | MB_ICONEXCLAMATION);
        UpdateButtons();
        return;
    }
    const CTarvexCallDetail call = CallFromEntry(EntryFromControls(), CurrentLine(), m_nFillStyle);
    if (!FitsInInvoice(nullptr, call)) {
        UpdateButtons();
        return;
    }
    MarkModified();
    const int row = m_list->InsertItem(m_list->GetItemCount(), QString());
    WriteRow(row, call);
    FitColumns();
    m_list->scrollToItem(m_list->topLevelItem(row));
    m_list->SelectItem(row);
    UpdateButtons();
}

void CTarvexInvoiceEntryBase::OnUpdate() {
    if (IsFillingList()) return;
    const int row = m_list->GetNextSelectedItem(-1);
    if (row < 0) return;
    QString error;
    if (CheckRow(&error) != 0) {
        ModalBoxes::Get().Message(this, error, ProgramName(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The fields as the row put them: nothing to change (a call of an older file outside
    // the period keeps its date, which the date list cannot show).
    if (m_shownRow.row == row && m_shownRow.entry == EntryFromControls()) return;
    const CTarvexCallDetail before = RowCall(row);
    CTarvexCallDetail call = before;
    ApplyEntryToCall(call, RowTextsOf(call, m_lookups), EntryFromControls(), m_nFillStyle);
    if (!FitsInInvoice(&before, call)) return;
    MarkModified();
    WriteRow(row, call);
    FitColumns();
    // The fields now stand for the row as it is: an Update again changes nothing more.
    m_durationEdited = false;
    m_shownRow = {row, EntryFromControls()};
}

void CTarvexInvoiceEntryBase::OnRemove() {
    QTreeWidgetItem* current = m_list->currentItem();
    if (!current || !current->isSelected()) return;
    const int row = m_list->currentIndex().row();  // not a search of the rows for it
    MarkModified();
    const quintptr id = m_list->GetItemData(row);
    // Its call's place is left empty (no other call moves): storing closes the gaps.
    if (id > 0 && qsizetype(id) <= m_rowCalls.size()) m_rowCalls[qsizetype(id) - 1] = {};
    m_widths.Remove(RowTexts(row));
    m_list->DeleteItem(row);
    FitColumns();
    const int count = m_list->GetItemCount();
    if (count > 0) m_list->SelectItem(qMin(row, count - 1));
    UpdateButtons();
}

// ---------------------------------------------------------------- storing and leaving

QList<CTarvexCallDetail> CTarvexInvoiceEntryBase::RowsToStore() const {
    QList<CTarvexCallDetail> rows;
    AppendRows(rows);
    return rows;
}

void CTarvexInvoiceEntryBase::AppendRows(QList<CTarvexCallDetail>& calls) const {
    const int count = m_list ? m_list->GetItemCount() : 0;
    calls.reserve(calls.size() + count);
    for (int row = 0; row < count; ++row)
        calls.append(m_rowCalls.value(qsizetype(m_list->GetItemData(row)) - 1));
}

void CTarvexInvoiceEntryBase::StoreCalls() {
    // Unchanged, the working calls and the invoice hold what the list shows already (the
    // list may show them in another order: that is no change to write).
    if (!GetInvoice() || !m_list || !IsModified()) return;
    // The calls stored before, a long line's many: once replaced, freed off the window's
    // thread.
    QList<CTarvexCallDetail> before = m_editing.Calls().Calls();
    StoreListRows();
    m_editing.Store();
    AfterStore();
    if (before.size() > s_rowsListedAtOnce) Filler().Discard(CTarvexListRows(), std::move(before));
}

void CTarvexInvoiceEntryBase::StoreListRows() {
    // While the list is made the working calls hold the line's calls.
    if (IsFillingList()) return;
    // The held calls are the line's calls as edited, the rows' own, stored as they are
    // held: shared, not copied, whatever the list's order.
    if (StoresRowsAsHeld() && m_list) {
        CloseGaps();
        m_editing.SetLineRows(m_strPhone, m_rowCalls);
        return;
    }
    m_editing.SetLineRows(m_strPhone, RowsToStore());
}

void CTarvexInvoiceEntryBase::CloseGaps() {
    const int rows = m_list->GetItemCount();
    if (rows == m_rowCalls.size()) return;
    // The places of removed rows' calls go; every other call moves up to its new place,
    // in its order, and its row follows it.
    QList<qsizetype> place(m_rowCalls.size(), -1);
    for (int row = 0; row < rows; ++row)
        if (const qsizetype id = qsizetype(m_list->GetItemData(row)); id > 0 && id <= place.size())
            place[id - 1] = 0;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_rowCalls.size(); ++i) {
        if (place[i] < 0) continue;
        if (kept != i) m_rowCalls[kept] = std::move(m_rowCalls[i]);
        place[i] = kept++;
    }
    m_rowCalls.resize(kept);
    for (int row = 0; row < rows; ++row)
        if (const qsizetype id = qsizetype(m_list->GetItemData(row)); id > 0 && id <= place.size())
            m_list->SetItemData(row, quintptr(place[id - 1] + 1));
}

int CTarvexInvoiceEntryBase::SaveAndSwitch(unsigned command) {
    return Leave(command, true);
}

void CTarvexInvoiceEntryBase::OnEndWithoutAsking() {
    if (!m_bSaved) Leave(0, false);
}

int CTarvexInvoiceEntryBase::Leave(unsigned command, bool askUser) {
    CTarvexDoc* doc = GetDocument();
    CMainFrame* frame = GetFrame();
    StoreCalls();
    auto post = [&] {
        m_bSaved = true;
        if (command && frame) frame->PostCommand(command);
        return 1;
    };
    if (!GetInvoice() || !doc) return post();
    // With nobody to ask, every question is answered "continue anyway": what was entered
    // is kept as it stands, and the program's last save writes the invoice and reports
    // what it could not write.
    BoxQuestions boxes(this);
    GoOnAnswers goOn;
    FrameDocumentJobs jobs(doc, frame, this);
    jobs.pendingCommand = command;
    jobs.showError = askUser;
    jobs.keepCommandOnCancel = command == ID_SCREEN_INVOICES;
    jobs.saveNow = askUser;
    jobs.saveOnWorker = true;  // the bytes of a long list are made off the window's thread
    // Raised before the build starts: the switch its end posts goes ahead unchecked.
    const bool wasSaved = m_bSaved;
    m_bSaved = true;
    const LeaveAction action = m_editing.Leave(
        doc->GetInvoiceHandler(), askUser ? static_cast<UserQuestions&>(boxes) : goOn, jobs);
    switch (action) {
        case LeaveAction::Stay:
            m_bSaved = wasSaved;
            return 0;
        case LeaveAction::SaveAndBuild:
            return 1;  // the frame leaves when the build ends
        default:
            return post();  // nothing to build: leave at once
    }
}

bool CTarvexInvoiceEntryBase::OnInvoicesButton() {
    if (IsActionVetoedByTour()) return true;
    return SaveAndSwitch(ID_SCREEN_INVOICES) != 0;
}

void CTarvexInvoiceEntryBase::OnAnalyzeButton() {
    CTarvexDoc* doc = GetDocument();
    if (!SaveAndSwitch(ID_SCREEN_ANALYSIS)) return;
    if (GetFrame()) GetFrame()->SetExpectedScreen(ID_SCREEN_ANALYSIS);
    if (doc && GetInvoice()) doc->SetAnalysisRequest(GetInvoice()->GetName(), m_strPhone);
}

bool CTarvexInvoiceEntryBase::OnLeaveScreen(unsigned nextCommand) {
    const bool base = CTarvexBaseForm::OnLeaveScreen(nextCommand);
    if (m_bSaved) return base;
    SaveAndSwitch(nextCommand);
    return false;  // the switch comes later, as the posted command
}

bool CTarvexInvoiceEntryBase::PreTranslateKey(QObject* receiver, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        PostCommand(IDC_INVOICES);
    // Shift+F1 off the list (which shows its own cut texts whole): the invoice's name whole,
    // where the line above the fields cuts it, as its tooltip shows it to the mouse.
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    const QString name = GetInvoice() ? GetInvoice()->GetName() : QString();
    if (event->key() == Qt::Key_F1 &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier &&
        !(widget && m_list && (widget == m_list || m_list->isAncestorOf(widget))) &&
        ShownInvoiceName() != name) {
        const QRect place = InvoiceNameRect();
        QToolTip::showText(mapToGlobal(place.bottomLeft()), name, this, place);
        return true;
    }
    return CTarvexBaseForm::PreTranslateKey(receiver, event);
}

bool CTarvexInvoiceEntryBase::OnCommand(unsigned id) {
    switch (id) {
        case IDC_INVOICES:
            OnInvoicesButton();
            return true;
        case IDC_ANALYZE:
            OnAnalyzeButton();
            return true;
        case IDC_IMPORT:
            OnImportButton();
            return true;
        case IDC_ADD:
            OnAdd();
            return true;
        case IDC_UPDATE:
            OnUpdate();
            return true;
        case IDC_REMOVE:
            OnRemove();
            return true;
        default:
            return CTarvexBaseForm::OnCommand(id);
    }
}

// ---------------------------------------------------------------- import

void CTarvexInvoiceEntryBase::OnImportButton() {
    if (!GetInvoice() || m_importing) return;
    CallSources& sources = CallSources::Get();
    QStringList names;
    if (sources.GetImportFromTypeList(names) == 0 || names.isEmpty()) return;
    QString source;
    if (names.size() == 1) {
        source = names.first();
    } else {
        SourceApplicationDialog dialog(this);
        dialog.m_names = names;
        dialog.m_strChosen = CTarvexImport::CalderinSourceName();
        if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Source Application")) ==
            QDialog::Accepted)
            source = dialog.m_strChosen;
    }
    if (source.isEmpty()) return;
    if (sources.HasSingleFile(source))
        ReadImport(source, QString());
    else
        LocateImport(source);
}

void CTarvexInvoiceEntryBase::LocateImport(const QString& source) {
    CallSources& sources = CallSources::Get();
    const QString folder = sources.GetDefaultPath(source);
    const QString file = folder + (folder.isEmpty() ? QString() : QStringLiteral("/")) +
                         sources.GetDefaultFile(source);
    const QString ext = sources.GetDefaultExt(source);
    QFileDialog dialog(this, QString(), file, QStringLiteral("%1 (*.%2)").arg(source, ext));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(ext);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Open")) != QDialog::Accepted) return;
    ReadImport(source, dialog.selectedFiles().value(0));
}

void CTarvexInvoiceEntryBase::ReadImport(const QString& source, const QString& path) {
    CTarvexInvoice* invoice = GetInvoice();
    if (!invoice) return;
    StoreCalls();  // the rows on show first: the calls are added to them
    const ImportRequest request =
        m_editing.ImportRequestFor(source, path, m_strPhone, TypicalDay());
    // The file is read, each of its calls rated and the calls added to a copy of the
    // working calls as the frame's long work: on the job worker, so that the window
    // answers meanwhile and Escape can stop it. The frame takes no input meanwhile, so
    // the working calls stay as the copy has them.
    const QString what = LoadString(kImportingCalls).arg(source);
    CMainFrame* frame = GetFrame();
    QPointer<CTarvexInvoiceEntryBase> self(this);
    auto onRead = [self, invoice, source, path](ImportRead read) {
        if (self) self->OnImportRead(invoice, source, path, std::move(read));
    };
    m_importing = true;
    if (frame && frame->GetJobs() && frame->GetJobs()->StartImport(this, request, what, onRead))
        return;
    // No worker takes it: read here, the frame's notice painted from the progress calls.
    const int work = frame ? frame->BeginLongWork(what) : 0;
    ServiceImportRating rating;
    ImportRead read = ReadRecordedCalls(CallSources::Get(), request, rating,
                                        [frame, work](qint64 done, qint64 all) {
                                            if (frame) frame->LongWorkProgress(work, done, all);
                                        });
    if (frame) frame->EndLongWork(work);
    onRead(std::move(read));
}

void CTarvexInvoiceEntryBase::OnImportRead(CTarvexInvoice* invoice, const QString& source,
                                           const QString& path, ImportRead read) {
    m_importing = false;
    // Stopped, or the screen edits another invoice by now: nothing changes.
    if (read.stopped || invoice != GetInvoice()) return;
    const QString failed = source + QStringLiteral(" import failed");
    if (read.code < 0) {
        if (!path.isEmpty()) {
            ModalBoxes::Get().Message(this, CallSources::Get().GetErrorMessage(read.code), failed,
                                      MB_OK | MB_ICONHAND);
        } else if (ModalBoxes::Get().Message(
                       this,
                       QStringLiteral("Could not find or open the file containing the calls for "
                                      "%1.\nWould you like to locate it yourself?")
                           .arg(source),
                       failed, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            LocateImport(source);
        }
        return;
    }
    if (read.matching == 0) {
        QString text = QStringLiteral(
            "Could not find any calls matching this invoices details.\n\nUsually "
            "this is because the phone line that the calls were placed\nfrom "
            "doesn't exist in this invoice or that the date that the "
            "calls\nwere placed on don't fall in the time frame of this invoice.");
        if (const QString why = SkippedCallsText(read.outcome.skips, read.outcome.read);
            !why.isEmpty())
            text += QStringLiteral("\n\n") + why;
        ModalBoxes::Get().Message(this, text, failed, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const ImportOutcome outcome = m_editing.Import(read);
    if (outcome.added > 0) {
        m_bSaved = false;
        RefreshList();
    }
    // Said once the calls are held, in the invoice and in the list: whatever ends the
    // program while the box is open keeps them.
    if (const QString text = ImportOutcomeText(outcome); !text.isEmpty())
        BoxQuestions(this).Tell(text);
}

// ---------------------------------------------------------------- drawing, tips, tour

QRect CTarvexInvoiceEntryBase::CallFieldsRect() const {
    return m_entryFrame->geometry();
}

QRect CTarvexInvoiceEntryBase::LineAndInvoiceRect() const {
    return WithLabels(m_phone, this) | m_phoneLabelPlace->geometry() |
           m_lineNumberPlace->geometry() | m_invoiceNamePlace->geometry();
}

QRect CTarvexInvoiceEntryBase::InvoiceNameRect() const {
    const QRect place = m_invoiceNamePlace->geometry();
    return place.adjusted(fontMetrics().horizontalAdvance(InvoiceNamePrefix()), 0, 0, 0);
}

QString CTarvexInvoiceEntryBase::InvoiceNamePrefix() {
    return QStringLiteral("Invoice Name: ");
}

QFont CTarvexInvoiceEntryBase::InvoiceNameFont() const {
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

QString CTarvexInvoiceEntryBase::ShownInvoiceName() const {
    const QString name = GetInvoice() ? GetInvoice()->GetName() : QString();
    return QFontMetrics(InvoiceNameFont())
        .elidedText(name, Qt::ElideRight, InvoiceNameRect().width());
}

void CTarvexInvoiceEntryBase::OnDraw(QPainter& painter) {
    CTarvexBaseForm::OnDraw(painter);
    painter.save();
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    painter.setFont(font());
    painter.drawText(m_phoneLabelPlace->geometry(), flags, QStringLiteral("Calls placed from:"));
    // The name on one line, cut with "..." when it is longer than the line: its tooltip
    // holds it whole.
    const int line = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(m_invoiceNamePlace->geometry(), line, InvoiceNamePrefix());
    painter.setFont(InvoiceNameFont());
    painter.drawText(InvoiceNameRect(), line, ShownInvoiceName());
    painter.setFont(font());
    painter.drawText(m_lineNumberPlace->geometry(), flags, NumberText(CurrentLine().GetNumber()));
    painter.restore();
}

bool CTarvexInvoiceEntryBase::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString name = GetInvoice() ? GetInvoice()->GetName() : QString();
        if (InvoiceNameRect().contains(help->pos()) && ShownInvoiceName() != name) {
            QToolTip::showText(help->globalPos(), name, this, InvoiceNameRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return CTarvexBaseForm::event(event);
}

void CTarvexInvoiceEntryBase::AddToolTips() {
    for (QWidget* control : m_tipControls) AddToolTip(control, control->objectName().toUInt());
    for (unsigned id : {IDC_ADD, IDC_UPDATE, IDC_REMOVE, IDC_ANALYZE, IDC_INVOICES})
        AddToolTip(Button(id), id);
}

bool CTarvexInvoiceEntryBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_duration && event->type() == QEvent::FocusOut) OnDurationLeft();
    return CTarvexBaseForm::eventFilter(watched, event);
}

int CTarvexInvoiceEntryBase::OnTourStep(int step) {
    if (step != 8 || !GetFrame()) return -1;
    const QList<EntryTourRow> rows = TourRows();
    QList<TourStepDef> steps;
    // The fields of a call: every step of the call keeps clear of them all, for the user
    // types on from the field a step names into the next ones.
    const QRect callFields = CallFieldsRect();
    for (int i = 0; i < rows.size(); ++i) {
        const EntryTourRow& row = rows[i];
        const bool first = i == 0, last = i == rows.size() - 1;
        TourStepDef def;
        if (row.control) {
            const auto direction = static_cast<CTarvexArrow::ArrowDirection>(row.direction);
            QWidget* target = row.pointAt ? row.pointAt : row.control;
            def = StepAt(row.text, direction, target, this, 0, first ? QString() : kTourBack,
                         last ? QString() : kTourContinue);
            def.control = row.control;
            def.subject |= WithLabels(row.control, this) | callFields;
            // The line's label and number are painted beside its combo.
            if (row.control == m_phone)
                def.subject |= m_phoneLabelPlace->geometry() | m_lineNumberPlace->geometry();
            // The last step asks for the list's calls to be analyzed: the list stays in view,
            // and so do the fields of a call, for the user may add another first, and the
            // line and invoice it analyzes.
            if (last) def.subject |= m_listPlace->geometry() | LineAndInvoiceRect();
            // A label stands above the left part of its field: an arrow down comes in
            // near the field's right end.
            if (direction == CTarvexArrow::ArrowDown)
                def.arrow.SetPoint(def.arrow.GetPoint() +
                                   QPoint(target->width() - target->width() / 2 - 14, 0));
        } else {
            def.text = row.text;
            def.align = 2;
            def.back = kTourAnotherCall;
            def.subject = callFields;
            def.next = kTourContinue;
        }
        steps.append(def);
    }
    // Shown instead of the last step while the list has no call ("Analyze Invoice" cannot
    // be clicked yet): it says what to do first. Its text follows the last step's.
    // It names every field of a call, 'Add New Call' and 'Analyze Invoice': the text keeps
    // clear of them all.
    if (!rows.isEmpty()) {
        // It has no Continue: only a call in the list moves it on (to "Analyze Invoice").
        TourStepDef waiting = StepAt(rows.last().text + 1, CTarvexArrow::ArrowDown, Button(IDC_ADD),
                                     this, 0, kTourAnotherCall, QString(), false);
        waiting.subject |= m_entryFrame->geometry() | Button(IDC_ANALYZE)->geometry();
        steps.append(waiting);
    }
    const int shown = ShowTourSteps(GetFrame(), this, steps, 0);
    m_entryTour = shown == 1 ? GetFrame()->GetTourWindow() : nullptr;
    return shown;
}

void CTarvexInvoiceEntryBase::FollowTourState() {
    // The step that waits for a call and "Analyze Invoice" swap places as the list gets its
    // first call or loses its last, so that the text on show says what holds now.
    CMainFrame* frame = GetFrame();
    if (!m_entryTour || !frame || frame->GetTourWindow() != m_entryTour) return;
    const int analyze = static_cast<int>(TourRows().size()) - 1, waiting = analyze + 1;
    const int current = m_entryTour->GetCurrentStep();
    const bool calls = Button(IDC_ANALYZE)->isEnabled();
    if (current == waiting && calls) {
        m_entryTour->SetStep(analyze);
        // The call just added, the keyboard is back in the first field of a call, as it is
        // for the next call outside the tour.
        if (m_callType->isVisible() && m_callType->isEnabled()) {
            if (CTarvexTourText* text = m_entryTour->GetTextWindow())
                text->SetFocusReturn(m_callType);
            CTarvexTourText::FocusAsTabbed(m_callType);
        }
    } else if (current == analyze && !calls)
        m_entryTour->SetStep(waiting);
}

int CTarvexInvoiceEntryBase::OnTourNext(int payload, CTarvexTour* tour) {
    if (!tour) return 0;
    // The steps: the rows of TourRows, "Another Call" second to last, "Analyze Invoice"
    // last, then the step that waits for a call.
    const int another = static_cast<int>(TourRows().size()) - 2;
    const int analyze = another + 1, waiting = another + 2;
    const int current = tour->GetCurrentStep();
    if (current != another && current != waiting) return 0;
    if (payload == 0)
        tour->SetStep(0);  // "Another Call": the steps of a call once more
    else if (!Button(IDC_ANALYZE)->isEnabled())
        tour->SetStep(waiting);
    else if (current == waiting)
        tour->SetStep(analyze);
    else
        return 0;  // on to "Analyze Invoice", the tour's own step change
    return -1;     // the tour's own step change is vetoed
}
