/*
 * Draws a graph of one invoice, chosen with its report type in two combo boxes, and prints it.
 * RefreshReport gets a row of figures for the invoice, from the cache or from its generated calls,
 * and ShowReport turns that row into the graph of the chosen type. An invoice without generated
 * calls may first be built: the graph stays empty until ID_REPORTS_BUILT comes back through
 * OnCommand and refreshes again. The invoice list must be filled before the type list, because the
 * invoice decides which types are offered. The last choices and looks are read in the constructor
 * and written in the destructor.
 */
#include "screens/reports.h"

#include <grendal/graphs.h>
#include <orbly/document.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <cmath>

#include "commands.h"
#include "mainframe.h"
#include "paint3d.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/userplan.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/settings.h"
#include "wholetext.h"

using namespace tarvex;
using namespace tarvex::reports;

namespace {
constexpr unsigned kDialog = 178;
const QString kSection = QStringLiteral("Reports");
constexpr unsigned kUnpricedOne = 61360;   // "1 call could not be priced under %1"
constexpr unsigned kUnpricedMany = 61361;  // "%1 calls could not be priced under %2"
constexpr unsigned kUnpricedNote = 61362;  // "%1: left out of these sums."

const QRect kTypeGroup(16, 52, 272, 58);
const QRect kInvoiceGroup(296, 52, 269, 58);
const QRect kGraphArea(18, 120, 545, 230);

// The report type of a combo text, or -1.
int TypeOfText(const QString& text) {
    // Rests on the report names being consecutive strings in the order of ReportType, which is
    // also how FillReportTypes fills the box; the index found is therefore the type.
    for (int i = 0; i < ReportTypeCount; ++i)
        if (LoadString(kFirstReportString + i) == text) return i;
    return -1;
}

// A whole-text match that ignores case, as a combo box's exact search does.
int FindExact(const QComboBox* combo, const QString& text) {
    // An empty text counts as not found, so that the callers go on to their next choice.
    return text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString);
}
}  // namespace

QList<MenuPopup> CTarvexReports::PrintMenu() {
    return {{QStringLiteral("&Options"),
             {{CTarvexReports::ID_FILE_PRINT, QStringLiteral("&Print...\tCtrl+P")},
              {CTarvexReports::ID_FILE_PRINT_PREVIEW, QStringLiteral("print perv")},
              {0, QString()},
              {ID_TOGGLE_TOOLTIPS, QStringLiteral("&Enable Tool-Tips")},
              {0, QString()},
              {ID_APP_EXIT, QStringLiteral("E&xit\tAlt+F4")}}}};
}

