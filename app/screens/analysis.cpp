/*
 * Rates the calls of one telephone line of an invoice against the plans and shows the ranking as a
 * chart and a grid. A choice in either list leads to OnAnalyze, which has missing calls built
 * first, then takes a kept result or starts a rating job; both ways end in ShowResult, which ranks
 * the costs and fills the two views. m_bBusy is set from the start of a rating until its result
 * arrives, and a second request in that time is dropped. Kept results last for one visit to the
 * screen.
 */
#include "screens/analysis.h"

#include <grendal/barchart.h>
#include <grendal/layout.h>
#include <grendal/spreadsheet.h>
#include <orbly/document.h>
#include <orbly/ratingservice.h>
#include <pomelor/service.h>
#include <tarvexshared/tabchain.h>

#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "commands.h"
#include "framejobs.h"
#include "mainframe.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/money.h"
#include "tarvexcore/sharedbill.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/textformats.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/settings.h"
#include "wholetext.h"

using namespace tarvex;
using namespace tarvex::analysis;

namespace {
constexpr unsigned kDialog = 183;
const QString kSection = QStringLiteral("Analysis");
constexpr unsigned kTitleSavings = 61223;
constexpr unsigned kTitleCost = 61224;
constexpr unsigned kNoHowToChange = 61390;

constexpr unsigned kOwnBill = 61366;  // "\"%1\" is your own bill: %2 has no rate for ..."
// Bounds both the rows the telephone list shows at once and the lines taken from an invoice.
constexpr int kMaxPhones = 6;

// Where the controls stand on the form (pixels at scale 1.0).
const QRect kGotoRect(471, 14, 90, 26);
const QRect kHeaderRect(16, 50, 549, 60);
const QRect kInvoiceLabelRect(28, 56, 220, 18);
const QRect kInvoiceComboRect(28, 76, 228, 24);
const QRect kPhoneLabelRect(270, 56, 180, 18);
const QRect kPhoneComboRect(270, 76, 172, 24);
const QRect kCountRect(454, 58, 106, 46);
const QRect kLine1Rect(20, 116, 541, 22);
const QRect kLine2Rect(20, 140, 541, 18);
const QRect kLine3Rect(20, 158, 541, 22);
const QRect kTitleRect(100, 184, 381, 22);
const QRect kChartRect(18, 210, 545, 140);
const QRect kLegendRect(18, 361, 300, 24);
const QRect kViewFrameRect(330, 357, 130, 32);
const QRect kBarRect(337, 361, 56, 24);
const QRect kListRect(398, 361, 56, 24);
const QRect kMainMenuRect(471, 359, 90, 26);
const QRect kAnalyzeRect(454, 20, 8, 8);
const QRect kHowRect(454, 30, 8, 8);

// Compares combo texts as a sorted drop-down list orders them.
bool ComboOrder(const QString& a, const QString& b) {
    // Names that differ only in case are ordered by a second, exact comparison, so "HOME" stands
    // before "Home" whatever order they came in.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

void FillSorted(QComboBox* combo, QStringList names) {
    std::stable_sort(names.begin(), names.end(), ComboOrder);
    combo->addItems(names);
    tarvex::ShowWholeItems(combo);
}

int FindExact(const QComboBox* combo, const QString& text) {
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The size unit of the grid and the chart: the style's scroll-bar extent, raised so that
// a row of the font fits.
int ScrollUnit(const QWidget* widget) {
    // With an extent of 17 and a font 16 pixels high the unit is 22, the larger of 17 and 16 + 6.
    return std::max(widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget),
                    widget->fontMetrics().height() + 6);
}
}  // namespace

CTarvexAnalysis::CTarvexAnalysis() : CTarvexBaseForm(kDialog) {
    m_strTitle = QStringLiteral("Analysis");
    m_strSection = kSection;
    m_strTitleText = LoadString(kTitleSavings);
    m_strInvoice = Settings::Get().GetProfileString(kSection, QStringLiteral("Invoice"), QString());
    BuildControls();
    m_pFramedCtrl = FindControl(IDC_HEADER);
    // The form's own tooltips show the plan names it cuts whole, even with help tips off.
    setProperty(grendal::kWholeTextTips, true);
}

CTarvexAnalysis::~CTarvexAnalysis() {
    WriteSettings();
    ClearCache();
}

void CTarvexAnalysis::WriteSettings() {
    Settings::Get().WriteProfileString(kSection, QStringLiteral("Invoice"), m_strInvoice);
}

QWidget* CTarvexAnalysis::Control(unsigned id) const {
    return FindControl(id);
}

// ---------------------------------------------------------------- controls

void CTarvexAnalysis::BuildControls() {
    // Statics that only lend the form a rectangle, a font and a text to paint.
    auto area = [this](unsigned id, const QString& text, const QRect& r) {
        AddControl<QLabel>(id, r, text)->hide();
    };
    auto button = [this](unsigned id, const QString& text, const QRect& r) {
        return AddControl<QPushButton>(id, r, text);
    };

    m_invoices = AddControl<QComboBox>(IDC_INVOICES, kInvoiceComboRect);
    m_phones = AddControl<QComboBox>(IDC_PHONES, kPhoneComboRect);
    m_phones->setMaxVisibleItems(kMaxPhones);
    area(IDC_CHART, QString(), kChartRect);
    area(IDC_HEADER, QString(), kHeaderRect);
    area(IDC_INVOICE_LABEL, QStringLiteral("Invoice to analyze:"), kInvoiceLabelRect);
    area(IDC_PHONE_LABEL, QStringLiteral("Telephone to analyze:"), kPhoneLabelRect);
    area(IDC_LINE2, QStringLiteral("The best carrier and plan for you is:"), kLine2Rect);
    area(IDC_LINE3, QStringLiteral(" at a cost of \t which would save you "), kLine3Rect);
    area(IDC_LINE1, QStringLiteral("You currently use \t and your cost is "), kLine1Rect);
    area(IDC_COUNT, QStringLiteral("0 Plans were analyzed"), kCountRect);
    area(IDC_TITLE, QStringLiteral("Title"), kTitleRect);
    area(IDC_LEGEND, QStringLiteral("Static"), kLegendRect);
    area(IDC_VIEW_FRAME, QString(), kViewFrameRect);

    // The label of each view button's place, under the button: the place of the hidden
    // button shows it on a flat face.
    auto place = [this](const char* name, const QString& text, const QRect& r) {
        // Id 0, since the button over the label has the control id; AddToolTips finds the label by
        // its object name instead.
        auto* label = AddControl<QLabel>(0, r.adjusted(2, 2, -2, -2), text);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
    };
    place(kBarPlace, QStringLiteral("Bar"), kBarRect);
    place(kListPlace, QStringLiteral("List"), kListRect);

    m_list = button(IDC_LIST, QStringLiteral("&List"), kListRect);
    m_bar = button(IDC_BAR, QStringLiteral("&Bar"), kBarRect);
    // Only the button for the other view is on show: List to begin with, and Bar after
    // OnListButton.
    m_bar->hide();
    m_analyze = button(IDC_ANALYZE, QStringLiteral("&Analyze"), kAnalyzeRect);
    m_analyze->hide();
    QPushButton* mainMenu = button(IDC_MAIN_MENU, QStringLiteral("&Main Menu"), kMainMenuRect);
    button(IDC_GOTO, QStringLiteral("&Goto"), kGotoRect)->hide();
    m_how = button(IDC_HOW, QStringLiteral("&How"), kHowRect);
    m_how->hide();
    m_how->setEnabled(false);

    // activated comes only from a choice by the user. Where the code sets the current index
    // itself, it has to call what should follow as well.
    connect(m_invoices, &QComboBox::activated, this, [this] { OnInvoiceChanged(); });
    connect(m_phones, &QComboBox::activated, this, [this] { OnPhoneChanged(); });
    connect(m_list, &QPushButton::clicked, this, [this] { OnListButton(); });
    connect(m_bar, &QPushButton::clicked, this, [this] { OnBarButton(); });
    connect(m_analyze, &QPushButton::clicked, this, [this] { OnAnalyzeButton(); });
    connect(mainMenu, &QPushButton::clicked, this, [this] { OnMainMenu(); });
}

// The grid and the chart over the chart area, each a whole number of size units high.
void CTarvexAnalysis::CreateResultViews() {
    // Makes each view once; later calls only set the names and the Tab order again. ShowResult
    // calls it too, so a result finds both views there.
    const QRect area = kChartRect;
    if (!m_chart) {
        m_chart = new CTarvexBarChart;
        const int u = ScrollUnit(this);
        // Rounds down to whole units and adds 2. For the 140 pixels here a unit of 22 gives 6 * 22
        // + 2 = 134; a unit of 20 gives 142, too high, so one unit goes and 122 remain.
        int height = area.height() / u * u + 2;
        if (height > area.height()) height -= u;
        m_chart->Create(1, QRect(area.topLeft(), QSize(area.width(), height)), this, IDC_CHART);
        m_chart->SetNumberText(&MoneyText);
        m_chart->SetColorOrder(ColourOrder());
        m_chart->update();
    }
    if (!m_sheet) {
        m_sheet = new CTarvexSpreadSheet;
        m_sheet->Create(0, area, this, IDC_CHART);
        m_sheet->SetSortFunc(&CompareCells);
        // The amount columns as wide as their heading or a bold "$9999.99" ("-100%") needs;
        // the plan names take the rest, so that a long name is cut where it still tells
        // itself from the others.
        const int name = m_sheet->GetStringWidth(QStringLiteral("Plan Name"));
        QFont bold = m_sheet->font();
        bold.setWeight(QFont::Bold);
        const QFontMetrics cells(bold);
        const struct {
            const char* heading;
            const char* widest;
        } columns[] = {{"Total", "$9999.99"},
                       {"Long Distance", "$9999.99"},
                       {"International", "$9999.99"},
                       {"Savings", "-100%"}};
        int widths[4], amounts = 0;
        for (int c = 0; c < 4; ++c) {
            // The heading is measured by the sheet, the widest amount in bold with 12 pixels
            // added, as ShowResult writes the amounts in bold.
            widths[c] =
                std::max(m_sheet->GetStringWidth(QString::fromLatin1(columns[c].heading)),
                         cells.horizontalAdvance(QString::fromLatin1(columns[c].widest)) + 12);
            amounts += widths[c];
        }
        const int u = ScrollUnit(m_sheet);
        // What is left after a scroll unit, 2 pixels, the heading of the name column and the
        // amount columns. With 545 wide, a unit of 22, a name of 70 and amounts of 320 it is 131,
        // and the first column gets 201. A negative rest counts as 0, so the column never starts
        // narrower than its heading.
        const int rest = m_sheet->GetClientRect().width() - u - 2 - name - amounts;
        m_sheet->InsertColumn(0, QStringLiteral("Plan Name"), 0, name + std::max(rest, 0));
        for (int c = 0; c < 4; ++c)
            m_sheet->InsertColumn(c + 1, QString::fromLatin1(columns[c].heading), 2, widths[c]);
        m_sheet->SetColorOrder(ColourOrder());
        connect(m_sheet, &CTarvexSpreadSheet::rowNotify, this,
                [this](unsigned, int row) { ShowHowToChange(row); });
        connect(
            m_sheet, &CTarvexSpreadSheet::rowTip, this, [this](unsigned, int row, QString* text) {
                const QString plan = m_sheet->GetItemText(row, 0);
                *text =
                    plan.isEmpty() ? QString() : QStringLiteral("How to change to %1").arg(plan);
            });
        m_sheet->update();
    }
    // Both views stand in the chart area (the hidden static of that id): each has a name
    // of its own.
    m_chart->setObjectName(QString::fromLatin1(kChartName));
    m_sheet->setObjectName(QString::fromLatin1(kSheetName));
    // The views are made last: Tab walks the choices, the view on show, then the buttons
    // under it from left to right.
    SetTabChain(
        {m_invoices, m_phones, m_chart, m_sheet, m_bar, m_list, FindControl(IDC_MAIN_MENU)});
}

// ---------------------------------------------------------------- base form

void CTarvexAnalysis::ShowToolTips(bool on) {
    if (m_sheet) m_sheet->ShowToolTips(on);
    CTarvexBaseForm::ShowToolTips(on);
}

bool CTarvexAnalysis::OnLeaveScreen(unsigned nextCommand) {
    // Invoices can change on the other screens, so results kept past this point could be out of
    // date. The invoice analysed last goes to the document, where FillInvoiceList picks it up on a
    // later visit unless something else takes or replaces it first.
    ClearCache();
    if (CTarvexDoc* document = GetDocument()) document->SetSelectedInvoice(m_strLastInvoice);
    return CTarvexBaseForm::OnLeaveScreen(nextCommand);
}

// Emptying the invoice list makes the next OnActivateView fill it anew, and the flag makes that
// activation analyse. An activation without this step keeps the list as it is.
void CTarvexAnalysis::OnEnterScreen() {
    m_nPlanCount = 0;
    m_strLastInvoice.clear();
    m_strLastPhone.clear();
    m_invoices->clear();
    m_bAnalyzeOnActivation = true;
    ClearResults();
}

void CTarvexAnalysis::AddToolTips() {
    CTarvexBaseForm::AddToolTips();
    for (unsigned id :
         {IDC_MAIN_MENU, IDC_INVOICES, IDC_PHONES, IDC_BAR, IDC_LIST, IDC_ANALYZE, IDC_HOW})
        AddToolTip(FindControl(id), id);
    // Over the place of a hidden view button as well.
    AddToolTip(findChild<QLabel*>(kBarPlace, Qt::FindDirectChildrenOnly), IDC_BAR);
    AddToolTip(findChild<QLabel*>(kListPlace, Qt::FindDirectChildrenOnly), IDC_LIST);
}

// Works in a fixed order: views, invoice list, a request left in the document, then the analysis.
// The lists are filled with m_bBusy set, so the OnAnalyze calls inside the filling return at once
// and the choice is settled before any rating starts.
void CTarvexAnalysis::OnActivateView(bool activate) {
    CTarvexBaseForm::OnActivateView(activate);
    if (!activate) return;
    CreateResultViews();
    m_bBusy = true;  // the analysis that the list filling asks for waits
    if (m_invoices->count() == 0) FillInvoiceList();
    m_bBusy = false;

    CTarvexDoc* document = GetDocument();
    const QString request = document ? document->TakeAnalysisRequest() : QString();
    if (!request.isEmpty()) {
        // A request is the invoice name, then a newline and the telephone name. "March\nHome" has
        // its newline at 5: left(5) is "March" and mid(6) is "Home". Without a newline the whole
        // text is the invoice and the telephone is empty.
        const int newline = static_cast<int>(request.indexOf('\n'));
        const QString invoice = newline < 0 ? request : request.left(newline);
        const QString phone = newline < 0 ? QString() : request.mid(newline + 1);
        const int invoiceIndex = FindExact(m_invoices, invoice);
        if (invoiceIndex >= 0) {
            m_invoices->setCurrentIndex(invoiceIndex);
            m_bBusy = true;
            OnInvoiceChanged();
            m_bBusy = false;
        }
        const int phoneIndex = FindExact(m_phones, phone);
        if (phoneIndex >= 0) {
            m_phones->setCurrentIndex(phoneIndex);
            // Cleared before the call, so that the test at the end does not ask for the same
            // analysis a second time.
            m_bAnalyzeOnActivation = false;
            OnAnalyze();
        } else if (m_phones->count() > 0) {
            m_phones->setCurrentIndex(0);
        }
    }
    if (!m_pGotoButton) m_pGotoButton = FindControl(IDC_GOTO);
    if (m_bAnalyzeOnActivation) {
        m_bAnalyzeOnActivation = false;
        OnAnalyze();
    }
}

bool CTarvexAnalysis::OnCommand(unsigned id) {
    switch (id) {
        case ID_FILE_PRINT:
            OnFilePrint();
            return true;
        case ID_FILE_PRINT_DIRECT:
            OnFilePrintDirect();
            return true;
        case ID_FILE_PRINT_PREVIEW:
            OnFilePrintPreview();
            return true;
        // The command given to StartInvoiceBuild in OnAnalyze: the build has ended and the
        // analysis starts over.
        case ID_ANALYZE_BUILT:
            OnAnalyze();
            return true;
        default:
            return CTarvexBaseForm::OnCommand(id);
    }
}

bool CTarvexAnalysis::PreTranslateKey(QObject* receiver, QKeyEvent* event) {
    // The menus carry no Print item: the Print key is the way to print.
    if (event->matches(QKeySequence::Print)) {
        OnCommand(ID_FILE_PRINT);
        return true;
    }
    return CTarvexBaseForm::PreTranslateKey(receiver, event);
}

bool CTarvexAnalysis::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint pos = help->pos();
        QString text;
        QRect rect;
        // The first match wins: a plan name of the summary, then the plan count if there is a text
        // about plans left out, then the place of the Goto button, that one only while the frame's
        // tooltips are on.
        const auto tip = std::find_if(std::begin(m_tips), std::end(m_tips), [&](const auto& t) {
            return !t.text.isEmpty() && t.rect.contains(pos);
        });
        if (tip != std::end(m_tips)) {
            text = tip->text;
            rect = tip->rect;
        } else if (!m_ranking.leftOutTip.isEmpty() &&
                   Control(IDC_COUNT)->geometry().contains(pos)) {
            text = m_ranking.leftOutTip;
            rect = Control(IDC_COUNT)->geometry();
        } else if (m_pGotoButton && m_pGotoButton->geometry().contains(pos) && GetFrame() &&
                   GetFrame()->ToolTipsEnabled()) {  // help, unlike the names above
            text = LoadToolTip(IDC_GOTO);
            rect = m_pGotoButton->geometry();
        }
        if (text.isEmpty()) {
            // Takes down a tip still on show from another place on the form; the ignored event
            // tells Qt that no tip was given.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this, rect);
        }
        return true;
    }
    return CTarvexBaseForm::event(event);
}

