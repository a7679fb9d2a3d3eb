/*
 * Shows the menu as one background picture with hot spots on it, and posts the chosen spot's
 * command to the frame. The spots are read from a resource text and built at the first activation,
 * scaled to the form size of that moment. Mouse and keyboard share the flags of each spot: hover
 * decides whether it is drawn, pressed which picture is used. m_pressed is an index into m_items,
 * while m_keyLit is a place in ReadingOrder, so the two must not be mixed.
 */
#include "screens/mainmenu.h"

#include <grendal/tour.h>
#include <orbly/document.h>

#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <tuple>

#include "commands.h"
#include "mainframe.h"
#include "tarvexcore/stringtable.h"

using namespace tarvex;

namespace {
constexpr double kDesignWidth = 585.0;
constexpr double kDesignHeight = 401.0;

// Pressed pictures are drawn 2 pixels up and left of the lit ones.
constexpr int kPressedOffset = -2;
}  // namespace

// A row is seven fields parted by blanks, of which the fifth and sixth are not read: "10 11 20 30
// 0 0 40" gives lit 10, pressed 11, x 20, y 30 and command 40. A row with another count is
// skipped. Text that is no number converts to 0, so a bad lit id or command drops the row, while a
// bad x or y puts the spot at 0.
QList<HotSpotRow> ParseHotSpots(const QString& text) {
    QList<HotSpotRow> rows;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (f.size() != 7) continue;
        HotSpotRow row{f[0].toUInt(), f[1].toUInt(), f[2].toInt(), f[3].toInt(), f[6].toUInt()};
        if (row.lit != 0 && row.command != 0) rows.append(row);
    }
    return rows;
}

