// The reports screen (its sums without widgets: tarvex_reportsums_test) over a document
// with hand-set generated calls as of 15 March 1998: every report type through the combo
// with its picture, one drawing per entry and selection, the cache, the " Don't know"
// lines, the settings and printing to a one-page PDF.
#include "screens/reports.h"

#include <grendal/graphs.h>
#include <orbly/billingperiod.h>
#include <orbly/document.h>

#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <numeric>

#include "reportcalls.h"
#include "tarvexcore/reportsdata.h"
#include "tarvexcore/stringtable.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace tarvex::reports;
using namespace tarvex::reportstest;

namespace {
bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

// The reports screen over a document holding the given invoices.
struct ReportsScreen {
    AppFixture app;
    CTarvexReports* screen = nullptr;

    explicit ReportsScreen(const QList<CTarvexInvoice>& invoices) {
        for (const CTarvexInvoice& invoice : invoices)
            app.Document().GetInvoiceHandler().Add(invoice);
    }
    // The first switch to the screen (boxes it shows must be expected first).
    bool Open() {
        app.Frame();
        const bool on = app.SwitchTo(ID_SCREEN_REPORTS);
        screen = app.Screen<CTarvexReports>(ID_SCREEN_REPORTS);
        return on && screen;
    }
    QComboBox* Types() const {
        return qobject_cast<QComboBox*>(screen->Control(CTarvexReports::IDC_REPORT_TYPE));
    }
    QComboBox* Invoices() const {
        return qobject_cast<QComboBox*>(screen->Control(CTarvexReports::IDC_INVOICE));
    }
    QStringList TypeTexts() const {
        QStringList texts;
        for (int i = 0; i < Types()->count(); ++i) texts << Types()->itemText(i);
        return texts;
    }
};
}  // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void graphsOfEveryType();
    void printTarget();
    void everyTypeThroughTheCombo();
    void oneDrawingPerEntryAndSelection();
    void cacheRedrawsWithoutCalls();
    void emptyGraphIsNamedAsTheTypeBoxSays();
    void dontKnowLineOffersHabitsOnly();
    void handOverInvoice();
    void toggles();
    void settingsAfterRestart();
    void printsOnePage();
    void unpricedCallsAreLeftOutAndNamed();
    void anUnbuiltInvoiceIsBuiltAndDrawn();
};

void ReportsTest::initTestCase() {
    QString why;
    QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
}

void ReportsTest::graphsOfEveryType() {
    ReportRow row;
    QCOMPARE(BuildReportRow(row, Invoice("March", MarchCalls()), MarchCalls()), 1);
    struct Expected {
        ReportType type;
        int slotCount;
        QString xTitle, scaleText;  // the scale's text of 0.625 (a half cent: "$0.63 ")
        int slot;
        double total;
    };
    // One slot of the total series each: minutes or dollars, divided as the type says.
    const Expected expected[] = {
        {TotalCallingHabits, 28, "Dur. (Min)", "0.6 ", 0, 10.0},
        {WeeklyCallingHabits, 7, "Dur. (Min)", "0.6 ", 0, 11.0 / 4},
        {DailyCallingHabits, 24, "Dur. (Min)", "0.6 ", 0, 10.0 / 28},
        {TotalSpendings, 28, "Call Cost", "$0.63 ", 15, 3.00},
        {WeeklySpendings, 7, "Call Cost", "$0.63 ", 0, 1.25 / 4},
        {DailySpendings, 24, "Call Cost", "$0.63 ", 10, 0.40 / 28},
    };
    for (const Expected& e : expected) {
        const QString title = LoadString(kFirstReportString + e.type);
        const ReportGraph graph = BuildReportGraph(e.type, title, row);
        QCOMPARE(graph.title, title);
        QCOMPARE(graph.xTitle, e.xTitle);
        QVERIFY(graph.leftText);
        QCOMPARE(graph.leftText(0.625), e.scaleText);
        QCOMPARE(graph.labels.size(), e.slotCount);
        QCOMPARE(graph.series.size(), 3);
        // The larger average first: long distance in minutes, international in dollars.
        QCOMPARE(graph.series[1].name, e.type < TotalSpendings ? QString("Long Distance Calls")
                                                               : QString("International Calls"));
        QCOMPARE(graph.series[0].values.size(), e.slotCount);
        QCOMPARE(graph.series[0].values[e.slot], e.total);
    }
    QCOMPARE(LoadString(11000), QString("Total Invoice Calling Habits"));
    QCOMPARE(LoadString(11005), QString("Avg. Daily Spendings"));
}