CTarvexReports::CTarvexReports() : CTarvexBaseForm(kDialog) {
    m_strTitle = QStringLiteral("Reports");
    m_strSection = kSection;

    auto area = [this](unsigned id, const QRect& r) {
        auto* w = AddControl<QWidget>(id, r);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->hide();  // only its rectangle counts: the form draws there
        return w;
    };
    auto button = [this](unsigned id, const QString& text, const QRect& r) {
        return AddControl<QPushButton>(id, r, text);
    };

    m_pGotoButton = area(IDC_GOTO, QRect(471, 14, 90, 26));
    area(IDC_TYPE_GROUP, kTypeGroup);
    area(IDC_INVOICE_GROUP, kInvoiceGroup);
    AddControl<QLabel>(IDC_SEE, QRect(kTypeGroup.left() + 10, kTypeGroup.top() + 6, 250, 18),
                       QStringLiteral("I want to see my:"));
    m_types = AddControl<QComboBox>(
        IDC_REPORT_TYPE,
        QRect(kTypeGroup.left() + 10, kTypeGroup.top() + 26, kTypeGroup.width() - 20, 24));
    AddControl<QLabel>(IDC_FROM_INVOICE,
                       QRect(kInvoiceGroup.left() + 10, kInvoiceGroup.top() + 6, 249, 18),
                       QStringLiteral("From invoice:"));
    m_invoices = AddControl<QComboBox>(
        IDC_INVOICE,
        QRect(kInvoiceGroup.left() + 10, kInvoiceGroup.top() + 26, kInvoiceGroup.width() - 20, 24));

    // The graph stands over its placeholder, which the form frames.
    QWidget* placeholder = area(IDC_GRAPH, kGraphArea);
    m_pFramedCtrl = placeholder;
    m_graph = new CTarvexGraphs;
    m_graph->Create(1, kGraphArea, this, IDC_GRAPH);
    m_graph->stackUnder(placeholder);

    auto* mainMenu = button(1000, QStringLiteral("&Main Menu"), QRect(12, 359, 80, 26));
    // Line and Bar share one rectangle, as do 2D and 3D below; SwapButtons keeps one of each pair
    // hidden.
    m_line = button(IDC_LINE, QStringLiteral("Line"), QRect(390, 359, 80, 26));
    m_bar = button(IDC_BAR, QStringLiteral("Bar"), QRect(390, 359, 80, 26));
    m_2d = button(IDC_2D, QStringLiteral("2D"), QRect(480, 359, 80, 26));
    m_3d = button(IDC_3D, QStringLiteral("3D"), QRect(480, 359, 80, 26));
    connect(mainMenu, &QPushButton::clicked, this, &CTarvexBaseForm::OnMainMenu);
    connect(m_line, &QPushButton::clicked, this, &CTarvexReports::ToggleBarLine);
    connect(m_bar, &QPushButton::clicked, this, &CTarvexReports::ToggleBarLine);
    connect(m_2d, &QPushButton::clicked, this, &CTarvexReports::Toggle3D);
    connect(m_3d, &QPushButton::clicked, this, &CTarvexReports::Toggle3D);
    connect(m_invoices, &QComboBox::currentIndexChanged, this, &CTarvexReports::OnInvoiceChanged);
    connect(m_types, &QComboBox::currentIndexChanged, this, &CTarvexReports::OnReportTypeChanged);

    Settings& s = Settings::Get();
    m_strInvoice = s.GetProfileString(kSection, QStringLiteral("Invoice"), QString());
    m_strType = s.GetProfileString(kSection, QStringLiteral("Report Type"), QString());
    // Each flag starts as the other look, so that the first toggle brings the saved one.
    m_bBar = s.GetProfileInt(kSection, QStringLiteral("Bar Graph"), 0) ? 0 : 1;
    m_b3D = s.GetProfileInt(kSection, QStringLiteral("3D View"), 0) ? 0 : 1;
    // With 0 saved for "Bar Graph" the flag starts at 1, ToggleBarLine draws bars and turns it to
    // 0, and 0 is saved again. The stored value thus names the look the next press brings, not the
    // one on screen. With nothing saved the graph opens with 3D bars. The graph and all four
    // buttons must exist before these calls.
    Toggle3D();
    ToggleBarLine();
}

CTarvexReports::~CTarvexReports() {
    WriteSettings();
}

void CTarvexReports::WriteSettings() {
    Settings& s = Settings::Get();
    s.WriteProfileString(kSection, QStringLiteral("Invoice"), m_strInvoice);
    s.WriteProfileString(kSection, QStringLiteral("Report Type"), m_strType);
    s.WriteProfileInt(kSection, QStringLiteral("Bar Graph"), m_bBar);
    s.WriteProfileInt(kSection, QStringLiteral("3D View"), m_b3D);
}

QWidget* CTarvexReports::Control(unsigned id) const {
    return FindControl(id);
}

unsigned CTarvexReports::GetOptionsMenuId() const {
    return IDR_PRINT_MENU;
}

void CTarvexReports::AddToolTips() {
    for (unsigned id : {1078u, 1079u, 1202u, 1203u, 1205u, 1206u, 1000u, 1148u})
        AddToolTip(Control(id), id);
}

// ---------------------------------------------------------------- looks

namespace {
// One of the two buttons of a place shows and keeps the keyboard. Neither is a default
// button: one drawn as default looks as if it had the keyboard all the time.
void SwapButtons(QPushButton* shown, QPushButton* hidden) {
    // Hiding the button that has the keyboard makes Qt pass the focus on, so the shown button
    // takes it last.
    hidden->hide();
    shown->show();
    shown->setFocus();
}
}  // namespace

// The flag is read as the look to draw now and turned round at the end. With m_bBar set, bars are
// drawn and the Line button is offered; the next call then finds it clear and draws lines.
// Toggle3D works the same way with its own flag.
void CTarvexReports::ToggleBarLine() {
    SwapButtons(m_bBar ? m_line : m_bar, m_bBar ? m_bar : m_line);
    m_graph->SetGraphStyle(m_bBar ? GRAPH_STYLE_BARS : GRAPH_STYLE_LINES);
    m_graph->update();
    m_bBar = !m_bBar;
}

void CTarvexReports::Toggle3D() {
    SwapButtons(m_b3D ? m_2d : m_3d, m_b3D ? m_3d : m_2d);
    m_graph->SetGraphDisplayStyle(m_b3D ? GRAPH_DISPLAY_3D : GRAPH_DISPLAY_FLAT);
    m_graph->update();
    m_b3D = !m_b3D;
}

// ---------------------------------------------------------------- lists