QList<HotSpotRow> LoadHotSpots() {
    QFile file(QStringLiteral(":/data/hotspots.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ParseHotSpots(QString::fromUtf8(file.readAll()));
}

MenuHotSpot::MenuHotSpot(unsigned litId, unsigned pressedId, int x, int y, int offsetX, int offsetY,
                         double sx, double sy, unsigned command)
    : m_command(command), m_litImage(litId) {
    const int w = m_litImage.Width(), h = m_litImage.Height();
    // Edges are scaled, not sizes, and the second corner given to QRect is inclusive, hence the 1
    // taken off. With x 10, width 20 and scale 1.5 the edges are 15 and 45, so the picture covers
    // 15 to 44.
    m_litRect = QRect(QPoint(Round(x * sx), Round(y * sy)),
                      QPoint(Round((x + w) * sx), Round((y + h) * sy)) - QPoint(1, 1));
    if (pressedId != 0) {
        m_pressedImage = std::make_unique<ResourceDib>(pressedId);
        const int px = x + offsetX, py = y + offsetY;
        const int pw = m_pressedImage->Width(), ph = m_pressedImage->Height();
        m_pressedRect = QRect(QPoint(Round(px * sx), Round(py * sy)),
                              QPoint(Round((px + pw) * sx), Round((py + ph) * sy)) - QPoint(1, 1));
    }
}

void MenuHotSpot::Draw(QPainter& painter) const {
    if (m_pressed && m_pressedImage)
        m_pressedImage->Paint(painter, nullptr, &m_pressedRect);
    else
        m_litImage.Paint(painter, nullptr, &m_litRect);
}

CTarvexMainMenu::CTarvexMainMenu(QWidget* parent) : CTarvexView(parent) {
    // Without tracking, moves arrive only while a button is held, and nothing would light under
    // the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);  // system keys reach it
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTarvexMainMenu::~CTarvexMainMenu() = default;

// The added 4 makes a form of 581 x 397 the one with scale 1; a width of 1166 gives 1170 / 585 =
// 2.
QPointF CTarvexMainMenu::ScaleFor(const QSize& formSize) {
    return QPointF((formSize.width() + 4) * (1.0 / kDesignWidth),
                   (formSize.height() + 4) * (1.0 / kDesignHeight));
}

// Appends to m_items, so a second run would double the spots; OnActivateView takes m_background as
// the sign that it has run.
void CTarvexMainMenu::BuildItems() {
    const QSize form = GetFrame() ? GetFrame()->GetFormSize() : size();
    const QPointF scale = ScaleFor(form);
    if (CTarvexDoc* doc = GetDocument()) doc->SetScale(scale.x(), scale.y());
    m_background = std::make_unique<MenuHotSpot>(130, 0, 0, 0, 0, 0, scale.x(), scale.y(),
                                                 ID_SCREEN_MAIN_MENU);
    for (const HotSpotRow& row : LoadHotSpots())
        m_items.push_back(std::make_unique<MenuHotSpot>(row.lit, row.pressed, row.x, row.y,
                                                        kPressedOffset, kPressedOffset, scale.x(),
                                                        scale.y(), row.command));
}

void CTarvexMainMenu::OnActivateView(bool activate) {
    if (!activate) return;
    if (!m_background) BuildItems();
    // The keyboard is shown where it is: on the picture of the screen just left (Enter goes
    // back there), else on the first. (The frame names the screen left until the switch
    // is done.)
    LightForKeys(KeyStartFor(GetFrame() ? GetFrame()->GetCurrentScreen() : 0));
}

// Returns a place in ReadingOrder, not an index into m_items. Three screens count as
// ID_SCREEN_INVOICES. A screen without a picture, 0 included, gives the first place, and a menu
// without spots gives -1.
int CTarvexMainMenu::KeyStartFor(unsigned leftScreen) const {
    if (leftScreen == ID_SCREEN_ESTIMATE || leftScreen == ID_SCREEN_SAMPLE ||
        leftScreen == ID_SCREEN_FULL)
        leftScreen = ID_SCREEN_INVOICES;
    const QList<int> order = ReadingOrder();
    for (int i = 0; i < order.size(); ++i)
        if (m_items[size_t(order[i])]->GetCommand() == leftScreen) return i;
    return order.isEmpty() ? -1 : 0;
}

const MenuHotSpot* CTarvexMainMenu::FindItem(unsigned command) const {
    for (const auto& item : m_items)
        if (item->GetCommand() == command) return item.get();
    return nullptr;
}

void CTarvexMainMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_background) {
        painter.fillRect(rect(), QColor(0, 128, 128));
        return;
    }
    m_background->Draw(painter);
    for (const auto& item : m_items)
        if (item->IsHover()) item->Draw(painter);
}

// Only a flag, the mouse is not grabbed here; PreTranslateKey reads it when a key comes with Alt.
void CTarvexMainMenu::SetCapture(bool on) {
    m_capture = on;
}

// With no spot pressed, those under the mouse light and the others go dark; the lit flag limits
// repaints to real changes. With one pressed, only that spot changes: dragging off it shows the
// lit picture, dragging back the pressed one.
void CTarvexMainMenu::TrackMouse(const QPoint& point) {
    const bool overView = rect().contains(point);
    bool hovered = false;
    if (m_pressed < 0) {
        for (const auto& item : m_items) {
            if (overView && item->GetLitRect().contains(point)) {
                item->SetHover(true);
                hovered = true;
                if (!item->IsLit()) {
                    update(item->GetLitRect());
                    item->SetLit(true);
                }
            } else {
                item->SetHover(false);
                if (item->IsLit()) {
                    update(item->GetLitRect());
                    item->SetLit(false);
                }
            }
        }
    } else {
        MenuHotSpot& item = *m_items[static_cast<size_t>(m_pressed)];
        const bool inside = item.GetLitRect().contains(point);
        if (!inside && item.IsPressed()) {
            item.SetPressed(false);
            update(item.GetPressedRect());
            item.SetLit(true);
            update(item.GetLitRect());
        } else if (inside && !item.IsPressed()) {
            item.SetPressed(true);
            update(item.GetPressedRect());
            item.SetLit(false);
            update(item.GetLitRect());
        }
    }
    // While a spot is pressed hovered stays false, and the flag set by the press must not be
    // cleared for that.
    if (hovered)
        SetCapture(true);
    else if (m_pressed < 0)
        SetCapture(false);
}

void CTarvexMainMenu::mouseMoveEvent(QMouseEvent* event) {
    m_keyLit = -1;  // the mouse lights what it is over
    TrackMouse(event->position().toPoint());
}

// Sorts by panel, then top, then left. In a view 581 wide the side panel begins past 581 * 3 / 5 =
// 348, so a spot at (20, 200) comes before one at (400, 10). Spots at the same place keep their
// order in m_items.
QList<int> CTarvexMainMenu::ReadingOrder() const {
    QList<int> order;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) order.append(i);
    // The side panel stands in the right part of the picture.
    auto side = [this](int i) { return m_items[size_t(i)]->GetLitRect().left() > width() * 3 / 5; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QRect ra = m_items[size_t(a)]->GetLitRect(), rb = m_items[size_t(b)]->GetLitRect();
        return std::make_tuple(side(a), ra.top(), ra.left()) <
               std::make_tuple(side(b), rb.top(), rb.left());
    });
    return order;
}

// index is a place in ReadingOrder, and -1 lights nothing. The other spots go dark, including one
// lit by the mouse, so the keyboard has a single lit picture.
void CTarvexMainMenu::LightForKeys(int index) {
    const QList<int> order = ReadingOrder();
    for (int i = 0; i < order.size(); ++i) {
        MenuHotSpot& item = *m_items[size_t(order[i])];
        const bool on = i == index;
        if (item.IsHover() == on && item.IsLit() == on) continue;
        item.SetHover(on);
        item.SetLit(on);
        update(item.GetLitRect());
    }
    m_keyLit = index;
}