void ReportsTest::printTarget() {
    // A graph of 545 x 230 pixels on a page of 600 dots per inch: 3270 x 1380 dots, then
    // as wide as the page.
    QCOMPARE(CTarvexReports::PrintTarget(QSize(545, 230), QSize(4800, 6600), 600, 600),
             QRect(0, 0, 4800, 2025));
    // A short page: as high as the page.
    QCOMPARE(CTarvexReports::PrintTarget(QSize(100, 100), QSize(400, 200), 100, 100),
             QRect(0, 0, 200, 200));
    // The same ratio both ways: the whole page.
    QCOMPARE(CTarvexReports::PrintTarget(QSize(200, 100), QSize(400, 200), 100, 100),
             QRect(0, 0, 400, 200));
    QCOMPARE(CTarvexReports::PrintTarget(QSize(0, 100), QSize(400, 200), 100, 100), QRect());
}

void ReportsTest::everyTypeThroughTheCombo() {
    ReportsScreen r({Invoice("March", MarchCalls())});
    QVERIFY(r.Open());
    ReportRow row;
    BuildReportRow(row, Invoice("March", MarchCalls()), MarchCalls());
    QCOMPARE(r.TypeTexts().size(), 6);
    TARVEX_COMPARE_SNAPSHOT(render(r.screen), "reports_screen");
    CTarvexGraphs* graph = r.screen->Graph();
    for (int type = 0; type < ReportTypeCount; ++type) {
        r.Types()->setCurrentIndex(type);
        const ReportGraph expected =
            BuildReportGraph(static_cast<ReportType>(type), r.Types()->itemText(type), row);
        const ReportGraph& shown = r.screen->GetShownGraph();
        QCOMPARE(shown.title, LoadString(kFirstReportString + type));
        QCOMPARE(shown.labels, expected.labels);
        QCOMPARE(shown.series, expected.series);
        QCOMPARE(graph->GetGraphCount(), 3);
        for (int k = 0; k < 3; ++k) QCOMPARE(graph->GetValues(k), expected.series[k].values);
        const QImage image = render(graph);
        QVERIFY2(HasColour(image, kTotalColour), qPrintable(shown.title));
        QVERIFY2(HasColour(image, kLongDistanceColour), qPrintable(shown.title));
        QVERIFY2(HasColour(image, kInternationalColour), qPrintable(shown.title));
        TARVEX_COMPARE_SNAPSHOT(image, QString("reports_graph_%1").arg(type));
    }
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
}

