/*
 * Shows a set of text and picture pages and turns them by mouse or keyboard. Mouse presses and
 * keys both end in Press, which changes m_page or leaves for the main menu, and the repaint then
 * draws everything from m_page. Mouse moves go through TrackMouse, which keeps m_hotArea, the half
 * of the navigation picture that DrawNavigator lights. HitTestNavigator serves both paths, so the
 * part that lights up is the part that reacts to a press. The hidden area widgets only supply
 * rectangles for painting and hit tests.
 */
#include "screens/intro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "commands.h"
#include "mainframe.h"
#include "tarvexcore/stringtable.h"

using namespace tarvex;

namespace {
constexpr unsigned kDialog = 151;
// The pages: string of the text (heading "\n\n" body) and picture.
constexpr struct {
    unsigned text;
    unsigned picture;
} kPages[] = {{61250, 142}, {61251, 144}, {61252, 141}, {61253, 146},
              {61254, 139}, {61255, 143}, {61256, 147}, {61257, 145}};
// Where the lit halves of the navigation picture meet: a fraction of its width.
constexpr double kNavigatorSplit = 0.6111111111109754;

QWidget* Area(QWidget* parent, const QRect& geometry) {
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->hide();  // only its rectangle counts: the form paints there
    return w;
}

int RoundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
}  // namespace

CTarvexIntro::CTarvexIntro()
    : CTarvexBaseForm(kDialog), m_arrow(155), m_previousLit(156), m_nextLit(157) {
    m_strTitle = QStringLiteral("Introduction");
    setMouseTracking(true);
    m_frameArea = Area(this, QRect(20, 50, 541, 226));
    m_textArea = Area(this, QRect(32, 60, 298, 206));
    m_pictureArea = Area(this, QRect(346, 64, 202, 152));
    m_pageLabel = Area(this, QRect(346, 222, 202, 40));
    m_navigator = Area(this, QRect(219, 282, 144, 108));
    m_previousCaption = Area(this, QRect(96, 330, 118, 50));
    m_nextCaption = Area(this, QRect(368, 330, 118, 50));
    m_pFramedCtrl = m_frameArea;
    m_mainMenu = new QPushButton(QStringLiteral("&Main Menu"), this);
    m_mainMenu->setGeometry(12, 359, 80, 26);
    connect(m_mainMenu, &QPushButton::clicked, this, &CTarvexBaseForm::OnMainMenu);
    // The two lists run in parallel and m_page indexes both. m_pageCount is a constant of its own,
    // so it has to change together with the rows of kPages.
    for (const auto& page : kPages) {
        m_pageStrings.append(page.text);
        m_pictures.push_back(std::make_unique<ResourceDib>(page.picture));
    }
}

CTarvexIntro::~CTarvexIntro() = default;

QRect CTarvexIntro::NavigatorRect() const {
    return m_navigator->geometry();
}

int CTarvexIntro::HitTestNavigator(int x, int y, int w, int h) {
    // At the size set in the constructor, 144 by 108, the products fall just below 56 and 52, and
    // rounding gives a = 56 and b = 52; plain truncation would lose a pixel.
    const int a = RoundHalfUp(w * 0.38888888888882406);
    const int b = RoundHalfUp(w * 0.361111111111081);
    // The left part is a triangle with its tip at the left edge: for 144 by 108 it needs x <= 56,
    // x + y >= 52 and y <= x + 56. The point (20, 54) passes and answers 1, while the corner (0,
    // 0) fails on the sum.
    if (x <= a && y >= b - x && x >= b - y && y >= b + x - h && x >= b + y - h) return 1;
    // The mirror image on the right: x >= 88, y >= x - 92 and y <= 200 - x. The columns 57 to 87
    // between the two parts answer 0.
    if (x >= w - a && y >= b + x - w && x <= w + y - b && y <= a + w - x && x <= h + w - y - b)
        return 2;
    return 0;
}

QString CTarvexIntro::PreviousCaption() const {
    // On the first page the left half leads to the main menu, which the "Main Menu" button
    // just beside it says already: the caption is not said twice.
    return m_page == 0 ? QString() : QStringLiteral("&Previous Page");
}

QString CTarvexIntro::NextCaption() const {
    return m_page == m_pageCount - 1 ? QStringLiteral("&Main Menu") : QStringLiteral("&Next Page");
}