// ---------------------------------------------------------------- choosing

void CTarvexAnalysis::FillInvoiceList() {
    m_invoices->clear();
    CTarvexDoc* document = GetDocument();
    if (!document) return;
    CTarvexInvoiceHandler& invoices = document->GetInvoiceHandler();
    if (invoices.GetSize() == 0) return;
    QStringList names;
    for (int i = 0; i < invoices.GetSize(); ++i) names.append(invoices.GetAt(i).GetName());
    FillSorted(m_invoices, names);
    // The invoice last chosen on the reports screen comes first.
    const QString handedOver = document->GetSelectedInvoice();
    const int handedIndex = handedOver.isEmpty() ? -1 : FindExact(m_invoices, handedOver);
    if (handedIndex >= 0) {
        document->SetSelectedInvoice(QString());
        m_invoices->setCurrentIndex(handedIndex);
        OnInvoiceChanged();
        return;
    }
    int index = FindExact(m_invoices, m_strInvoice);
    if (index < 0) {
        index = 0;
        m_strInvoice = m_invoices->itemText(0);
    }
    m_invoices->setCurrentIndex(index);
    OnInvoiceChanged();
}

// Fills the telephone list before the analysis, which reads both lists. An invoice the document
// cannot find gives null, which empties the telephone list.
void CTarvexAnalysis::OnInvoiceChanged() {
    m_strInvoice = m_invoices->currentText();
    CTarvexDoc* document = GetDocument();
    const int index = document ? document->GetInvoiceHandler().Find(m_strInvoice) : -1;
    FillPhoneList(index < 0 ? nullptr : &document->GetInvoiceHandler().ElementAt(index));
    OnAnalyze();
}

