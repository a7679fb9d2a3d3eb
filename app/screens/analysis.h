#pragma once
// CTarvexAnalysis: the "Analysis" screen. The user picks an invoice and one of its phone
// lines; the line's generated calls are rated under every plan on the frame's job worker,
// and the plans are shown ranked by cost in a sheet or a bar chart, each coloured as the
// user's plan, a better plan or a costly one, under a three-line summary of what the user
// pays and what the best plan would save. Results stay cached per invoice and line while
// the screen is on show. The ranking itself is core/analysisranking.h, its colours, texts
// and the grid's sort analysisview.h; the painting of the summary, legend and labels, the
// printing and the tour step are analysispaint.cpp.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <algorithm>
#include <memory>

#include "baseform.h"
#include "jobs/ratingjob.h"
#include "screens/analysisview.h"

class CTarvexBarChart;
class CTarvexInvoice;
class CTarvexSpreadSheet;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;

class CTarvexAnalysis : public CTarvexBaseForm {
    Q_OBJECT
public:
    // Controls of dialog 183.
    enum : unsigned {
        IDC_MAIN_MENU = 1000,
        IDC_HOW = 1017,
        IDC_LINE1 = 1024,
        IDC_LINE2 = 1033,
        IDC_PHONES = 1061,
        IDC_GOTO = 1078,
        IDC_INVOICES = 1079,
        IDC_LIST = 1080,
        IDC_INVOICE_LABEL = 1084,
        IDC_COUNT = 1176,
        IDC_PHONE_LABEL = 1177,
        IDC_CHART = 1179,
        IDC_LINE3 = 1186,
        IDC_TITLE = 1187,
        IDC_LEGEND = 1189,
        IDC_ANALYZE = 1194,
        IDC_BAR = 1198,
        IDC_VIEW_FRAME = 1200,
        IDC_HEADER = 1211,
    };
    // The names of the controls that have no id of their own: the two views, which stand
    // in the chart area (IDC_CHART, a hidden static), and the labels under the view buttons.
    // Posted by the build this screen starts for an unbuilt invoice, when it ends: the
    // invoice is analysed again (the view's own command, no other screen's).
    static constexpr unsigned ID_ANALYZE_BUILT = 32800;
    static constexpr char kChartName[] = "chart";
    static constexpr char kSheetName[] = "sheet";
    static constexpr char kBarPlace[] = "barPlace";
    static constexpr char kListPlace[] = "listPlace";
    // The framework's print commands (the Print key sends the first).
    enum : unsigned {
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_DIRECT = 57608,
        ID_FILE_PRINT_PREVIEW = 57609
    };

    CTarvexAnalysis();
    ~CTarvexAnalysis() override;
    void WriteSettings() override;  // the invoice shown

    // ---- base form
    void ShowToolTips(bool on) override;
    bool OnLeaveScreen(unsigned nextCommand) override;
    void OnEnterScreen() override;
    void AddToolTips() override;
    void OnDraw(QPainter& painter) override;
    void OnActivateView(bool activate) override;
    int OnTourStep(int step) override;
    bool OnCommand(unsigned id) override;
    bool PreTranslateKey(QObject* receiver, QKeyEvent* event) override;

    // ---- the analysis
    void FillInvoiceList();
    void FillPhoneList(const CTarvexInvoice* invoice);
    void OnInvoiceChanged();
    void OnPhoneChanged();
    void OnAnalyzeButton();
    void OnAnalyze();
    // Asks the frame's jobs to rate the line's calls among the invoice's generated calls
    // (with the other lines' calls), taken apart on the worker; false when no job could
    // start.
    bool StartRating(const CTarvexCallDetailHandler& generated, const QString& invoiceName,
                     const QString& phoneName);
    // A finished rating of the job worker: shown, then cached (or dropped on failure).
    void OnRatingResult(std::unique_ptr<RatingJob> job);
    RatingJob* FindCachedResult(const QString& invoiceName, const QString& phoneName) const;
    void CacheResult(std::unique_ptr<RatingJob> job);
    void ClearCache();
    void ClearResults();
    void UpdateButtons();
    void ShowHowToChange(int row);
    void OnListButton();
    void OnBarButton();