void CTarvexReports::FillInvoiceList() {
    // Without the block, the first item added would become current and run OnInvoiceChanged, which
    // would overwrite m_strInvoice before it is looked up below.
    const QSignalBlocker block(m_invoices);
    m_invoices->clear();
    CTarvexDoc* doc = GetDocument();
    if (!doc) return;
    CTarvexInvoiceHandler& handler = doc->GetInvoiceHandler();
    for (int i = 0; i < handler.GetSize(); ++i) m_invoices->addItem(handler.GetAt(i).GetName());
    ShowWholeItems(m_invoices);
    // With no invoices m_strInvoice is left alone, so the remembered name is not lost.
    if (m_invoices->count() == 0) return;
    // The invoice the analysis screen handed over, else the last one shown, else the first.
    int index = FindExact(m_invoices, doc->GetSelectedInvoice());
    // A name handed over is used up once it is found; one that matches no invoice stays in the
    // document.
    if (index >= 0) doc->SetSelectedInvoice(QString());
    if (index < 0) index = FindExact(m_invoices, m_strInvoice);
    m_invoices->setCurrentIndex(index >= 0 ? index : 0);
    m_strInvoice = m_invoices->currentText();
}

bool CTarvexReports::InvoiceHasUnknownPlan(const QString& invoiceName) const {
    CTarvexDoc* doc = GetDocument();
    if (!doc) return false;
    const int index = doc->GetInvoiceHandler().Find(invoiceName);
    if (index < 0) return false;
    // The invoice's own lines are looked at, not the document's list of lines. One line without a
    // known plan is enough; a missing invoice counts as having none, which leaves all report types
    // on offer.
    const CTarvexPhoneHandler phones = doc->GetInvoiceHandler().GetAt(index).GetPhoneHandler();
    const QString dontKnow = LoadString(kDontKnowPlan);
    for (int i = 0; i < phones.GetSize(); ++i)
        if (IsUnknownPlan(phones.GetAt(i).GetPlanName(), dontKnow)) return true;
    return false;
}

void CTarvexReports::FillReportTypes() {
    // Without the plan of every line, spendings cannot be told: only calling habits.
    const int count =
        InvoiceHasUnknownPlan(m_invoices->currentText()) ? TotalSpendings : ReportTypeCount;
    // Blocked so that filling the box cannot run OnReportTypeChanged and replace m_strType. The
    // shorter list works because the types before TotalSpendings come first in the enumeration.
    const QSignalBlocker block(m_types);
    m_types->clear();
    for (int i = 0; i < count; ++i) m_types->addItem(LoadString(kFirstReportString + i));
    const int index = FindExact(m_types, m_strType);
    // m_strType is not changed when its type is not on offer. A user who looks at spendings and
    // moves to an invoice with an unknown plan sees the first type, and gets the spendings back on
    // returning to an invoice whose plans are all known, unless another type was picked meanwhile.
    m_types->setCurrentIndex(index >= 0 ? index : 0);
}

void CTarvexReports::OnInvoiceChanged() {
    m_strInvoice = m_invoices->currentText();
    // Refills the types before the comparison, since the new invoice may take away the type that
    // was shown. The fill sends no signal, so this method has to ask for the drawing itself.
    FillReportTypes();
    if (m_invoices->currentText() != m_drawnInvoice || m_types->currentText() != m_drawnType)
        RefreshReport();
}

void CTarvexReports::OnReportTypeChanged() {
    m_strType = m_types->currentText();
    if (m_types->currentText() != m_drawnType || m_invoices->currentText() != m_drawnInvoice)
        RefreshReport();
}

// ---------------------------------------------------------------- the report