void CTarvexMainMenu::leaveEvent(QEvent*) {
    // What the mouse lit goes out with it; what the keyboard lit stays (a box opened over
    // the menu takes the mouse away too).
    if (m_pressed < 0 && m_keyLit < 0) TrackMouse(QPoint(-1, -1));
}

// Where spots overlap, the first in m_items takes the press. Hover is set as well, because
// paintEvent skips spots without it and a press can arrive with no move before it.
void CTarvexMainMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->GetLitRect().contains(point)) {
            m_items[i]->SetPressed(true);
            m_items[i]->SetHover(true);
            m_pressed = static_cast<int>(i);
            update(m_items[i]->GetPressedRect());
            SetCapture(true);
            return;
        }
    }
}

// The command goes out only when the button comes up over the spot that took the press, so
// dragging off cancels it. Resetting m_pressed returns TrackMouse to hovering and lets the keys
// work again.
void CTarvexMainMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed < 0) return;
    MenuHotSpot& item = *m_items[static_cast<size_t>(m_pressed)];
    if (item.GetLitRect().contains(event->position().toPoint()) && GetFrame())
        GetFrame()->PostCommand(item.GetCommand());
    item.SetPressed(false);
    item.SetHover(false);
    item.SetLit(false);
    update(item.GetLitRect());
    update(item.GetPressedRect());
    m_pressed = -1;
    SetCapture(false);
}

bool CTarvexMainMenu::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& item : m_items)
            if (item->GetLitRect().contains(help->pos())) {
                QToolTip::showText(help->globalPos(), LoadToolTip(item->GetCommand()), this,
                                   item->GetLitRect());
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return CTarvexView::event(event);
}

bool CTarvexMainMenu::PreTranslateKey(QObject*, QKeyEvent* event) {
    // A system key while the view holds the mouse clears every highlight.
    if (m_capture && (event->modifiers() & Qt::AltModifier)) {
        SetCapture(false);
        TrackMouse(QPoint(0, 0));
    }
    // The keyboard: Tab and Shift+Tab light the pictures in the order they are read,
    // Enter or Space opens the lit one.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int count = static_cast<int>(m_items.size());
    if (event->type() != QEvent::KeyPress || count == 0 || m_pressed >= 0) return false;
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        LightForKeys((m_keyLit + 1) % count);
        return true;
    }
    // Shift+Tab can arrive in either form. Going back from the first picture, or from none (-1),
    // wraps to the last.
    if (event->key() == Qt::Key_Backtab ||
        (event->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        LightForKeys(m_keyLit <= 0 ? count - 1 : m_keyLit - 1);
        return true;
    }
    const bool open = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Space;
    if (open && mods == Qt::NoModifier && m_keyLit >= 0 && GetFrame()) {
        // The picture stays lit: a box it opens (Tips) gives the keyboard back to it.
        GetFrame()->PostCommand(m_items[size_t(ReadingOrder()[m_keyLit])]->GetCommand());
        return true;
    }
    return false;
}

// Serves steps 0 and 3. Returns 1 when the step is shown, -1 when the step is another or there is
// no frame or tour window, and -2 when the text cannot be loaded.
int CTarvexMainMenu::OnTourStep(int step) {
    CMainFrame* frame = GetFrame();
    if (!frame) return -1;
    unsigned textId = 0, command = 0;
    int align = 0;
    if (step == 0) {
        textId = 101;
        command = ID_SCREEN_PHONE_LINES;
        align = 4;
    } else if (step == 3) {
        textId = 401;
        command = ID_SCREEN_INVOICES;
    } else {
        return -1;
    }
    CTarvexTour* tour = frame->CreateTourWindow(this);
    if (!tour) return -1;
    QString text;
    if (!frame->LoadTourText(textId, text)) return -2;
    CTarvexArrow arrow(CTarvexArrow::ArrowNone, QPoint(-1, -1));
    QRect picture;
    if (const MenuHotSpot* item = FindItem(command)) {
        picture = item->GetLitRect();
        // bottom() is the last row inside the picture, so + 1 is the first row below it and + 2
        // the gap: a picture with top 100 and height 50 ends at 149, and the arrow's point is at
        // 152.
        arrow = CTarvexArrow(CTarvexArrow::ArrowUp, QPoint(picture.left() + picture.width() / 2,
                                                           picture.bottom() + 1 + 2));
    }
    CTarvexTourStep tourStep(text, arrow, nullptr, align, nullptr, QString(), QString());
    tourStep.SetSubject(picture);  // the text never covers the picture it asks for
    tour->AddStep(tourStep);
    tour->NextStep(1);
    frame->SetExpectedScreen(static_cast<int>(command));
    // The keys start on the picture the step asks for: Enter opens it.
    const QList<int> order = ReadingOrder();
    for (int i = 0; i < order.size(); ++i)
        if (m_items[size_t(order[i])]->GetCommand() == command) LightForKeys(i);
    return 1;
}