void CTarvexIntro::OnActivateView(bool activate) {
    // An activation while the focus is already within the form keeps the page; one that comes with
    // the focus elsewhere starts again at the first.
    if (activate && !isAncestorOf(QApplication::focusWidget())) m_page = 0;
    CTarvexBaseForm::OnActivateView(activate);
}

void CTarvexIntro::Press(unsigned flags, const QPoint& point) {
    const QRect nav = NavigatorRect();
    // The two command values mark a keyboard press, whose point means nothing, so both the
    // rectangle check and the hit test are passed over. The mouse handler sends 0.
    const bool real = flags != ID_INTRO_PREVIOUS && flags != ID_INTRO_NEXT;
    if (real && !nav.contains(point)) return;
    const int area = real ? HitTestNavigator(point.x() - nav.left(), point.y() - nav.top(),
                                             nav.width(), nav.height())
                          : 0;
    if (area == 1 || flags == ID_INTRO_PREVIOUS) {
        // Leaving from an end returns before m_page changes, which keeps it within 0 to
        // m_pageCount - 1.
        if (m_page == 0) {
            OnMainMenu();
            return;
        }
        --m_page;
    } else if (area == 2 || flags == ID_INTRO_NEXT) {
        if (m_page == m_pageCount - 1) {
            OnMainMenu();
            return;
        }
        ++m_page;
    } else {
        return;
    }
    // The whole form is repainted, since the text, the picture, the page number and the captions
    // all depend on m_page.
    update();
}

void CTarvexIntro::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Press(0, event->position().toPoint());
    CTarvexBaseForm::mousePressEvent(event);
}

// Works out the lit half from a point in form coordinates. Callers pass (-1, -1) to put the light
// out, as that point lies outside rect().
void CTarvexIntro::TrackMouse(const QPoint& point) {
    const QRect nav = NavigatorRect();
    int area = 0;
    if (rect().contains(point) && nav.contains(point))
        area = HitTestNavigator(point.x() - nav.left(), point.y() - nav.top(), nav.width(),
                                nav.height());
    m_capture = area != 0;  // the form holds the mouse while a part is lit
    // Repainting only on a change of half, and only the navigator, spares the form a redraw at
    // every mouse move.
    if (area != m_hotArea) {
        m_hotArea = area;
        update(nav);
    }
}

void CTarvexIntro::mouseMoveEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    CTarvexBaseForm::mouseMoveEvent(event);
}

void CTarvexIntro::leaveEvent(QEvent*) {
    TrackMouse(QPoint(-1, -1));
}

void CTarvexIntro::OnTrackMouse(unsigned, const QPoint& point) {
    TrackMouse(point);
}

bool CTarvexIntro::PreTranslateKey(QObject* receiver, QKeyEvent* event) {
    // Qt marks the arrows of the numeric keypad with KeypadModifier; left in, it would make them
    // fail the NoModifier tests below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool alt = mods == Qt::AltModifier;
    if (m_capture && (mods & Qt::AltModifier)) {  // a system key lets the mouse go
        m_capture = false;
        // This also clears m_hotArea, so no half stays lit; the next mouse move over the picture
        // lights it again.
        TrackMouse(QPoint(-1, -1));
    }
    // Returning true keeps the key from the base class. Other combinations, such as Alt with an
    // arrow key or Shift with P, go on to it.
    if ((mods == Qt::NoModifier || alt) && key == Qt::Key_P) {
        Press(ID_INTRO_PREVIOUS, QPoint());
        return true;
    }
    if ((mods == Qt::NoModifier || alt) && key == Qt::Key_N) {
        Press(ID_INTRO_NEXT, QPoint());
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Left) {
        Press(ID_INTRO_PREVIOUS, QPoint());
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Right) {
        Press(ID_INTRO_NEXT, QPoint());
        return true;
    }
    return CTarvexBaseForm::PreTranslateKey(receiver, event);
}

void CTarvexIntro::OnDraw(QPainter& painter) {
    // The white ground comes first, because it would cover whatever the base class draws inside
    // the frame; the page's content goes on top of both.
    painter.fillRect(m_frameArea->geometry(), QColor(255, 255, 255));
    CTarvexBaseForm::OnDraw(painter);
    DrawPageText(painter);
    DrawPagePicture(painter);
    DrawNavigator(painter);
}