void CTarvexReports::RefreshReport() {
    const QString type = m_types->currentText();
    const QString invoiceName = m_invoices->currentText();
    if (type.isEmpty() || invoiceName.isEmpty()) return;
    // Noted before the work starts, so the change handlers compare with what was last asked for,
    // even when the outcome is an empty graph.
    m_drawnType = type;
    m_drawnInvoice = invoiceName;
    ReportRow row;
    // Rows are kept by invoice name alone: one row serves all report types, so a change of type
    // finds it here and computes nothing anew.
    if (!FindCachedReportRow(m_cache, row, invoiceName)) {
        CTarvexInvoice invoice;
        if (CTarvexDoc* doc = GetDocument()) {
            const int index = doc->GetInvoiceHandler().Find(invoiceName);
            if (index >= 0) invoice = doc->GetInvoiceHandler().GetAt(index);
        }
        const CTarvexCallDetailHandler calls = invoice.GetGeneratedCallDetailHandler();
        if (calls.IsEmpty()) {
            // Drawn when its build ends; a build that failed has said why.
            const bool tried = m_strBuilt == invoiceName;
            // `tried` has to be read before this call, which sets m_strBuilt itself. On true a
            // build is under way and the graph waits empty. On false the message appears, except
            // after an earlier try on an invoice that still has an unbuilt text, where the build
            // has already told the user.
            if (BuildUnbuiltInvoice(invoiceName)) {
                ShowEmptyGraph(type);
                return;
            }
            if (!tried || UnbuiltInvoiceText(invoice).isEmpty())
                ModalBoxes::Get().Message(this, NoAnalysisCallsText(invoice),
                                          QStringLiteral("No valid calls"), MB_OK);
        } else {
            // Calls are there, so the note of a tried build is dropped and a later refresh may
            // start one again.
            m_strBuilt.clear();
        }
        // Also reached with no calls, after the message above. A row that cannot be made is not
        // cached, so the next refresh tries again.
        if (!BuildReportRow(row, invoice, calls, LoadString(kDontKnowPlan))) {
            ShowEmptyGraph(type);
            return;
        }
        m_cache.append(row);
    }
    ShowReport(row);
}

bool CTarvexReports::BuildUnbuiltInvoice(const QString& invoiceName) {
    // Calls entered and none made of them (the program ended between the save of the
    // calls and that of their build, or a build failed): built as the analysis builds it,
    // through the frame's road with its notice and its box for a failure.
    CTarvexDoc* doc = GetDocument();
    const int index = doc ? doc->GetInvoiceHandler().Find(invoiceName) : -1;
    // The name check allows one try in a row for an invoice. Without it a failed build would end
    // in RefreshReport, which would start the same build again, and so on. Entering the screen
    // clears the name and so allows a new try.
    if (index < 0 || m_strBuilt == invoiceName) return false;
    // Points at the invoice in the document, where RefreshReport works on a copy; the refresh
    // after the build reads the calls from the document again.
    CTarvexInvoice* invoice = &doc->GetInvoiceHandler().ElementAt(index);
    if (UnbuiltInvoiceText(*invoice).isEmpty() || !GetFrame()) return false;
    // Set before the start, so that a refresh arriving during the call already finds the try
    // noted.
    m_strBuilt = invoiceName;
    return GetFrame()->StartInvoiceBuild(this, this, invoice, ID_REPORTS_BUILT, true, false);
}

void CTarvexReports::ShowEmptyGraph(const QString& type) {
    // Named as the type box says, not as the last one drawn.
    m_graph->DeleteAllItems();
    // m_shown is reset along with the graph, so that both agree and no note or labels of the last
    // report remain.
    m_shown = ReportGraph();
    m_shown.title = type;
    m_graph->SetTitle(m_shown.title);
    m_graph->SetNote(m_shown.note);
    m_graph->SetBottomTextList(m_shown.labels);
    m_graph->update();
}

void CTarvexReports::ShowReport(const ReportRow& row) {
    const QString title = m_types->currentText();
    const int type = TypeOfText(title);
    // A title that is no report name leaves the graph as it stands.
    if (type < 0) return;
    m_shown = BuildReportGraph(
        static_cast<ReportType>(type), title, row,
        {LoadString(kUnpricedNote), LoadString(kUnpricedOne), LoadString(kUnpricedMany)});
    m_graph->SetXTitle(m_shown.xTitle);
    m_graph->SetLeftText(m_shown.leftText);
    m_graph->SetTitle(m_shown.title);
    m_graph->SetNote(m_shown.note);
    // The old series go before the new ones are put in, since the new report may have fewer series
    // or values. Below, k numbers the series and i the place along the bottom, in step with the
    // labels.
    m_graph->DeleteAllItems();
    for (int k = 0; k < m_shown.series.size(); ++k) {
        const ReportSeries& series = m_shown.series[k];
        m_graph->InsertGraph(k, series.name, QRgb(series.colourA), QRgb(series.colourB));
        for (int i = 0; i < series.values.size(); ++i) m_graph->InsertItem(k, i, series.values[i]);
    }
    m_graph->SetBottomTextList(m_shown.labels);
    m_graph->update();
}

// ---------------------------------------------------------------- screen switch

bool CTarvexReports::OnLeaveScreen(unsigned nextCommand) {
    // Hands the current invoice to the document; on a return to this screen FillInvoiceList looks
    // for that name first.
    if (CTarvexDoc* doc = GetDocument()) doc->SetSelectedInvoice(m_invoices->currentText());
    // A cached row knows just its invoice's name and would not notice calls changed on another
    // screen, so the rows last for one stay.
    m_cache.clear();
    return CTarvexBaseForm::OnLeaveScreen(nextCommand);
}