    // ---- printing: what the screen says above the chart (title, invoice, line and its
    // date, the plans analysed, the summary), then the bar chart, scaled to the page with
    // its proportions kept. Without a result nothing is printed: the commands say so.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    bool PrintChart(QPrinter& printer);
    bool HasResult() const { return !m_ranking.rows.isEmpty(); }

    // ---- what the screen holds (tests, tour)
    QWidget* Control(unsigned id) const;
    CTarvexSpreadSheet* GetSheet() const { return m_sheet; }
    CTarvexBarChart* GetChart() const { return m_chart; }
    QComboBox* GetInvoiceCombo() const { return m_invoices; }
    QComboBox* GetPhoneCombo() const { return m_phones; }
    const tarvex::analysis::Ranking& GetRanking() const { return m_ranking; }
    int GetPlanCount() const { return m_nPlanCount; }
    const QString& GetTitleText() const { return m_strTitleText; }
    bool IsBusy() const { return m_bBusy; }
    int GetCacheSize() const { return static_cast<int>(m_cache.size()); }
    // The whole texts of what the summary shows shortened (empty when shown whole), and
    // where the shortened texts stand: tool 1 line 1 (the user's plan, or its sentence),
    // tool 2 the best plan of line 3, tool 3 the sentence of line 2.
    enum { kSummaryTools = 3 };
    QString GetSummaryTip(int tool) const { return m_tips[Tool(tool)].text; }
    QRect GetSummaryTipRect(int tool) const { return m_tips[Tool(tool)].rect; }

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void CreateResultViews();
    void ShowCachedResult(const QString& invoiceName, const QString& phoneName);
    bool ShowResult(const RatingJob& job);
    void FinishAnalysis();

    static int Tool(int tool) { return std::clamp(tool, 1, int(kSummaryTools)) - 1; }

    // analysispaint.cpp
    // The summary's lines in their rectangles. On paper no name or sentence is cut: a line
    // that needs more room wraps, and the lines below it move down. Answers the bottom of
    // the last line drawn.
    int DrawSummary(QPainter& painter, const QRect& line1, const QRect& line2, const QRect& line3);
    void DrawPlanCount(QPainter& painter, const QRect& area);
    void DrawLegend(QPainter& painter);
    // The printed heading in the screen's pixels, from the top of area; its height. Page 1
    // has the whole heading; a further page the title with its number, the invoice and the
    // line.
    int DrawPrintedHeading(QPainter& painter, const QRect& area, int page = 1);
    bool RefuseEmptyPrint();
    // A font as painted: on paper in the screen's pixels (the painter scales them).
    QFont PaintFont(QFont font) const;
    void DrawButtonFrames(QPainter& painter);

    QComboBox* m_invoices = nullptr;
    QComboBox* m_phones = nullptr;
    QPushButton* m_list = nullptr;
    QPushButton* m_bar = nullptr;
    QPushButton* m_analyze = nullptr;
    QPushButton* m_how = nullptr;
    CTarvexSpreadSheet* m_sheet = nullptr;
    CTarvexBarChart* m_chart = nullptr;

    bool m_bAnalyzeOnActivation = false;
    bool m_bBusy = false;
    std::vector<std::unique_ptr<RatingJob>> m_cache;
    struct SummaryTip {
        QRect rect;
        QString text;
    };
    SummaryTip m_tips[kSummaryTools];
    bool m_printing = false;
    QString m_strLastPhone, m_strLastInvoice;
    QString m_strTitleText;
    tarvex::analysis::Ranking m_ranking;  // what is shown (the five summary strings)
    QStringList m_planNames;              // every plan's name, for cutting names apart
    int m_nPlanCount = 0;
    QString m_strPhone, m_strInvoice;  // remembered choices
    CTarvexInvoice* m_pInvoice = nullptr;
    // The invoice whose build this screen started last: still unbuilt when it ended, its
    // build said why, and it is not started again until the user asks.
    QString m_strBuilt;
};