void ReportsTest::oneDrawingPerEntryAndSelection() {
    ReportsScreen r({Invoice("Empty", CTarvexCallDetailHandler()), Invoice("March", MarchCalls())});
    r.app.boxes.Expect("No valid calls", IDOK);  // once on entering
    QVERIFY(r.Open());
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
    QCOMPARE(r.app.boxes.History().size(), 1);
    QCOMPARE(r.app.boxes.History().first().text,
             QString("No valid calls exist for this invoice.\nPlease choose a different invoice "
                     "or go to \nthe invoice manager and enter new calls."));
    QVERIFY(r.screen->GetCache().isEmpty());
    QCOMPARE(r.screen->Graph()->GetGraphCount(), 0);
    // Each selection draws once: a new type of the empty invoice asks again.
    r.app.boxes.Expect("No valid calls", IDOK);
    r.Types()->setCurrentIndex(2);
    QCOMPARE(r.app.boxes.History().size(), 2);
    QCOMPARE(r.screen->Graph()->GetTitle(), r.Types()->currentText());
    r.Invoices()->setCurrentIndex(1);
    QCOMPARE(r.app.boxes.History().size(), 2);
    QCOMPARE(r.screen->GetCache().size(), 1);
    QCOMPARE(r.screen->GetShownGraph().title, QString("Avg. Daily Calling Habits"));
    // Coming back to the screen draws the last invoice again, from the calls.
    QVERIFY(r.app.SwitchTo(ID_SCREEN_MAIN_MENU));
    QVERIFY(r.screen->GetCache().isEmpty());
    QVERIFY(r.app.SwitchTo(ID_SCREEN_REPORTS));
    QCOMPARE(r.Invoices()->currentText(), QString("March"));
    QCOMPARE(r.screen->GetCache().size(), 1);
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
    QCOMPARE(r.app.boxes.History().size(), 2);
}

void ReportsTest::cacheRedrawsWithoutCalls() {
    ReportsScreen r({Invoice("March", MarchCalls())});
    QVERIFY(r.Open());
    QCOMPARE(r.screen->GetCache().size(), 1);
    r.app.Document().GetInvoiceHandler().ElementAt(0).SetGeneratedCallDetailHandler(
        CTarvexCallDetailHandler());
    for (int type = 0; type < ReportTypeCount; ++type) {
        r.Types()->setCurrentIndex(type);
        QCOMPARE(r.screen->GetShownGraph().series.size(), 3);
        QVERIFY(r.screen->Graph()->GetValues(0).size() > 0);
    }
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
    // A new visit reads the calls again.
    QVERIFY(r.app.SwitchTo(ID_SCREEN_MAIN_MENU));
    r.app.boxes.Expect("No valid calls", IDOK);
    QVERIFY(r.app.SwitchTo(ID_SCREEN_REPORTS));
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
}

void ReportsTest::emptyGraphIsNamedAsTheTypeBoxSays() {
    ReportsScreen r({Invoice("Empty", CTarvexCallDetailHandler()), Invoice("March", MarchCalls())});
    r.app.settings.SetUserValue("Tarvex!Ovra", "Reports/Invoice", "March");
    QVERIFY(r.Open());
    r.Types()->setCurrentIndex(2);
    QCOMPARE(r.screen->Graph()->GetTitle(), r.Types()->currentText());
    // The invoice without calls, then another type: the empty graph takes that type's name.
    r.app.boxes.Expect("No valid calls", IDOK);
    r.Invoices()->setCurrentIndex(r.Invoices()->findText("Empty"));
    r.app.boxes.Expect("No valid calls", IDOK);
    r.Types()->setCurrentIndex(1);
    QCOMPARE(r.screen->Graph()->GetGraphCount(), 0);
    QCOMPARE(r.screen->Graph()->GetTitle(), r.Types()->currentText());
    QCOMPARE(r.screen->GetShownGraph().title, r.Types()->currentText());
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
}

void ReportsTest::dontKnowLineOffersHabitsOnly() {
    ReportsScreen r({Invoice("Unknown plan", MarchCalls(), LoadString(kDontKnowPlan)),
                     Invoice("March", MarchCalls())});
    r.app.settings.SetUserValue("Tarvex!Ovra", "Reports/Report Type", "Avg. Daily Spendings");
    r.app.settings.SetUserValue("Tarvex!Ovra", "Reports/Invoice", "Unknown plan");
    QVERIFY(r.Open());
    QCOMPARE(r.TypeTexts(),
             QStringList({"Total Invoice Calling Habits", "Avg. Weekly Calling Habits",
                          "Avg. Daily Calling Habits"}));
    QCOMPARE(r.Types()->currentIndex(), 0);
    // The stored type is still the one to show where it is offered.
    r.Invoices()->setCurrentIndex(1);
    QCOMPARE(r.TypeTexts().size(), 6);
    QCOMPARE(r.Types()->currentText(), QString("Avg. Daily Spendings"));
    QCOMPARE(r.screen->GetShownGraph().title, QString("Avg. Daily Spendings"));
    // The analysis' rule: a line without a plan name, or the name in other case and
    // blanks, is a plan the user does not know as well.
    for (const QString& plan : {QString(), QString("DON'T KNOW ")}) {
        ReportsScreen other({Invoice("Unknown plan", MarchCalls(), plan)});
        QVERIFY(other.Open());
        QCOMPARE(other.TypeTexts().size(), 3);
    }
}