void CTarvexReports::OnEnterScreen() {
    // Both lists first, then one drawing.
    m_drawnType.clear();
    m_drawnInvoice.clear();
    m_strBuilt.clear();
    // This order is needed: the types depend on the current invoice, and the report on both. Both
    // fills block their signals, so the drawing has to be asked for here.
    FillInvoiceList();
    FillReportTypes();
    RefreshReport();
}

// ---------------------------------------------------------------- printing

QRect CTarvexReports::PrintTarget(const QSize& graph, const QSize& page, int dpiX, int dpiY) {
    // The graph's size in hundredths of an inch on the printer, then scaled by the
    // smaller of the ratios of the page to it (the width's on a tie).
    const int w = graph.width() * dpiX / 100;
    const int h = graph.height() * dpiY / 100;
    // The whole-number division can give 0 for a tiny graph (1 pixel at 72 dpi), which must not
    // reach the divisions below.
    if (w <= 0 || h <= 0 || page.isEmpty()) return QRect();
    // A 500 by 200 graph at 600 dpi measures 3000 by 1200. On a page of 6000 by 4500 the ratios
    // are 2 and 3.75; the smaller one gives 6000 by 2400, which fills the width and keeps the
    // proportions.
    const double rx = page.width() / double(w);
    const double ry = page.height() / double(h);
    const double r = rx <= ry ? rx : ry;
    return QRect(0, 0, static_cast<int>(std::floor(w * r)), static_cast<int>(std::floor(h * r)));
}

bool CTarvexReports::PrintTo(QPrinter& printer) {
    QPainter painter;
    // Fails when the printer cannot be started. The page is measured from the running painter, so
    // it is the one being printed on, with its final paper and orientation.
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    const QRect target =
        PrintTarget(m_graph->size(), page.size(), printer.logicalDpiX(), printer.logicalDpiY());
    m_graph->OnPrint(&painter, target);
    return painter.end();
}

// A printer for the graph: across the page unless the user turns it.
static void PreparePrinter(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
}

void CTarvexReports::Print(bool withDialog) {
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        // The dialog works on this same printer, so what the user sets there is in force when
        // PrintTo measures the page. Anything but Accepted prints nothing.
        if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Print")) != QDialog::Accepted) return;
    }
    PrintTo(printer);
}

void CTarvexReports::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for a new painting whenever its page setup changes, and PrintTo then fits
    // the graph to the page afresh. The printer is declared first because it must outlive the
    // preview that uses it.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(*target); });
    ModalBoxes::Get().Dialog(preview, QStringLiteral("Print Preview"));
}

bool CTarvexReports::OnCommand(unsigned id) {
    switch (id) {
        case ID_FILE_PRINT:
            Print(true);
            return true;
        case ID_FILE_PRINT_DIRECT:
            Print(false);
            return true;
        case ID_FILE_PRINT_PREVIEW:
            PrintPreview();
            return true;
        case ID_REPORTS_BUILT:
            // The build started by BuildUnbuiltInvoice has ended: the refresh now finds the calls,
            // or finds the try noted and does not start another.
            RefreshReport();
            return true;
        default:
            return CTarvexBaseForm::OnCommand(id);
    }
}

// ---------------------------------------------------------------- drawing

void CTarvexReports::OnDraw(QPainter& painter) {
    CTarvexBaseForm::OnDraw(painter);
    // Saved and restored so that the pens set below do not reach whatever is painted next.
    painter.save();
    // The two groups sunken into the form.
    for (const QRect& group : {kTypeGroup, kInvoiceGroup}) {
        DrawDouble3dRect(painter, group.adjusted(0, 1, 0, 0), QColor(128, 128, 128),
                         QColor(255, 255, 255), QColor(0, 0, 0), QColor(224, 224, 224));
    }
    // A black and a grey frame round each toggle button, the button face inside.
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (QPushButton* b : {m_line, m_bar, m_2d, m_3d}) {
        // One button of each pair is hidden, so each place gets a single frame.
        if (b->isHidden()) continue;
        const QRect r = b->geometry();
        painter.fillRect(r.adjusted(-1, -1, 1, 1), face);
        painter.setPen(QColor(0, 0, 0));
        // drawRect reaches one pixel beyond the rectangle's width and height, hence the smaller
        // numbers on the right and bottom. A button covering 390 to 469 across gets its black
        // lines at 387 and 472, three pixels off on either side, and its grey ones at 388 and 471.
        painter.drawRect(r.adjusted(-3, -3, 2, 2));
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(r.adjusted(-2, -2, 1, 1));
    }
    painter.restore();
}
