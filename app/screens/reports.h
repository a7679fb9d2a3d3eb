#pragma once
// Reports: one invoice's generated calls drawn as six graphs: calling habits (minutes)
// and spendings (dollars), each per day of the billing period, as averages per weekday
// and per hour of the day, split into long distance and international beside the total.
// The graph draws bars or lines, flat or in three dimensions, and prints to a page. Rows
// are built once per invoice and visit, then redrawn from the cache.

#include <QList>
#include <QMap>
#include <QString>

#include "baseform.h"
#include "screenregistry.h"
#include "tarvexcore/reportsdata.h"

class CTarvexGraphs;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;

class CTarvexReports : public CTarvexBaseForm {
    Q_OBJECT
public:
    CTarvexReports();
    ~CTarvexReports() override;
    void WriteSettings() override;  // the "Reports" settings

    // Control ids of the screen's template.
    enum : unsigned {
        IDC_GOTO = 1078,
        IDC_INVOICE = 1079,
        IDC_FROM_INVOICE = 1084,
        IDC_REPORT_TYPE = 1148,
        IDC_GRAPH = 1195,
        IDC_TYPE_GROUP = 1200,
        IDC_INVOICE_GROUP = 1201,
        IDC_LINE = 1202,
        IDC_BAR = 1203,
        IDC_SEE = 1204,
        IDC_2D = 1205,
        IDC_3D = 1206,
    };
    // The screen's Options menu and its print commands.
    static constexpr unsigned IDR_PRINT_MENU = 200;
    static constexpr unsigned ID_FILE_PRINT = 57607;
    static constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
    static constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
    static QList<tarvex::MenuPopup> PrintMenu();
    // Posted when the build of an unbuilt invoice the screen started has ended.
    static constexpr unsigned ID_REPORTS_BUILT = 32801;

    QWidget* Control(unsigned id) const;
    CTarvexGraphs* Graph() const { return m_graph; }
    // What the graph shows now (no series after a report without calls).
    const tarvex::reports::ReportGraph& GetShownGraph() const { return m_shown; }
    const QList<tarvex::reports::ReportRow>& GetCache() const { return m_cache; }
    // The looks the next toggle brings (1: bars, 1: three dimensions).
    int GetBarFlag() const { return m_bBar; }
    int Get3DFlag() const { return m_b3D; }

    // The printed graph's place on a page of pageSize device pixels at dpiX x dpiY: the
    // graph's size in hundredths of an inch, scaled to fill the page with its proportions
    // kept.
    static QRect PrintTarget(const QSize& graph, const QSize& page, int dpiX, int dpiY);
    // Paints the graph on one page of printer; false when the printer cannot be painted.
    bool PrintTo(QPrinter& printer);

    // ---- handlers
    void ToggleBarLine();
    void Toggle3D();
    void FillInvoiceList();
    void FillReportTypes();
    void OnInvoiceChanged();
    void OnReportTypeChanged();
    void RefreshReport();
    void ShowReport(const tarvex::reports::ReportRow& row);

    bool OnLeaveScreen(unsigned nextCommand) override;
    void OnEnterScreen() override;
    unsigned GetOptionsMenuId() const override;
    void AddToolTips() override;
    bool OnCommand(unsigned id) override;
    void OnDraw(QPainter& painter) override;

private:
    void Print(bool withDialog);
    void PrintPreview();
    bool InvoiceHasUnknownPlan(const QString& invoiceName) const;
    // The graph without series, named as the type box says.
    void ShowEmptyGraph(const QString& type);
    // Starts the build of the document's invoice of that name when it has calls entered
    // and none made of them, once while it stays chosen; true when one started.
    bool BuildUnbuiltInvoice(const QString& invoiceName);

    QComboBox* m_types = nullptr;
    QComboBox* m_invoices = nullptr;
    CTarvexGraphs* m_graph = nullptr;
    QPushButton* m_line = nullptr;
    QPushButton* m_bar = nullptr;
    QPushButton* m_2d = nullptr;
    QPushButton* m_3d = nullptr;

    QString m_strInvoice;    // the invoice to select (the profile's, then the user's)
    QString m_strType;       // the report type to select (the profile's, then the user's)
    QString m_drawnInvoice;  // what the graph was last asked to show
    QString m_drawnType;
    QString m_strBuilt;  // the invoice whose build this screen started last
    int m_bBar = 0;
    int m_b3D = 0;
    QList<tarvex::reports::ReportRow> m_cache;
    tarvex::reports::ReportGraph m_shown;
};