void ReportsTest::handOverInvoice() {
    ReportsScreen r({Invoice("February", MarchCalls()), Invoice("March", MarchCalls())});
    r.app.Document().SetSelectedInvoice("MARCH");  // found whatever the case
    QVERIFY(r.Open());
    QCOMPARE(r.Invoices()->currentText(), QString("March"));
    QCOMPARE(r.app.Document().GetSelectedInvoice(), QString());
    QVERIFY(r.app.SwitchTo(ID_SCREEN_MAIN_MENU));
    QCOMPARE(r.app.Document().GetSelectedInvoice(), QString("March"));
}

void ReportsTest::toggles() {
    ReportsScreen r({Invoice("March", MarchCalls())});
    QVERIFY(r.Open());
    CTarvexGraphs* graph = r.screen->Graph();
    auto button = [&](unsigned id) { return qobject_cast<QPushButton*>(r.screen->Control(id)); };
    // Saved looks by default: bars in three dimensions, offering lines and flat.
    QCOMPARE(graph->GetGraphStyle(), GRAPH_STYLE_BARS);
    QCOMPARE(graph->GetGraphDisplayStyle(), GRAPH_DISPLAY_3D);
    QVERIFY(!button(CTarvexReports::IDC_LINE)->isHidden());
    QVERIFY(button(CTarvexReports::IDC_BAR)->isHidden());
    QVERIFY(!button(CTarvexReports::IDC_2D)->isHidden());
    QVERIFY(button(CTarvexReports::IDC_3D)->isHidden());
    button(CTarvexReports::IDC_LINE)->click();
    QCOMPARE(graph->GetGraphStyle(), GRAPH_STYLE_LINES);
    QVERIFY(!button(CTarvexReports::IDC_BAR)->isHidden());
    // It keeps the keyboard, and looks it: no button of the screen is drawn as default.
    QVERIFY(button(CTarvexReports::IDC_BAR)->hasFocus());
    for (auto* b : r.screen->findChildren<QPushButton*>()) QVERIFY(!b->isDefault());
    button(CTarvexReports::IDC_2D)->click();
    QCOMPARE(graph->GetGraphDisplayStyle(), GRAPH_DISPLAY_FLAT);
    QVERIFY(!button(CTarvexReports::IDC_3D)->isHidden());
    r.screen->setFocus();
    TARVEX_COMPARE_SNAPSHOT(render(r.screen), "reports_lines_flat");
    button(CTarvexReports::IDC_BAR)->click();
    QCOMPARE(graph->GetGraphStyle(), GRAPH_STYLE_BARS);
}