void CTarvexAnalysis::FillPhoneList(const CTarvexInvoice* invoice) {
    m_phones->clear();
    if (!invoice) return;
    const CTarvexPhoneHandler lines = invoice->GetPhoneHandler();
    if (lines.GetSize() == 0) return;
    QStringList names;
    for (int i = 0; i < lines.GetSize() && i < kMaxPhones; ++i) names.append(lines[i].GetName());
    FillSorted(m_phones, names);
    // A line of the same name stays chosen when the invoice changes; only when the new invoice has
    // none does the first one take over and replace the remembered name.
    int index = FindExact(m_phones, m_strPhone);
    if (index < 0) {
        index = 0;
        m_strPhone = m_phones->itemText(0);
    }
    m_phones->setCurrentIndex(index);
}

void CTarvexAnalysis::OnPhoneChanged() {
    m_strPhone = m_phones->currentText();
    OnAnalyze();
}

void CTarvexAnalysis::OnAnalyzeButton() {
    m_pInvoice = nullptr;
    // Forgets the earlier attempt, so that a build that failed can be tried again.
    m_strBuilt.clear();
    OnAnalyze();
}

void CTarvexAnalysis::OnAnalyze() {
    if (m_bBusy) return;
    // Each early return below clears the flag again. When a rating or a kept result is under way
    // it stays set past the end of this method, and OnRatingResult or ShowCachedResult clears it.
    m_bBusy = true;
    m_analyze->setEnabled(false);
    ClearResults();
    m_nPlanCount = 0;

    CTarvexDoc* document = GetDocument();
    const QString invoiceName = m_invoices->currentText();
    const int index = document ? document->GetInvoiceHandler().Find(invoiceName) : -1;
    if (index < 0) {
        // The list names an invoice the document no longer has (renamed or deleted since
        // the list was filled, or no invoice at all): nothing to rate.
        m_pInvoice = nullptr;
        m_bBusy = false;
        UpdateButtons();
        return;
    }
    m_pInvoice = &document->GetInvoiceHandler().ElementAt(index);
    if (m_pInvoice->GetNumberOfGeneratedCalls() == 0) {
        // Calls entered and none made of them (a build that did not end, or failed): built
        // now, through the frame's road (its notice, its box for a failure that says the
        // cause), and analysed when it ends. Once: a build that failed has said why.
        const bool tried = m_strBuilt == invoiceName;
        m_strBuilt = invoiceName;
        if (!UnbuiltInvoiceText(*m_pInvoice).isEmpty() && !tried && GetFrame() &&
            GetFrame()->StartInvoiceBuild(this, this, m_pInvoice, ID_ANALYZE_BUILT, true, false)) {
            // Cleared before the build ends, as ID_ANALYZE_BUILT runs OnAnalyze again and a set
            // flag would turn it away.
            m_bBusy = false;
            return;
        }
        // The box is left out in one case: a build was tried and the invoice is still unbuilt.
        if (!tried || UnbuiltInvoiceText(*m_pInvoice).isEmpty())
            ModalBoxes::Get().Message(this, NoAnalysisCallsText(*m_pInvoice),
                                      QStringLiteral("No valid calls"), MB_OK);
        m_bBusy = false;  // the next choice analyses again
        return;
    }
    m_strBuilt.clear();
    if (GetFrame()) GetFrame()->WarnInvalidCountries(*m_pInvoice);
    const QString phoneName = m_phones->currentText();
    // A result kept from this visit first: no call is looked at again.
    const bool cached = !phoneName.isEmpty() && FindCachedResult(invoiceName, phoneName);
    // The generated calls are shared with the invoice, never copied here: the job takes
    // the line's calls apart on its worker.
    const CTarvexCallDetailHandler generated = m_pInvoice->GetGeneratedCallDetailHandler();
    // A kept result needs no calls, so only a new rating is refused for a telephone that is empty
    // or has none.
    if (!cached && (phoneName.isEmpty() || generated.Find(phoneName) < 0)) {
        ModalBoxes::Get().Message(this,
                                  QStringLiteral("No valid calls exist for current phone in this "
                                                 "invoice.\nPlease choose a different phone or go "
                                                 "to\nthe invoice manager and enter new calls."),
                                  QStringLiteral("No valid calls"), MB_OK);
        m_bBusy = false;
        return;
    }
    if (cached) {
        QPointer<CTarvexAnalysis> self(this);
        // Queued, so a kept result is shown after this method has returned and the last names are
        // noted. The QPointer turns null if the screen is deleted first.
        QMetaObject::invokeMethod(
            this,
            [self, invoiceName, phoneName] {
                if (self) self->ShowCachedResult(invoiceName, phoneName);
            },
            Qt::QueuedConnection);
    } else if (!StartRating(generated, invoiceName, phoneName)) {
        m_bBusy = false;
    }
    // UpdateButtons compares the lists with these names, so Analyze stays disabled until the
    // choice differs.
    m_strLastInvoice = invoiceName;
    m_strLastPhone = phoneName;
    UpdateButtons();
}

