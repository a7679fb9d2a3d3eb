// The analysis screen's own painting (labels, plan count, title, the three-line summary,
// the legend, the frames of the view buttons), its printing and its tour step.
#include <grendal/barchart.h>
#include <grendal/layout.h>
#include <grendal/tour.h>

#include <QAbstractPrintDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <cmath>

#include "mainframe.h"
#include "paint3d.h"
#include "screens/analysis.h"
#include "stringtable.h"
#include "tarvexshared/modalboxes.h"

using namespace tarvex;
using namespace tarvex::analysis;

namespace {
constexpr unsigned kPlanIsBest = 61209;
constexpr unsigned kNotRanked = 61240;  // "(%d not ranked)"
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kLightGrey(224, 224, 224);
const QColor kWhite(255, 255, 255);
constexpr int kSingleLine = Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine;

QFont Bold(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

// Bold and a quarter higher (in whole units, as the font is given).
QFont Enlarged(QFont font) {
    font = Bold(font);
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + font.pixelSize() / 4);
    else
        font.setPointSize(font.pointSize() + font.pointSize() / 4);
    return font;
}

// One piece of a summary line: drawn from x in its font and colour, bottom-aligned; the
// next piece starts where its measured width ends.
struct Piece {
    QString text;
    const QFont* font;
    QColor colour;
};

int Width(const Piece& piece) {
    return QFontMetrics(*piece.font).horizontalAdvance(piece.text);
}

// Draws the pieces left to right in line; when they are wider than the line, the text of
// piece `cut` is shortened with "..." until they fit. Answers where that piece stands and,
// when it was cut, its full text in *fullText (else empty).
QRect DrawLine(QPainter& painter, const QRect& line, QList<Piece> pieces, int cut,
               QString* fullText) {
    int others = 0;
    for (int i = 0; i < pieces.size(); ++i)
        if (i != cut) others += Width(pieces[i]);
    fullText->clear();
    if (others + Width(pieces[cut]) > line.width()) {
        *fullText = pieces[cut].text;
        const QFontMetrics metrics(*pieces[cut].font);
        pieces[cut].text = grendal::CutWithEllipsis(
            pieces[cut].text, line.width() - others,
            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    }
    QRect cutRect;
    int x = line.left();
    for (int i = 0; i < pieces.size(); ++i) {
        const int w = Width(pieces[i]);
        const QRect r(x, line.top(), w, line.height());
        painter.setFont(*pieces[i].font);
        painter.setPen(pieces[i].colour);
        painter.drawText(r, kSingleLine, pieces[i].text);
        if (i == cut) cutRect = r;
        x += w;
    }
    return fullText->isEmpty() ? QRect() : cutRect;
}

QString LabelText(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label ? label->text() : QString();
}
}  // namespace

// ---------------------------------------------------------------- painting

void CTarvexAnalysis::OnDraw(QPainter& painter) {
    CTarvexBaseForm::OnDraw(painter);
    painter.save();
    painter.setPen(kBlack);
    for (unsigned id : {IDC_INVOICE_LABEL, IDC_PHONE_LABEL}) {
        const QWidget* label = Control(id);
        painter.setFont(label->font());
        painter.drawText(label->geometry(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         LabelText(label));
    }
    const QWidget* count = Control(IDC_COUNT);
    if (m_nPlanCount > 0) {
        painter.setFont(Bold(count->font()));
        QRect used;
        painter.drawText(count->geometry(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         m_nPlanCount == 1
                             ? QStringLiteral("1 plan was analyzed")
                             : QStringLiteral("%1 plans were analyzed").arg(m_nPlanCount),
                         &used);
        // The plans that could not rate every call, counted apart (their tooltip names them).
        if (m_ranking.leftOutCount > 0) {
            painter.setFont(count->font());
            painter.drawText(
                count->geometry().adjusted(0, used.height(), 0, 0),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                QString::asprintf(qPrintable(LoadString(kNotRanked)), m_ranking.leftOutCount));
        }
    }
    painter.setFont(Enlarged(count->font()));
    painter.drawText(Control(IDC_TITLE)->geometry(), Qt::AlignCenter | Qt::TextSingleLine,
                     m_strTitleText);
    DrawSummary(painter);
    DrawLegend(painter);
    DrawButtonFrames(painter);
    painter.restore();
}

void CTarvexAnalysis::DrawSummary(QPainter& painter) {
    const Ranking& r = m_ranking;
    if (r.bestPlan.isEmpty() && r.bestCost.isEmpty() && r.bestSavings.isEmpty() &&
        r.userCost.isEmpty() && r.userPlan.isEmpty()) {
        m_strUserTip.clear();
        m_strBestTip.clear();
        m_userTipRect = m_bestTipRect = QRect();
        return;
    }
    const QWidget* line1 = Control(IDC_LINE1);
    const QFont plain = line1->font();
    const QFont emphasized = Enlarged(plain);
    const QColor text = painter.pen().color();

    // Line 1: "You currently use <plan> and your cost is <cost>", or why no saving can be
    // told; then line 3 names the best plan and its cost alone.
    const QRect first = line1->geometry();
    painter.setFont(plain);
    painter.setPen(text);
    if (!r.untold.isEmpty()) {
        m_strUserTip.clear();
        m_userTipRect = QRect();
        painter.drawText(first, kSingleLine, r.untold);
    } else {
        const QStringList one = LabelText(line1).split('\t');
        const int lead = QFontMetrics(plain).horizontalAdvance(one.value(0));
        painter.drawText(QRect(first.left(), first.top(), lead, first.height()), kSingleLine,
                         one.value(0));
        m_userTipRect = DrawLine(painter, first.adjusted(lead, 0, 0, 0),
                                 {{r.userPlan, &emphasized, text},
                                  {one.value(1), &plain, text},
                                  {r.userCost, &emphasized, kBlue}},
                                 0, &m_strUserTip);
    }

    // The user's plan is the cheapest: line 3 says so and line 2 is left out.
    const QWidget* line3 = Control(IDC_LINE3);
    if (r.bestCost == QStringLiteral("0")) {
        m_strBestTip.clear();
        m_bestTipRect = QRect();
        painter.setFont(emphasized);
        painter.setPen(kBlue);
        painter.drawText(line3->geometry(), kSingleLine, LoadString(kPlanIsBest));
        return;
    }
    const QWidget* line2 = Control(IDC_LINE2);
    painter.setFont(plain);
    painter.setPen(kBlack);
    painter.drawText(line2->geometry(), kSingleLine, LabelText(line2));

    // Line 3: "<plan> at a cost of <cost> which would save you <saving> (<percent>)".
    const QStringList three = LabelText(line3).split('\t');
    if (!r.untold.isEmpty()) {
        m_bestTipRect = DrawLine(painter, line3->geometry(),
                                 {{r.bestPlan, &emphasized, kBlack},
                                  {three.value(0), &plain, kBlack},
                                  {r.bestCost, &emphasized, kGreen}},
                                 0, &m_strBestTip);
        return;
    }
    const QString saving = SavingText(r.userCost, r.bestCost);
    m_bestTipRect = DrawLine(painter, line3->geometry(),
                             {{r.bestPlan, &emphasized, kBlack},
                              {three.value(0), &plain, kBlack},
                              {r.bestCost, &emphasized, kGreen},
                              {three.value(1), &plain, kBlack},
                              {saving, &emphasized, kGreen},
                              {QStringLiteral(" (%1)").arg(r.bestSavings), &emphasized, kGreen}},
                             0, &m_strBestTip);
}

QString CTarvexAnalysis::SavingText(const QString& userCost, const QString& bestCost) {
    return QString::asprintf(" $%0.02lf",
                             grendal::MoneyValue(userCost) - grendal::MoneyValue(bestCost));
}

void CTarvexAnalysis::DrawLegend(QPainter& painter) {
    const QWidget* legend = Control(IDC_LEGEND);
    const QRect area = legend->geometry();
    Draw3dRect(painter, area, kGrey, kWhite);
    const QRect inner = area.adjusted(1, 1, -1, -1);
    const int g = inner.height() / 2 - 3;
    const QFontMetrics metrics(legend->font());
    painter.setFont(legend->font());
    int x = inner.left() + g;
    for (RowKind kind : {YourPlan, BetterPlan, Costly}) {
        painter.fillRect(QRect(x, inner.top() + g, 6, 6), QColor::fromRgb(TextColour(kind)));
        const QString name = KindName(kind);
        const int nameX = x + 6 + g;
        const int w = metrics.horizontalAdvance(name);
        painter.setPen(kBlack);
        painter.drawText(QRect(nameX, inner.top(), w, inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        x = nameX + w + 2 * g;
    }
}

void CTarvexAnalysis::DrawButtonFrames(QPainter& painter) {
    DrawDouble3dRect(painter, Control(IDC_VIEW_FRAME)->geometry().adjusted(1, 0, 0, 0), kGrey,
                     kWhite, kBlack, kLightGrey);
    for (unsigned id : {IDC_LIST, IDC_BAR}) {
        const QRect r = Control(id)->geometry();
        DrawDouble3dRect(painter, r, kBlack, kBlack, kGrey, kGrey);
        painter.fillRect(r.adjusted(2, 2, -2, -2), palette().color(QPalette::Button));
    }
}

// ---------------------------------------------------------------- printing

void CTarvexAnalysis::PrintChart(QPrinter& printer) {
    if (!m_chart) CreateResultViews();
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // The whole chart, every bar, as large as the page takes it with its proportions kept.
    const QRect page(QPoint(0, 0),
                     printer.pageLayout().paintRectPixels(printer.resolution()).size());
    m_chart->OnPrint(&painter, page);
    painter.end();
}

void CTarvexAnalysis::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // No page numbers to choose; copies are the printer's business.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Print")) == QDialog::Accepted)
        PrintChart(printer);
}

void CTarvexAnalysis::OnFilePrintDirect() {
    QPrinter printer(QPrinter::HighResolution);
    PrintChart(printer);
}

void CTarvexAnalysis::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintChart(*target); });
    ModalBoxes::Get().Dialog(preview, QStringLiteral("Print Preview"));
}

// ---------------------------------------------------------------- tour

int CTarvexAnalysis::OnTourStep(int step) {
    CMainFrame* frame = GetFrame();
    if (!frame || step != 9) return -1;
    CTarvexTour* tour = frame->CreateTourWindow(this);
    if (!tour) return -1;
    auto leftOf = [this](unsigned id) {
        const QRect r = Control(id)->geometry();
        return CTarvexArrow(CTarvexArrow::ArrowRight,
                            QPoint(r.left() - 2, r.top() + r.height() / 2));
    };
    auto above = [this](unsigned id, int x, CTarvexArrow::ArrowDirection direction) {
        const QRect r = Control(id)->geometry();
        return CTarvexArrow(direction, QPoint(r.left() + x, r.top() - 2));
    };
    const QRect chart = Control(IDC_CHART)->geometry();
    const QRect invoices = Control(IDC_INVOICES)->geometry();
    const QRect phones = Control(IDC_PHONES)->geometry();
    // Each step's subject (what the text window keeps clear of): the control it names.
    const struct {
        unsigned text;
        CTarvexArrow arrow;
        unsigned subject;
    } steps[] = {
        {1201, CTarvexArrow(CTarvexArrow::ArrowNone, QPoint(-1, -1)), 0},
        {1202, leftOf(IDC_LINE1), IDC_LINE1},
        {1203, leftOf(IDC_LINE3), IDC_LINE3},
        {1204, above(IDC_CHART, chart.width() - 20, CTarvexArrow::ArrowDownLeft), IDC_CHART},
        {1205, above(IDC_BAR, 0, CTarvexArrow::ArrowDown), IDC_BAR},
        // Near the lists' right ends: their labels stand above their left parts.
        {1206, above(IDC_INVOICES, invoices.width() - 14, CTarvexArrow::ArrowDown), IDC_INVOICES},
        {1207, above(IDC_PHONES, phones.width() - 14, CTarvexArrow::ArrowDown), IDC_PHONES},
        {1208, CTarvexArrow(CTarvexArrow::ArrowNone, QPoint(-1, -1)), 0},
    };
    const int last = static_cast<int>(std::size(steps)) - 1;
    for (int i = 0; i <= last; ++i) {
        QString text;
        if (!frame->LoadTourText(steps[i].text, text)) return -2;
        if (i == last) {
            QString end;
            if (!frame->LoadTourText(1210, end)) return -2;
            text += end;
        }
        CTarvexTourStep tourStep(
            text, steps[i].arrow, nullptr, 0, nullptr,
            i == 0 ? QString() : QStringLiteral("< Back"),
            i == last ? QStringLiteral("End Tour") : QStringLiteral("Continue >"));
        if (steps[i].subject) tourStep.SetSubject(Control(steps[i].subject)->geometry());
        tour->AddStep(tourStep);
    }
    tour->NextStep(1);
    frame->MarkTourFinished();
    return 1;
}