void ReportsTest::settingsAfterRestart() {
    AppFixture app;
    app.Document().GetInvoiceHandler().Add(Invoice("February", MarchCalls()));
    app.Document().GetInvoiceHandler().Add(Invoice("March", MarchCalls()));
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_REPORTS));
    auto* screen = app.Screen<CTarvexReports>(ID_SCREEN_REPORTS);
    qobject_cast<QComboBox*>(screen->Control(CTarvexReports::IDC_INVOICE))->setCurrentIndex(1);
    qobject_cast<QComboBox*>(screen->Control(CTarvexReports::IDC_REPORT_TYPE))->setCurrentIndex(4);
    qobject_cast<QPushButton*>(screen->Control(CTarvexReports::IDC_LINE))->click();
    qobject_cast<QPushButton*>(screen->Control(CTarvexReports::IDC_2D))->click();
    // The program ends without taking its screens apart: the choices are written as the
    // frame closes.
    app.Frame().CloseWithoutAsking();
    QCOMPARE(app.settings.UserValue("Tarvex!Ovra", "Reports/Report Type").toString(),
             QString("Avg. Weekly Spendings"));
    QCOMPARE(app.settings.UserValue("Tarvex!Ovra", "Reports/Invoice").toString(), QString("March"));
    app.Close();

    CTarvexDoc document;
    document.OnNewDocument();  // the invoices as the first run saved them
    CMainFrame frame(document);
    frame.Create();
    frame.show();
    frame.OnCommand(ID_SCREEN_REPORTS);
    AppFixture::ProcessEvents();
    auto* again = qobject_cast<CTarvexReports*>(frame.GetScreen(ID_SCREEN_REPORTS));
    QVERIFY(again);
    QCOMPARE(qobject_cast<QComboBox*>(again->Control(CTarvexReports::IDC_INVOICE))->currentText(),
             QString("March"));
    QCOMPARE(
        qobject_cast<QComboBox*>(again->Control(CTarvexReports::IDC_REPORT_TYPE))->currentText(),
        QString("Avg. Weekly Spendings"));
    QCOMPARE(again->GetShownGraph().title, QString("Avg. Weekly Spendings"));
    QCOMPARE(again->Graph()->GetGraphStyle(), GRAPH_STYLE_LINES);
    QCOMPARE(again->Graph()->GetGraphDisplayStyle(), GRAPH_DISPLAY_FLAT);
    frame.close();
}

void ReportsTest::unpricedCallsAreLeftOutAndNamed() {
    // A call of 4 March that AT&T Basic could not price, with a figure it came with: the
    // spendings are those of the other calls alone, the minutes count it, the graph says so.
    CTarvexCallDetailHandler calls = MarchCalls();
    CTarvexCallDetail unpriced = Call(At(3, 4, 10, 0), CallLongDistance, 600, 2.50);
    unpriced.SetTnFrom("2012001234");  // a call the plan could rate: no rate is the reason
    unpriced.SetTnTo("2125551234");
    unpriced.SetUserPlan("AT&T Basic");
    unpriced.SetUnpriced(true);
    calls.Add(unpriced);
    ReportsScreen r({Invoice("March", calls)});
    QVERIFY(r.Open());
    r.Types()->setCurrentIndex(TotalSpendings);
    ReportRow without;
    QCOMPARE(BuildReportRow(without, Invoice("March", MarchCalls()), MarchCalls()), 1);
    const ReportGraph expected =
        BuildReportGraph(TotalSpendings, "Total Invoice Spendings", without);
    const ReportGraph& shown = r.screen->GetShownGraph();
    QCOMPARE(shown.series[0].values, expected.series[0].values);
    QCOMPARE(shown.note,
             QString("1 call could not be priced under AT&T Basic: left out of these sums."));
    TARVEX_COMPARE_SNAPSHOT(render(r.screen), "reports_unpriced");
    r.Types()->setCurrentIndex(TotalCallingHabits);
    QCOMPARE(r.screen->GetShownGraph().series[0].values[17], 10.0);  // 4 March, slot 17
    QVERIFY(r.screen->GetShownGraph().note.isEmpty());
    QVERIFY(r.screen->Graph()->GetNote().isEmpty());
}

