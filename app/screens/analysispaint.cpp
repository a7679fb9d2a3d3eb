// The analysis screen's own painting (labels, plan count, title, the three-line summary,
// the legend, the frames of the view buttons), its printing and its tour step.
#include <grendal/barchart.h>
#include <grendal/layout.h>
#include <grendal/tour.h>
#include <orbly/invoice.h>

#include <QAbstractPrintDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "mainframe.h"
#include "paint3d.h"
#include "screens/analysis.h"
#include "screens/dialogtour.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/textformats.h"
#include "tarvexshared/modalboxes.h"

using namespace tarvex;
using namespace tarvex::analysis;

namespace {
constexpr unsigned kPlanIsBest = 61209;
constexpr unsigned kInvoiceAsOf = 61220;     // "Invoice as of "
constexpr unsigned kNothingToPrint = 61367;  // "There is no analysis to print. ..."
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

// Where a line was drawn: the place of its cut piece and that piece's whole text (both
// empty when nothing was cut), and the height it took.
struct DrawnLine {
    QRect cutRect;
    QString fullText;
    int height = 0;
};

// Draws the pieces left to right from the line's top left, each bottom-aligned in a line
// of line.height(). On the screen they stay on the line: when they are wider than it, the
// text of piece `cut` is shortened so that it never reads as another of `names`, in a
// smaller font of `smaller` (tried in order) where its own leaves no room for such a cut.
// On paper (wrap) nothing is cut: the pieces flow onto further lines, broken at blanks, a
// word wider than the line anywhere.
DrawnLine DrawLine(QPainter& painter, const QRect& line, QList<Piece> pieces, int cut,
                   const QStringList& names, bool wrap, const QList<const QFont*>& smaller = {}) {
    DrawnLine drawn;
    drawn.height = line.height();
    if (!wrap) {
        int others = 0;
        for (int i = 0; i < pieces.size(); ++i)
            if (i != cut) others += Width(pieces[i]);
        if (cut >= 0 && others + Width(pieces[cut]) > line.width()) {
            drawn.fullText = pieces[cut].text;
            const Piece whole = pieces[cut];
            QList<const QFont*> fonts = {whole.font};
            fonts += smaller;
            for (const QFont* font : fonts) {
                const QFontMetrics metrics(*font);
                bool distinct = false;
                pieces[cut].font = font;
                pieces[cut].text = grendal::CutDistinct(
                    whole.text, line.width() - others,
                    [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
                    names, &distinct);
                if (distinct) break;
            }
        }
        int x = line.left();
        for (int i = 0; i < pieces.size(); ++i) {
            const int w = Width(pieces[i]);
            const QRect r(x, line.top(), w, line.height());
            painter.setFont(*pieces[i].font);
            painter.setPen(pieces[i].colour);
            painter.drawText(r, kSingleLine, pieces[i].text);
            if (i == cut && !drawn.fullText.isEmpty()) drawn.cutRect = r;
            x += w;
        }
        return drawn;
    }
    // Words break at blanks only: a piece that goes on without a blank (an amount and its
    // percentage) and a no-break space (a label and its value) keep their words together.
    static const QRegularExpression words(QStringLiteral("[^ \\t\\n]+[ \\t\\n]*|[ \\t\\n]+"));
    struct Word {
        QString text;
        const Piece* piece;
    };
    QList<QList<Word>> groups;  // the words that stay on one line together
    bool glued = false;
    for (const Piece& piece : pieces) {
        auto it = words.globalMatch(piece.text);
        while (it.hasNext()) {
            const QString word = it.next().captured();
            if (word.trimmed().isEmpty()) {
                groups.append({{word, &piece}});
                glued = false;
                continue;
            }
            if (glued && !groups.isEmpty())
                groups.last().append({word, &piece});
            else
                groups.append({{word, &piece}});
            glued = !word.back().isSpace();
        }
    }
    int x = line.left(), y = line.top();
    auto draw = [&](const Word& word, const QString& text) {
        painter.setFont(*word.piece->font);
        painter.setPen(word.piece->colour);
        const int w = QFontMetrics(*word.piece->font).horizontalAdvance(text);
        // A no-break space prints as a blank.
        painter.drawText(QRect(x, y, w, line.height()), kSingleLine,
                         QString(text).replace(QChar(0x00A0), QLatin1Char(' ')));
        x += w;
    };
    auto inkedWidth = [](const QList<Word>& group) {
        int w = 0;
        for (int i = 0; i < group.size(); ++i) {
            const QFontMetrics metrics(*group[i].piece->font);
            w += metrics.horizontalAdvance(i + 1 == group.size() ? group[i].text.trimmed()
                                                                 : group[i].text);
        }
        return w;
    };
    for (const QList<Word>& group : groups) {
        const int inked = inkedWidth(group);
        const bool blank = group.size() == 1 && group[0].text.trimmed().isEmpty();
        if (x > line.left() && x + inked > line.right() + 1) {
            x = line.left();
            y += line.height();
            if (blank) continue;  // no blank starts a line
        }
        for (Word word : group) {
            const QFontMetrics metrics(*word.piece->font);
            // A word wider than a whole line: as much of it as fits, line by line.
            while (metrics.horizontalAdvance(word.text.trimmed()) > line.width() &&
                   word.text.size() > 1) {
                int n = static_cast<int>(word.text.size()) - 1;
                while (n > 1 && metrics.horizontalAdvance(word.text.left(n)) > line.width()) --n;
                draw(word, word.text.left(n));
                word.text = word.text.mid(n);
                x = line.left();
                y += line.height();
            }
            draw(word, word.text);
        }
    }
    drawn.height = y + line.height() - line.top();
    return drawn;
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
    DrawPlanCount(painter, count->geometry());
    painter.setFont(Enlarged(count->font()));
    painter.drawText(Control(IDC_TITLE)->geometry(), Qt::AlignCenter | Qt::TextSingleLine,
                     m_strTitleText);
    DrawSummary(painter, Control(IDC_LINE1)->geometry(), Control(IDC_LINE2)->geometry(),
                Control(IDC_LINE3)->geometry());
    DrawLegend(painter);
    DrawButtonFrames(painter);
    painter.restore();
}

QFont CTarvexAnalysis::PaintFont(QFont font) const {
    if (m_printing) font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

void CTarvexAnalysis::DrawPlanCount(QPainter& painter, const QRect& area) {
    if (m_nPlanCount <= 0) return;
    const QFont font = PaintFont(Control(IDC_COUNT)->font());
    painter.setFont(Bold(font));
    painter.setPen(kBlack);
    QRect used;
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     m_nPlanCount == 1 ? QStringLiteral("1 plan was analyzed")
                                       : QStringLiteral("%1 plans were analyzed").arg(m_nPlanCount),
                     &used);
    // The plans that could not rate every call, counted apart (their tooltip names them).
    if (m_ranking.leftOutCount > 0) {
        painter.setFont(font);
        painter.drawText(area.adjusted(0, used.height(), 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         texts::NotRanked(m_ranking.leftOutCount));
    }
}

int CTarvexAnalysis::DrawSummary(QPainter& painter, const QRect& first, const QRect& second,
                                 const QRect& third) {
    const Ranking& r = m_ranking;
    for (SummaryTip& tip : m_tips) tip = SummaryTip();
    if (r.bestPlan.isEmpty() && r.bestCost.isEmpty() && r.bestSavings.isEmpty() &&
        r.userCost.isEmpty() && r.userPlan.isEmpty())
        return first.top();
    const QWidget* line1 = Control(IDC_LINE1);
    const QFont plain = PaintFont(line1->font());
    const QFont emphasized = Enlarged(plain);
    const QColor text = painter.pen().color();
    // A cut plan name never reads as the name of another plan, ranked or not.
    QStringList names = m_planNames;
    for (const RankedRow& row : r.rows) names.append(row.cells[0]);
    // Each line where it stands, lower by what the lines above it took beyond theirs.
    int shift = 0;
    // A name that its emphasized font leaves no room to cut apart is drawn smaller.
    const QFont bold = Bold(plain);
    auto draw = [&](const QRect& place, const QList<Piece>& pieces, int cut, int tool) {
        const QRect line = place.translated(0, shift);
        const DrawnLine drawn =
            DrawLine(painter, line, pieces, cut, names, m_printing, {&bold, &plain});
        if (tool > 0) m_tips[Tool(tool)] = {drawn.cutRect, drawn.fullText};
        shift += std::max(0, drawn.height - place.height());
        return line.top() + drawn.height;
    };

    // Line 1: "You currently use <plan> and your cost is <cost>", or why no saving can be
    // told (then line 3 names the best plan and its cost alone), or that the user's own
    // plan has no rate for some of his calls and his bill stands in for it.
    if (!r.untold.isEmpty()) {
        draw(first, {{r.untold, &plain, text}}, 0, 1);
    } else if (!r.ownLeftOutLine.isEmpty()) {
        const QStringList parts = r.ownLeftOutLine.split('\t');
        draw(first,
             {{parts.value(0), &plain, text},
              {r.ownPlanLeftOut, &emphasized, text},
              {parts.value(1), &plain, text},
              {r.userCost, &emphasized, kBlue},
              {parts.value(2), &plain, text}},
             1, 1);
    } else {
        const QStringList one = LabelText(line1).split('\t');
        draw(first,
             {{one.value(0), &plain, text},
              {r.userPlan, &emphasized, text},
              {one.value(1), &plain, text},
              {r.userCost, &emphasized, kBlue}},
             1, 1);
    }

    // Line 2: "The best carrier and plan for you is:", or why some calls are not rated.
    const QWidget* line2 = Control(IDC_LINE2);
    const QString lead = r.unratedLine.isEmpty() ? LabelText(line2) : r.unratedLine;
    // The user's plan is the cheapest: line 3 says so, line 2 only why calls are not rated.
    const QWidget* line3 = Control(IDC_LINE3);
    if (r.bestCost == QStringLiteral("0")) {
        if (!r.unratedLine.isEmpty()) draw(second, {{lead, &plain, kBlack}}, 0, 3);
        return draw(third, {{LoadString(kPlanIsBest), &emphasized, kBlue}}, -1, 0);
    }
    draw(second, {{lead, &plain, kBlack}}, r.unratedLine.isEmpty() ? -1 : 0, 3);

    // Line 3: "<plan> at a cost of <cost> which would save you <saving> (<percent>)".
    const QStringList three = LabelText(line3).split('\t');
    if (!r.untold.isEmpty())
        return draw(third,
                    {{r.bestPlan, &emphasized, kBlack},
                     {three.value(0), &plain, kBlack},
                     {r.bestCost, &emphasized, kGreen}},
                    0, 2);
    return draw(third,
                {{r.bestPlan, &emphasized, kBlack},
                 {three.value(0), &plain, kBlack},
                 {r.bestCost, &emphasized, kGreen},
                 {three.value(1), &plain, kBlack},
                 {QLatin1Char(' ') + r.savingText, &emphasized, kGreen},
                 // A no-break space: the percentage stays beside its amount on paper.
                 {QStringLiteral("\u00A0(%1)").arg(r.bestSavings), &emphasized, kGreen}},
                0, 2);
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
    // Without a reference to compare with (plain rows) there is no "Your Plan", "Better
    // Plan" or "Costly" to name.
    const bool compared = std::none_of(m_ranking.rows.begin(), m_ranking.rows.end(),
                                       [](const RankedRow& row) { return row.kind == Plain; });
    QList<RowKind> kinds;
    if (compared) kinds = {YourPlan, BetterPlan, Costly};
    for (RowKind kind : kinds) {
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

int CTarvexAnalysis::DrawPrintedHeading(QPainter& painter, const QRect& area, int page) {
    const QFont plain = PaintFont(Control(IDC_LINE1)->font());
    int y = area.top();
    painter.setPen(kBlack);
    painter.setFont(Enlarged(PaintFont(Control(IDC_COUNT)->font())));
    const int titleHeight = QFontMetrics(painter.font()).height();
    const QString title =
        page == 1 ? m_strTitleText
                  : QStringLiteral("%1 - page %2").arg(m_strTitleText, QString::number(page));
    painter.drawText(QRect(area.left(), y, area.width(), titleHeight),
                     Qt::AlignCenter | Qt::TextSingleLine, title);
    y += titleHeight + 8;

    // The invoice, its date and the line, as the lists above the screen's summary say.
    painter.setFont(plain);
    const QFontMetrics metrics(plain);
    // Each label stays with its value: its words and the value joined by no-break spaces.
    auto withValue = [](QString label, const QString& value) {
        return label.replace(QLatin1Char(' '), QChar(0x00A0)) + QChar(0x00A0) + value;
    };
    QString invoice = withValue(LabelText(Control(IDC_INVOICE_LABEL)), m_strLastInvoice);
    if (m_pInvoice && m_pInvoice->GetDateAsOf().isValid())
        invoice += QStringLiteral("  (%1)").arg(
            QString(LoadString(kInvoiceAsOf) +
                    m_pInvoice->GetDateAsOf().toString(QStringLiteral("MM/dd/yy")))
                .replace(QLatin1Char(' '), QChar(0x00A0)));
    const QString phone = withValue(LabelText(Control(IDC_PHONE_LABEL)), m_strLastPhone);
    // Names of any length wrap within the page.
    y += DrawLine(painter, QRect(area.left(), y, area.width(), metrics.height()),
                  {{invoice + QStringLiteral("    ") + phone, &plain, kBlack}}, -1, {}, true)
             .height +
         4;
    if (page > 1) return y + 6 - area.top();

    QRect count(area.left(), y, area.width(), 2 * QFontMetrics(Bold(plain)).height() + 2);
    DrawPlanCount(painter, count);
    y = count.bottom() + 6;

    // The summary lines as high and as far apart as on the screen.
    const QRect one = Control(IDC_LINE1)->geometry(), two = Control(IDC_LINE2)->geometry(),
                three = Control(IDC_LINE3)->geometry();
    const QRect line1(area.left(), y, area.width(), one.height());
    const QRect line2 =
        line1.translated(0, two.top() - one.top()).adjusted(0, 0, 0, two.height() - one.height());
    const QRect line3(area.left(), y + three.top() - one.top(), area.width(), three.height());
    return DrawSummary(painter, line1, line2, line3) + 10 - area.top();
}

bool CTarvexAnalysis::PrintChart(QPrinter& printer) {
    if (!HasResult()) return false;
    if (!m_chart) CreateResultViews();
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page(QPoint(0, 0),
                     printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // The heading in the screen's pixels, as wide as the summary lines, scaled to the
    // page's width; the summary's tooltips stay those of the screen.
    SummaryTip tips[kSummaryTools];
    std::copy(std::begin(m_tips), std::end(m_tips), tips);
    const int width = Control(IDC_LINE1)->width();
    const double k = page.width() / double(width);
    // The heading of page n; the chart's room below it.
    auto heading = [&](int n) {
        painter.save();
        painter.scale(k, k);
        m_printing = true;
        const int height = DrawPrintedHeading(painter, QRect(0, 0, width, 0), n);
        m_printing = false;
        painter.restore();
        const int top = static_cast<int>(std::ceil(height * k));
        return QRect(0, top, page.width(), std::max(1, page.height() - top));
    };
    QRect area = heading(1);
    std::copy(std::begin(tips), std::end(tips), m_tips);
    // Then the whole chart, every bar, as wide as the page: the bars that the rest of the
    // page does not hold go on further pages, each under its own heading.
    const int count = m_chart->GetItemCount();
    for (int first = 0, n = 1;;) {
        const int next = m_chart->OnPrintPage(&painter, area, first);
        if (next >= count || (next == first && n > 1)) break;
        if (!printer.newPage()) break;
        area = heading(++n);
        first = next;
    }
    return painter.end();
}

bool CTarvexAnalysis::RefuseEmptyPrint() {
    if (HasResult()) return false;
    ModalBoxes::Get().Message(this, LoadString(kNothingToPrint), ProgramName(),
                              MB_OK | MB_ICONINFORMATION);
    return true;
}

void CTarvexAnalysis::OnFilePrint() {
    if (RefuseEmptyPrint()) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // No page numbers to choose; copies are the printer's business.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Print")) == QDialog::Accepted)
        PrintChart(printer);
}

void CTarvexAnalysis::OnFilePrintDirect() {
    if (RefuseEmptyPrint()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrintChart(printer);
}

void CTarvexAnalysis::OnFilePrintPreview() {
    if (RefuseEmptyPrint()) return;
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
    const QRect summary = Control(IDC_LINE1)->geometry() | Control(IDC_LINE2)->geometry() |
                          Control(IDC_LINE3)->geometry();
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
        CTarvexTourStep tourStep(text, steps[i].arrow, nullptr, 0, nullptr,
                                 i == 0 ? QString() : kTourBack,
                                 i == last ? kTourEnd : kTourContinue);
        // A step that names nothing explains the result: the summary it speaks of stays
        // in view.
        tourStep.SetSubject(steps[i].subject ? Control(steps[i].subject)->geometry() : summary);
        tour->AddStep(tourStep);
    }
    tour->NextStep(1);
    frame->MarkTourFinished();
    return 1;
}