// False means that nothing runs, for want of a frame, a job runner or a started job, and the
// caller has to clear m_bBusy. Otherwise the finished job comes back through OnRatingResult.
bool CTarvexAnalysis::StartRating(const CTarvexCallDetailHandler& generated,
                                  const QString& invoiceName, const QString& phoneName) {
    CFrameJobs* jobs = GetFrame() ? GetFrame()->GetJobs() : nullptr;
    if (!jobs) return false;
    const bool others =
        m_pInvoice && RatesOtherLines(*m_pInvoice, phoneName, LoadString(kDontKnowPlan));
    return jobs->StartLineRating(
        this, [this](std::unique_ptr<RatingJob> job) { OnRatingResult(std::move(job)); }, generated,
        invoiceName, phoneName, others);
}

// ---------------------------------------------------------------- results

void CTarvexAnalysis::OnRatingResult(std::unique_ptr<RatingJob> job) {
    // A job is kept only after it was shown: a failed ranking returns false, and the same pair is
    // rated again next time. The flag is cleared for a null job as well.
    if (job && ShowResult(*job)) CacheResult(std::move(job));
    m_bBusy = false;
}

void CTarvexAnalysis::ShowCachedResult(const QString& invoiceName, const QString& phoneName) {
    // Looked up again, since the cache may have been emptied while the call was queued; then
    // nothing is drawn.
    if (const RatingJob* job = FindCachedResult(invoiceName, phoneName)) ShowResult(*job);
    m_bBusy = false;
}