void ReportsTest::printsOnePage() {
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    QVERIFY2(!pdfinfo.isEmpty() && !pdftoppm.isEmpty(),
             "poppler-utils are missing: run scripts/setup");
    ReportsScreen r({Invoice("March", MarchCalls())});
    QVERIFY(r.Open());
    r.Types()->setCurrentIndex(TotalSpendings);
    // The Options menu of the screen.
    QAction* print = r.app.Frame().GetMenuAction(CTarvexReports::ID_FILE_PRINT);
    QVERIFY(print);
    QCOMPARE(print->text(), QString("&Print..."));
    QCOMPARE(print->shortcut(), QKeySequence("Ctrl+P"));
    QCOMPARE(r.app.Frame().GetMenuAction(CTarvexReports::ID_FILE_PRINT_PREVIEW)->text(),
             QString("print perv"));

    // Print through the dialog into a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    r.app.boxes.ExpectDialog("Print", [&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    QTest::keyClick(&r.app.Frame(), Qt::Key_P, Qt::ControlModifier);
    AppFixture::ProcessEvents();
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(20000));
    const QString infoText = QString::fromLatin1(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(infoText));
    QProcess toPng;
    toPng.start(pdftoppm, {"-png", "-r", "40", "-singlefile", pdf, dir.filePath("page")});
    QVERIFY(toPng.waitForFinished(20000));
    const QImage page(dir.filePath("page.png"));
    QVERIFY(!page.isNull());
    QVERIFY(HasColour(page, kTotalColour));
    QVERIFY(HasColour(page, kLongDistanceColour));
    QVERIFY(HasColour(page, kInternationalColour));
    page.save(snapshotOutputDir() + "/reports_printed_page.png");

    // The preview asks for the same one page.
    int pages = -1;
    r.app.boxes.ExpectDialog("Print Preview", [&](QDialog& dialog) {
        auto* widget = dialog.findChild<QPrintPreviewWidget*>();
        widget->updatePreview();
        pages = widget->pageCount();
        return int(QDialog::Rejected);
    });
    QVERIFY(r.screen->OnCommand(CTarvexReports::ID_FILE_PRINT_PREVIEW));
    QCOMPARE(pages, 1);
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
}

// An invoice left unbuilt (the program ended between the save of its calls and that of
// their build): the screen builds it through the frame, as the analysis does, and draws it
// when the build ends, with no box.
void ReportsTest::anUnbuiltInvoiceIsBuiltAndDrawn() {
    CTarvexInvoice unbuilt = Invoice("March", CTarvexCallDetailHandler());
    CTarvexCallDetailHandler entered;
    const unsigned seconds[] = {300, 125, 47};
    for (int i = 0; i < 3; ++i) {
        CTarvexCallDetail call = Call(At(3, 2 + 4 * i, 13, 0), CallLongDistance, seconds[i], 0.0);
        call.SetCallName("Home");
        call.SetTnFrom("2125551234");
        call.SetTnTo("3125551234");
        call.SetUserPlan("AT&T Basic");
        call.SetBusResInd('R');
        entered.Add(call);
    }
    unbuilt.SetCallDetailHandler(entered, FillAllCalls);
    ReportsScreen r({unbuilt});
    r.app.fakeRating.rateResult = 0;
    r.app.fakeRating.callCost = 0.25;
    QVERIFY(r.Open());
    QTRY_COMPARE_WITH_TIMEOUT(r.screen->GetCache().size(), 1, 20000);
    QCOMPARE(r.app.Document().GetInvoiceHandler()[0].GetNumberOfGeneratedCalls(), 3);
    QCOMPARE(r.Types()->currentText(), LoadString(kFirstReportString));
    QVERIFY(!r.screen->GetShownGraph().series.isEmpty());
    const QList<double> minutes = r.screen->GetShownGraph().series[0].values;
    const double total = std::accumulate(minutes.begin(), minutes.end(), 0.0);
    QVERIFY2(qAbs(total - (300 + 125 + 47) / 60.0) < 1e-9, qPrintable(QString::number(total)));
    QVERIFY2(r.app.boxes.Done(), qPrintable(r.app.boxes.Report()));
    QVERIFY(r.app.boxes.History().isEmpty());
}

QTEST_MAIN(ReportsTest)
#include "reports_test.moc"