void CTarvexIntro::DrawPageText(QPainter& painter) {
    const QString text = LoadString(m_pageStrings.value(m_page));
    // The heading ends at the first line break and the body starts after the first blank line:
    // "Welcome\n\nText" gives "Welcome" and "Text". A string without a blank line has an empty
    // body.
    const int newline = text.indexOf('\n');
    const QString heading = newline < 0 ? text : text.left(newline);
    const int bodyStart = text.indexOf(QStringLiteral("\n\n"));
    const QString body = bodyStart < 0 ? QString() : text.mid(bodyStart + 2);
    const QRect area = m_textArea->geometry();
    painter.save();
    QFont headingFont = font();
    headingFont.setBold(true);
    painter.setFont(headingFont);
    painter.setPen(Qt::black);
    const QRect used = painter.boundingRect(area, Qt::TextWordWrap, heading);
    painter.drawText(area, Qt::TextWordWrap, heading);
    // The rule follows the wrapped heading's real height: with the area's top at 60 and a heading
    // 16 pixels high, used.bottom() is 75 and lineY is 81.
    const int lineY = used.bottom() + 1 + 5;
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(area.left(), lineY, area.right(), lineY);
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.drawLine(area.left(), lineY + 1, area.right(), lineY + 1);
    QFont bodyFont = font();
    painter.setFont(bodyFont);
    painter.setPen(Qt::black);
    // The height makes the body end on the area's last row: with lineY 81 and area.bottom() 265 it
    // starts at 88 and is 178 high, so its last row is 265.
    painter.drawText(QRect(area.left(), lineY + 2 + 5, area.width(), area.bottom() - lineY - 6),
                     Qt::TextWordWrap, body);
    painter.drawText(m_pageLabel->geometry(), Qt::AlignBottom | Qt::AlignHCenter,
                     QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(m_pageCount));
    painter.restore();
}

void CTarvexIntro::DrawPagePicture(QPainter& painter) {
    const QRect frame = m_pictureArea->geometry();
    painter.save();
    painter.setPen(Qt::black);
    // A one-pixel pen draws an outline one pixel wider and higher than the rectangle given, hence
    // the - 1; the picture then fills what lies within the outline.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    if (m_page >= 0 && m_page < static_cast<int>(m_pictures.size()))
        m_pictures[static_cast<size_t>(m_page)]->Paint(painter, nullptr, &inside);
    painter.restore();
}

void CTarvexIntro::DrawNavigator(QPainter& painter) {
    const QRect nav = NavigatorRect();
    painter.save();
    // With a bitwise AND, white pixels of the arrow leave the background as it is and black ones
    // turn it black. The lit half is then ORed over that result, where its black pixels change
    // nothing, so the arrow has to be painted first.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    m_arrow.Paint(painter, nullptr, &nav);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    const int split = nav.left() + static_cast<int>(kNavigatorSplit * nav.width());
    if (m_hotArea == 1 && !m_previousLit.IsNull()) {
        // The left strip is as wide as the right one: for a width of 144 the truncated split is
        // 87, so the strips cover columns 0 to 56 and 87 to 143.
        const int right = nav.right() + 1 - static_cast<int>(kNavigatorSplit * nav.width());
        const QRect dest(nav.left(), nav.top(), right - nav.left(), nav.height());
        // The source is cut in the same proportion as the target, so a picture of another size
        // still lines up: one 288 wide gives 114 columns for a strip of 57.
        const QRect source(0, 0, dest.width() * m_previousLit.Width() / nav.width(),
                           m_previousLit.Height());
        m_previousLit.Paint(painter, &source, &dest);
    } else if (m_hotArea == 2 && !m_nextLit.IsNull()) {
        const QRect dest(split, nav.top(), nav.right() + 1 - split, nav.height());
        const int sourceLeft = (split - nav.left()) * m_nextLit.Width() / nav.width();
        const QRect source(sourceLeft, 0, m_nextLit.Width() - sourceLeft, m_nextLit.Height());
        m_nextLit.Paint(painter, &source, &dest);
    }
    // The captions need normal painting again; under the OR, black text would leave no mark.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(m_previousCaption->geometry(),
                     Qt::AlignRight | Qt::AlignBottom | Qt::TextShowMnemonic, PreviousCaption());
    painter.drawText(m_nextCaption->geometry(),
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextShowMnemonic, NextCaption());
    painter.restore();
}