// Serves new and kept jobs alike and takes no ownership. The ranking is worked out from the job's
// rows every time, and false means that it failed and the views are empty.
bool CTarvexAnalysis::ShowResult(const RatingJob& job) {
    RankingInput input;
    input.rows = PlanCosts(job.rows);
    input.result = job.result;
    for (const UnratedPlan& plan : job.leftOut)
        input.leftOut.append({QString::fromStdString(plan.plan), plan.unratedCalls});
    input.unrated = CountUnrated(job.unratedCodes);
    if (m_pInvoice)
        FillFromBill(input, *m_pInvoice, job.phoneName, job.others, job.othersResult,
                     LoadString(kDontKnowPlan));
    const Ranking ranking = RankPlans(input);
    if (ranking.failed) {
        ClearResults();
        ModalBoxes::Get().Message(this,
                                  QStringLiteral("An error occured in our database and your plan "
                                                 "cannot not be analyzed. (%1)")
                                      .arg(ranking.errorNumber),
                                  QStringLiteral("Database Error"), MB_OK);
        return false;
    }
    m_ranking = ranking;
    m_nPlanCount = ranking.planCount;
    // Every plan the service knows: a cut name must not read as one of them, ranked or not.
    m_planNames.clear();
    // Both values of the flag are asked for and a name found twice is entered once, giving one
    // list for the grid and the chart.
    for (const int business : {0, 1}) {
        QStringList plans;
        CRatingService::Get().GetPlanList(plans, business);
        for (const QString& plan : plans)
            if (!m_planNames.contains(plan)) m_planNames.append(plan);
    }
    CreateResultViews();
    m_sheet->SetCutNames(m_planNames);
    m_chart->SetCutNames(m_planNames);
    m_sheet->DeleteAllItems();
    m_chart->DeleteAllItems();
    m_chart->SetMiddleNumber(ranking.middle);
    // The rows' text in the active colour, whatever the window's state while the frame's
    // long work still runs.
    const unsigned plain = palette().color(QPalette::Active, QPalette::WindowText).rgb();
    // The rows go in as the service ranked them; the grid and the chart sort them by the
    // ranking's one order, as the core did.
    QList<const RankedRow*> inServiceOrder(ranking.rows.size());
    // origin[k] is the service's index of ranked row k. With origins 2, 0, 1 the first ranked row
    // goes to slot 2, the second to 0 and the third to 1. A missing entry counts as k itself.
    for (int k = 0; k < ranking.rows.size(); ++k)
        inServiceOrder[ranking.origin.value(k, k)] = &ranking.rows[k];
    for (int i = 0; i < inServiceOrder.size(); ++i) {
        const RankedRow& row = *inServiceOrder[i];
        const int r = m_sheet->InsertItem(i, row.cells[0], plain, 0);
        for (int c = 1; c < 5; ++c)
            m_sheet->SetItemText(r, c, row.cells[c], TextColour(row.kind), SHEET_STYLE_BOLD);
        m_chart->InsertItem(i, row.cells[0], BarColour(row.kind), row.shownTotal());
    }
    m_sheet->SortItems(1, true);
    UpdateButtons();
    update();
    return true;
}

// The cache keeps ownership: the pointer holds until the cache is cleared or a new job for the
// same pair takes its place. Null means no such result.
RatingJob* CTarvexAnalysis::FindCachedResult(const QString& invoiceName,
                                             const QString& phoneName) const {
    for (const auto& job : m_cache)
        if (job->invoiceName == invoiceName && job->phoneName == phoneName) return job.get();
    return nullptr;
}

void CTarvexAnalysis::CacheResult(std::unique_ptr<RatingJob> job) {
    if (!job) return;
    // A kept job needs only its result rows.
    job->records.RemoveAll();
    // ShowResult reads the rows, the results and the left-out plans, and none of the lists emptied
    // here.
    job->calls.RemoveAll();
    job->otherCalls.RemoveAll();
    // One job for a pair of invoice and telephone: a newer one replaces the kept one, which
    // deletes it.
    for (auto& kept : m_cache)
        if (kept->invoiceName == job->invoiceName && kept->phoneName == job->phoneName) {
            kept = std::move(job);
            return;
        }
    m_cache.push_back(std::move(job));
}

void CTarvexAnalysis::ClearCache() {
    m_cache.clear();
}

// Empties what is shown and leaves the kept results alone. The views are tested because
// OnEnterScreen can call this before they are made.
void CTarvexAnalysis::ClearResults() {
    if (m_sheet) m_sheet->DeleteAllItems();
    if (m_chart) m_chart->DeleteAllItems();
    m_ranking = Ranking();
    for (SummaryTip& tip : m_tips) tip = SummaryTip();
    update();
}

void CTarvexAnalysis::UpdateButtons() {
    const QString invoice = m_invoices->currentText(), phone = m_phones->currentText();
    // Analyze is for a choice that differs from the last one analysed; How needs a best plan,
    // which ClearResults takes away.
    m_analyze->setEnabled(!invoice.isEmpty() && !phone.isEmpty() &&
                          (invoice != m_strLastInvoice || phone != m_strLastPhone));
    m_how->setEnabled(!m_ranking.bestPlan.isEmpty());
}

// ---------------------------------------------------------------- views and how-to

void CTarvexAnalysis::OnListButton() {
    m_bar->show();
    m_list->hide();
    // The pressed button has just been hidden, so the keyboard focus is given to the one that took
    // its place.
    m_bar->setFocus();
    if (m_sheet) m_sheet->show();
    if (m_chart) m_chart->hide();
    m_strTitleText = LoadString(kTitleSavings);
    update();
}

void CTarvexAnalysis::OnBarButton() {
    m_list->show();
    m_bar->hide();
    m_list->setFocus();
    if (m_chart) m_chart->show();
    if (m_sheet) m_sheet->hide();
    m_strTitleText = LoadString(kTitleCost);
    update();
}

// The row is the grid's own, in its sorted order, so the plan is read from the cell and not from
// the ranking's list. An empty cell ends it without a box.
void CTarvexAnalysis::ShowHowToChange(int row) {
    if (!m_sheet) return;
    const QString plan = m_sheet->GetItemText(row, 0);
    if (plan.isEmpty()) return;
    QString text;
    // The user's own row never reaches the service. It gets the text with the plan's name and its
    // count of unrated calls when that plan was left out, and the plain refusal otherwise.
    if (plan == MyPlanName() && !m_ranking.ownPlanLeftOut.isEmpty()) {
        // Not a plan of its own: the bill standing in for the user's plan, left out.
        text = LoadString(kOwnBill).arg(plan, m_ranking.ownPlanLeftOut,
                                        QString::number(m_ranking.ownPlanUnrated));
    } else if (plan == MyPlanName()) {
        text = QStringLiteral(
                   "Sorry Tarvex!Ovra cannot tell you how change to \"%1\" because it "
                   "is a fictional plan")
                   .arg(plan);
    } else {
        QString phone, carrier;
        // 0 is the answer with a telephone and carrier to show; any other value gives the general
        // text.
        if (CRatingService::Get().GetHowToChange(plan, phone, carrier) == 0)
            text = texts::HowToChange(plan, carrier, phone, plan);
        else
            text = LoadString(kNoHowToChange);
    }
    ModalBoxes::Get().Message(this, text, ProgramName(), MB_OK | MB_ICONINFORMATION);
}
