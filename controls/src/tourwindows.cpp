#include "grendal/tourwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "paint.h"

namespace {
const QString kShowMe = QStringLiteral("Show Me");
constexpr int kMargin = 6;
constexpr int kButtonHeight = 23;
constexpr int kButtonWidth = 75;
constexpr int kMinWidth = 2 * kButtonWidth + 30;
// Room that a window manager's caption takes beside the title: icon and buttons.
constexpr int kCaptionButtons = 100;
// Distance kept between the window and the control that a step names.
constexpr int kKeepClearGap = 8;
const QString kMarker = QStringLiteral("<B:");

// A caption as it shows: without the "&" that marks its underlined letter.
QString ShownCaption(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

// Activates the window of widget even where Qt counts it active already: it does so while
// the text window, a window it owns, has the keyboard.
void ActivateWindowOf(QWidget* widget) {
    if (QWindow* handle = widget->window()->windowHandle()) handle->requestActivate();
}

void TakeFocusAway() {
    if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
}
}  // namespace

// ---- Buttons -----------------------------------------------------------------

CTarvexShowMeButton::CTarvexShowMeButton(unsigned id, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_id(id) {
    setFocusPolicy(Qt::TabFocus);
}

CTarvexShowMeButton::~CTarvexShowMeButton() = default;

// ---- Text window ---------------------------------------------------------------

CTarvexTourText::CTarvexTourText() {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_WindowPropagation);
    // The keyboard stays where the step wants the user to type.
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && m_parent) m_parent->window()->raise();
            });
}

CTarvexTourText::~CTarvexTourText() = default;

bool CTarvexTourText::CreateBalloon(const QPoint& at, QWidget* parent, QWidget* owner,
                                    unsigned notificationId, unsigned controlId, CTarvexTour* tour,
                                    const QString& title, const QString& text) {
    // Kept above: a modal dialog that the tour walks through must not cover the text.
    setParent(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(title);
    setGeometry(at.x(), at.y(), 1, 1);
    auto makeButton = [this](unsigned id, const QString& caption) {
        auto* b = new CTarvexShowMeButton(id, caption, this);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    if (!m_back) m_back = makeButton(ID_TOUR_BACK, QStringLiteral("< Back"));
    if (!m_next) m_next = makeButton(ID_TOUR_CONTINUE, QStringLiteral("Continue >"));
    m_tour = tour;
    m_controlId = controlId;
    m_parent = parent;
    m_owner = owner ? owner : parent;
    m_notifyId = notificationId ? notificationId : controlId;
    m_created = true;
    // Watches for the program's boxes, which must never open beneath the tour.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    if (!text.isEmpty()) return SetTourText(text);
    return true;
}

bool CTarvexTourText::Create(const QRect& rect, QWidget* parent, unsigned id) {
    return CreateBalloon(rect.topLeft(), parent, parent, id, id, nullptr, QString(), QString());
}

QFont CTarvexTourText::CurrentFont() const {
    return m_hasFont ? m_font : font();
}

QSize CTarvexTourText::GetShowMeSize() const {
    // The extent of the caption plus room for a push button's bevel, so that the
    // caption is readable with any font.
    const QFontMetrics fm(CurrentFont());
    return QSize(fm.horizontalAdvance(kShowMe) + 2 * 2 + 12, fm.height() + 6);
}

void CTarvexTourText::WalkText(const std::function<void(const QString&, QPoint)>& drawText,
                               const std::function<void(unsigned, QPoint)>& showMe,
                               int* widest) const {
    const QFontMetrics fm(CurrentFont());
    const QSize button = GetShowMeSize();
    const QStringList lines = m_text.split(u'\n');
    int maxX = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        QPoint pos(kMargin, kMargin + i * button.height());
        auto out = [&](const QString& part) {
            if (part.isEmpty()) return;
            if (drawText) drawText(part, pos);
            pos.rx() += fm.horizontalAdvance(part);
        };
        for (qsizetype at = line.indexOf(kMarker); at >= 0; at = line.indexOf(kMarker)) {
            const qsizetype close = line.indexOf(u'>', at + kMarker.size());
            if (close < 0) break;
            out(line.left(at));
            bool ok = false;
            qulonglong n = line.mid(at + kMarker.size(), close - at - kMarker.size())
                               .trimmed()
                               .toULongLong(&ok);
            n = std::min<qulonglong>(ok ? n : 0, 1000000);
            if (showMe) showMe(ID_TOUR_SHOWME_BASE + static_cast<unsigned>(n), pos);
            pos.rx() += button.width();
            line = line.mid(close + 1);
        }
        out(line);
        maxX = std::max(maxX, pos.x());
    }
    if (widest) *widest = maxX;
}

bool CTarvexTourText::SetTourText(const QString& text) {
    m_text = text;
    // Without a window (never created, or closed) there is nothing to lay out.
    if (!m_created || !m_back || !m_next) return false;
    qDeleteAll(m_showMe);
    m_showMe.clear();
    const QSize button = GetShowMeSize();
    int widest = 0;
    WalkText(
        nullptr,
        [&](unsigned id, QPoint pos) {
            auto* b = new CTarvexShowMeButton(id, kShowMe, this);
            if (m_hasFont) b->setFont(m_font);
            b->setGeometry(QRect(pos, button));
            connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
            b->show();
            m_showMe.append(b);
        },
        &widest);
    const int lines = static_cast<int>(m_text.split(u'\n').size());
    // Back and Continue are 75 wide unless a caption needs more; the window is
    // never narrower than the two buttons with their margins.
    const QFontMetrics fm(CurrentFont());
    const int bw = std::max({kButtonWidth, fm.horizontalAdvance(ShownCaption(m_back->text())) + 20,
                             fm.horizontalAdvance(ShownCaption(m_next->text())) + 20});
    // The caption shows the whole title beside the window manager's buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle());
    int width = std::max({widest + kMargin, kMinWidth, kMinWidth + 2 * (bw - kButtonWidth),
                          titleWidth + kCaptionButtons});
    int height = button.height() * lines + 2 * kMargin;
    if (m_backLen != 0 || m_nextLen != 0) height += kButtonHeight + kMargin;
    resize(width, height);
    Align();
    const int y = height - kButtonHeight - kMargin;
    m_back->setGeometry(width / 2 - bw - 3, y, bw, kButtonHeight);
    m_back->setVisible(!m_back->text().isEmpty());
    m_next->setGeometry(width / 2 + 3, y, bw, kButtonHeight);
    m_next->setVisible(!m_next->text().isEmpty());
    update();
    return true;
}

void CTarvexTourText::SetButtonNames(const QString& back, const QString& next) {
    if (m_back) m_back->setText(back);
    if (m_next) m_next->setText(next);
}

void CTarvexTourText::SetButtonLengths(int backLen, int nextLen) {
    m_backLen = backLen;
    m_nextLen = nextLen;
}

void CTarvexTourText::SetAlign(int mode, const QRect* rect) {
    if (rect) m_alignRect = *rect;
    if (mode != -1) m_alignMode = mode;
    Align();
}

void CTarvexTourText::Align() {
    if (m_alignMode < 0 || m_alignMode > 4) return;
    QRect ref = m_alignRect;
    if (ref.x() == 0 && ref.y() == 0 && ref.width() == 0 && ref.height() == 0) {
        if (m_parent)
            ref = grendal::ScreenRect(m_parent);
        else if (m_owner)
            ref = grendal::ScreenRect(m_owner);
        else if (QScreen* s = QGuiApplication::primaryScreen())
            ref = s->geometry();
    }
    const QSize size = frameGeometry().size();
    const int w = size.width(), h = size.height();
    // Right and bottom as exclusive edges, as rectangles of the platform have them.
    const int left = ref.left(), top = ref.top(), right = ref.left() + ref.width(),
              bottom = ref.top() + ref.height();
    QPoint at;
    switch (m_alignMode) {
        case 0:
            at = QPoint((left + right) / 2 - w / 2, (top + bottom) / 2 - h / 2);
            break;
        case 1:
            at = QPoint(left, top);
            break;
        case 2:
            at = QPoint(right - w, top);
            break;
        case 3:
            at = QPoint(left, bottom - h);
            break;
        case 4:
            at = QPoint(right - w, bottom - h);
            break;
    }
    // Once the user has put the window somewhere, it stays there; either way it does not
    // cover the control that the step names, nor its arrow.
    QRect wanted(m_userPlace.value_or(at), size);
    if (m_parent) {
        const QRect clear(m_parent->mapToGlobal(m_keepClear.topLeft()), m_keepClear.size());
        QScreen* screen = QGuiApplication::screenAt(clear.center());
        if (!screen) screen = m_parent->screen();
        const QRect bounds = screen ? screen->availableGeometry() : QRect();
        // A dialog that the tour walks through is full of questions: where the screen has
        // room, the window goes beside the whole dialog.
        const QWidget* dialog = m_parent->window();
        if (!m_keepClear.isEmpty() && !m_userPlace && m_owner && dialog != m_owner->window()) {
            QRect whole = dialog->frameGeometry();
            if (whole == dialog->geometry()) {
                // The window manager did not tell the dialog's frame: take it to be like
                // the frame of the program's window.
                const QWidget* main = m_owner->window();
                const QRect outer = main->frameGeometry(), inner = main->geometry();
                whole.adjust(outer.left() - inner.left(), outer.top() - inner.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
            }
            const QRect r = grendal::PlaceBeside(wanted, whole, bounds, kKeepClearGap);
            if (!r.intersects(whole) && (bounds.isEmpty() || bounds.contains(r))) {
                MoveProgram(r.topLeft());
                return;
            }
        }
        wanted = grendal::PlaceBeside(wanted, clear, bounds, kKeepClearGap);
        // Nor the caption and the menu bar of the window it stands over (a dialog's, the
        // program's).
        const QRect outer = dialog->frameGeometry(), inner = dialog->geometry();
        QRect caption(outer.left(), outer.top(), outer.width(),
                      std::max(inner.top() - outer.top(), 0));
        if (const auto* bar = dialog->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            bar && bar->isVisible())
            caption |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (!caption.isEmpty() && wanted.intersects(caption)) {
            wanted = grendal::PlaceBeside(wanted, clear | caption, bounds, kKeepClearGap);
            // Where no place is free of both, the menu bar at least stays free: the window
            // goes to the bottom of the screen, over the end of what the step names (a form
            // is filled from its top), else just below the menu bar.
            if (wanted.intersects(caption) && !bounds.isEmpty()) {
                QRect bottom = wanted;
                bottom.moveBottom(bounds.bottom());
                const QRect beside = grendal::PlaceBeside(wanted, caption, bounds, kKeepClearGap);
                if (!bottom.intersects(caption) && bounds.contains(bottom))
                    wanted = bottom;
                else if (!beside.intersects(caption))
                    wanted = beside;
            }
        }
    }
    MoveProgram(wanted.topLeft());
}

void CTarvexTourText::MoveProgram(const QPoint& at) {
    m_placedAt = at;
    move(at);
}

bool CTarvexTourText::MoveToOffset(const QPoint& offset) {
    m_offset = offset;
    m_alignMode = -1;
    if (!m_created) return false;
    const QPoint origin = m_parent ? grendal::ScreenRect(m_parent).topLeft() : QPoint(0, 0);
    MoveProgram(origin + offset);
    return true;
}

void CTarvexTourText::SetTextFont(const QFont& font) {
    m_font = font;
    m_hasFont = true;
    if (m_back) m_back->setFont(font);
    if (m_next) m_next->setFont(font);
    SetTourText(m_text);
}

QWidget* CTarvexTourText::Target() const {
    return m_owner ? m_owner.data() : m_parent.data();
}

int CTarvexTourText::SendNotify(int code, int a, int b) {
    QWidget* target = Target();
    if (!target) return 0;
    TourNotify record;
    record.hwndFrom = this;
    record.idFrom = m_notifyId;
    record.code = code;
    record.data[0] = a;
    record.data[1] = b;
    record.target = target;
    emit notify(&record);
    return record.result;
}

bool CTarvexTourText::OnCommand(unsigned id) {
    TakeFocusAway();
    int code = TOURN_OTHER, n = static_cast<int>(id);
    if (id >= ID_TOUR_SHOWME_BASE && id <= ID_TOUR_SHOWME_BASE + 999) {
        code = TOURN_SHOWME;
        n = static_cast<int>(id - ID_TOUR_SHOWME_BASE);
    } else if (id == ID_TOUR_BACK || id == ID_TOUR_CONTINUE) {
        code = TOURN_BUTTON;
        n = id == ID_TOUR_BACK ? 0 : 1;
    }
    // The owner may end the tour (and so this window) inside the notification.
    QPointer<CTarvexTourText> self(this);
    // A step shown meanwhile names the field that takes the keyboard.
    QPointer<QWidget> returnBefore = m_returnTo;
    m_returnTo = nullptr;
    const int result = SendNotify(code, n, 0);
    if (self && result != -1 && m_tour) {
        if (code == TOURN_SHOWME)
            m_tour->OnShowButtonPressed(n);
        else if (code == TOURN_BUTTON)
            m_tour->OnControlButtonPressed(n);
    }
    if (!self) return true;
    QWidget* stepField = m_returnTo;
    if (!m_returnTo) m_returnTo = returnBefore;
    if (m_keyboard) {
        if (stepField && stepField->window() != this) {
            // The new step put the keyboard into its field: the user types there now.
            EndKeyboard();
            ActivateWindowOf(stepField);
            FocusAsTabbed(stepField);
        } else if (m_stepButton && m_stepButton->window() != this && m_stepButton->isVisible()) {
            // The new step asks for a button of the window the tour stands over: the keyboard
            // goes back there, where Enter presses the window's own button.
            // The keyboard stays in a field the user was typing in (a key typed there must
            // not press the button); from another button, where Enter would press that one,
            // it goes to the step's button.
            QWidget* from = m_keyboardFrom;
            GiveKeyboardBack();
            if (!from || from->window() != m_stepButton->window() || !from->isVisible() ||
                (qobject_cast<QPushButton*>(from) && from != m_stepButton))
                FocusAsTabbed(m_stepButton);
        } else if (isVisible()) {
            FocusFirstButton();
        }
    }
    return true;
}

bool CTarvexTourText::IsKeyFromOwner(const QObject* object) const {
    if (!object || !object->isWidgetType() || !m_created || m_keyboard || !isVisible())
        return false;
    const QWidget* window = static_cast<const QWidget*>(object)->window();
    if (window == this) return false;
    return (m_parent && window == m_parent->window()) || (m_owner && window == m_owner->window());
}

void CTarvexTourText::AcceptFocus(bool accept) {
    // The window's own flag is left alone: changing it would make the window anew.
    if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowDoesNotAcceptFocus, !accept);
}

QList<QPushButton*> CTarvexTourText::KeyButtons() const {
    // In the order they stand: the Show Me buttons in the text, then Back and Continue.
    QList<QPushButton*> order;
    for (CTarvexShowMeButton* b : m_showMe) order.append(b);
    order << m_back << m_next;
    order.removeIf([](const QPushButton* b) { return !b || !b->isVisible() || !b->isEnabled(); });
    return order;
}

void CTarvexTourText::MarkKeyButton(QPushButton* button) {
    // The button that Enter presses is marked as a default button is, whether or not the
    // window manager lets the window show the focus.
    if (m_keyButton && m_keyButton != button) m_keyButton->setDefault(false);
    m_keyButton = button;
    update();
    if (!button) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    button->setDefault(true);
    button->setFocus(Qt::TabFocusReason);
}

void CTarvexTourText::FocusFirstButton() {
    // Continue first, the tour's way on; else Back, else the first Show Me.
    const QList<QPushButton*> buttons = KeyButtons();
    if (buttons.contains(m_next))
        MarkKeyButton(m_next);
    else if (buttons.contains(m_back))
        MarkKeyButton(m_back);
    else
        MarkKeyButton(buttons.value(0));
}

void CTarvexTourText::EndKeyboard() {
    m_keyboard = false;
    AcceptFocus(false);
    if (m_keyButton) m_keyButton->setDefault(false);
    m_keyButton = nullptr;
    update();
}

QPushButton* CTarvexTourText::MnemonicButton(const QKeyEvent* event) const {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return nullptr;
    const QKeySequence pressed(event->key() | Qt::AltModifier);
    for (QPushButton* b : KeyButtons())
        if (QKeySequence::mnemonic(b->text()) == pressed) return b;
    return nullptr;
}

bool CTarvexTourText::KeyboardKey(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (key == Qt::Key_Escape || key == Qt::Key_F6)) {
        GiveKeyboardBack();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_W) {
        close();
        return true;
    }
    if (QPushButton* b = MnemonicButton(event)) {
        b->click();
        return true;
    }
    const QList<QPushButton*> buttons = KeyButtons();
    const int at = static_cast<int>(buttons.indexOf(m_keyButton));
    const bool forward = (key == Qt::Key_Tab && mods == Qt::NoModifier) || key == Qt::Key_Right ||
                         key == Qt::Key_Down;
    const bool back = key == Qt::Key_Backtab || (key == Qt::Key_Tab && mods == Qt::ShiftModifier) ||
                      key == Qt::Key_Left || key == Qt::Key_Up;
    if ((forward || back) && !buttons.isEmpty()) {
        const int n = static_cast<int>(buttons.size());
        MarkKeyButton(buttons[((at < 0 ? 0 : at + (forward ? 1 : -1)) + n) % n]);
        return true;
    }
    if (mods == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        if (m_keyButton && buttons.contains(m_keyButton)) m_keyButton->click();
        return true;
    }
    return false;
}

bool CTarvexTourText::TakeKeyboard() {
    if (!m_created || !isVisible()) return false;
    QWidget* from = QApplication::focusWidget();
    m_keyboardFrom = (from && from->window() != this) ? from : m_returnTo.data();
    m_keyboard = true;
    m_keyboardActive = false;
    AcceptFocus(true);
    raise();
    activateWindow();
    FocusFirstButton();
    return true;
}

void CTarvexTourText::GiveKeyboardBack() {
    if (!m_keyboard) return;
    EndKeyboard();
    QWidget* to = m_keyboardFrom ? m_keyboardFrom.data() : m_returnTo.data();
    if (to && to->isVisible() && to->isEnabled()) {
        ActivateWindowOf(to);
        // Where the user left it: the text and its cursor as they were.
        to->setFocus(Qt::OtherFocusReason);
    } else if (m_parent) {
        ActivateWindowOf(m_parent);
    }
}

void CTarvexTourText::keyPressEvent(QKeyEvent* event) {
    if (m_keyboard && KeyboardKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTarvexTourText::paintEvent(QPaintEvent*) {
    if (!m_settled) {
        // First drawn: the window manager has placed the window by now. Where it chose
        // another place than the program's, the program's wins; after this a move is
        // the user's.
        m_settled = true;
        if (m_framePending && frameGeometry().size() != size()) {
            m_framePending = false;
            if (m_alignMode >= 0) Align();
        }
        if (m_placedAt && pos() != *m_placedAt) move(*m_placedAt);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipBase).darker(160));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(CurrentFont());
    p.setPen(palette().color(QPalette::ToolTipText));
    const int h = GetShowMeSize().height();
    WalkText(
        [&](const QString& part, QPoint pos) {
            p.drawText(QRect(pos.x(), pos.y(), width(), h),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
        },
        nullptr, nullptr);
    // The button the keyboard is on, framed in the window's own margin round it.
    if (m_keyboard && m_keyButton && m_keyButton->isVisible()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m_keyButton->geometry()).adjusted(-2, -2, 2, 2));
    }
}

void CTarvexTourText::closeEvent(QCloseEvent* event) {
    TakeFocusAway();
    QPointer<CTarvexTourText> self(this);
    const int result = SendNotify(TOURN_CLOSE, 0, 0);
    if (!self) return;
    if (result == -1) {
        event->ignore();
        // The tour goes on: the keyboard is back where the step put it, its text selected.
        if (m_keyboard) EndKeyboard();
        if (m_returnTo && m_returnTo->isVisible() && m_returnTo->isEnabled())
            FocusAsTabbed(m_returnTo);
        return;
    }
    GiveKeyboardBack();
    m_created = false;
    event->accept();
}

void CTarvexTourText::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!m_parent || !m_created) return;
    if (m_framePending && frameGeometry().size() != size()) {
        // The window manager has framed the window since it was aligned without its frame.
        m_framePending = false;
        if (m_alignMode >= 0) Align();
    } else if (m_userMove || (m_settled && isVisible() && m_placedAt && pos() != *m_placedAt &&
                              PointerOnCaption())) {
        // Only the user's drag chooses a place; the window manager's own placements (late,
        // or on showing the window again after a box) do not.
        m_userPlace = pos();
    }
    m_offset = frameGeometry().topLeft() - grendal::ScreenRect(m_parent).topLeft();
    SendNotify(TOURN_MOVED, m_offset.x(), m_offset.y());
}

bool CTarvexTourText::PointerOnCaption() const {
    const QRect outer = frameGeometry(), inner = geometry();
    const QRect caption(outer.left(), outer.top(), outer.width(), inner.top() - outer.top());
    return !caption.isEmpty() && caption.contains(QCursor::pos());
}

void CTarvexTourText::mousePressEvent(QMouseEvent* event) {
    // The window is dragged by its body as well as by its caption.
    if (event->button() == Qt::LeftButton) m_grip = event->globalPosition().toPoint() - pos();
    QWidget::mousePressEvent(event);
}

void CTarvexTourText::mouseMoveEvent(QMouseEvent* event) {
    if (m_grip && (event->buttons() & Qt::LeftButton)) {
        m_userMove = true;
        move(event->globalPosition().toPoint() - *m_grip);
        m_userMove = false;
    }
    QWidget::mouseMoveEvent(event);
}

void CTarvexTourText::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_grip.reset();
    QWidget::mouseReleaseEvent(event);
}

void CTarvexTourText::setVisible(bool visible) {
    // Hidden with the keyboard here (the tour moves on to another screen): it goes back.
    if (!visible && m_keyboard) GiveKeyboardBack();
    m_wanted = visible;
    if (visible && !isVisible()) {
        m_settled = false;
        if (frameGeometry().size() == size()) m_framePending = true;
    }
    QWidget::setVisible(visible && m_boxes.isEmpty());
}

bool CTarvexTourText::IsProgramBox(const QWidget* window) const {
    if (!window || window == this || !window->isWindow() || !window->isModal()) return false;
    // The dialog whose controls the tour is showing is no box over it.
    return !(m_parent && m_parent->window() == window);
}

void CTarvexTourText::BoxGone(QObject* box) {
    m_boxes.removeIf([box](const QPointer<QWidget>& b) { return !b || b.data() == box; });
    if (m_boxes.isEmpty() && m_wanted && m_created && !isVisible()) {
        // Shown again where the program put it, whatever place the window manager picks.
        m_settled = false;
        QWidget::setVisible(true);
    }
}

bool CTarvexTourText::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (IsProgramBox(w) && !m_boxes.contains(w)) {
                    // A box of the program is answered first: the tour steps aside.
                    m_boxes.append(w);
                    if (m_keyboard) EndKeyboard();  // the box takes the keyboard
                    connect(w, &QObject::destroyed, this, &CTarvexTourText::BoxGone,
                            Qt::UniqueConnection);
                    QWidget::setVisible(false);
                }
            }
            break;
        case QEvent::Hide:
            if (watched->isWidgetType() && m_boxes.contains(static_cast<QWidget*>(watched)))
                BoxGone(watched);
            break;
        case QEvent::ShortcutOverride:
            // With the keyboard here, Alt and a button's letter is the window's own key,
            // whichever window the system counts active.
            if (m_keyboard && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == this &&
                MnemonicButton(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_keyboard && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == this && KeyboardKey(key))
                return true;
            if (key->key() == Qt::Key_F6 &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                IsKeyFromOwner(watched) && TakeKeyboard())
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
            // The user clicked into the window: the keyboard may stay here.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
                m_returnTo = nullptr;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void CTarvexTourText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only an activation of this window itself counts, not the one it shares with its
    // parent's window as a tool window; and a box of the program keeps its own.
    auto takenHere = [this] {
        return QApplication::activeWindow() == this && m_returnTo && m_boxes.isEmpty() &&
               !m_keyboard;
    };
    if (event->type() == QEvent::ActivationChange && m_keyboard) {
        // The user went to another window (a click, the window manager's keys): the window
        // takes no keyboard again until the next F6.
        if (QApplication::activeWindow() == this)
            m_keyboardActive = true;
        else if (m_keyboardActive && QApplication::activeWindow())
            EndKeyboard();
        return;
    }
    if (event->type() != QEvent::ActivationChange || !takenHere()) return;
    // Activated without a click into it: the keyboard goes back where the step left it.
    QTimer::singleShot(0, this, [this, takenHere] {
        QWidget* target = m_returnTo;
        if (!takenHere() || !target->isVisible() || !target->isEnabled()) return;
        target->window()->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    });
}

void CTarvexTourText::FocusAsTabbed(QWidget* widget) {
    if (!widget) return;
    if (!widget->window()->isActiveWindow()) widget->window()->activateWindow();
    widget->setFocus(Qt::TabFocusReason);
    // It shows that it has the keyboard (its focus frame), as after a Tab.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // Selected even when the window becomes active only later (the focus then comes back
    // for another reason, which selects nothing).
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// ---- Arrow window ----------------------------------------------------------------

CTarvexArrowWnd::CTarvexArrowWnd() {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CTarvexArrowWnd::~CTarvexArrowWnd() = default;

bool CTarvexArrowWnd::CreateArrow(const QPoint& at, int direction, QWidget* parent, unsigned id) {
    if (!parent) return false;
    setParent(parent);
    setGeometry(at.x(), at.y(), grendal::kArrowSize, grendal::kArrowSize);
    m_id = id;
    m_created = true;
    hide();
    raise();
    SetArrowType(direction, false);
    return true;
}

bool CTarvexArrowWnd::Create(const QRect& rect, QWidget* parent, unsigned id) {
    return CreateArrow(rect.topLeft(), CTarvexArrow::ArrowNone, parent, id);
}

bool CTarvexArrowWnd::SetArrowType(int direction, bool redraw) {
    grendal::ArrowShape shape;
    if (!grendal::ArrowShapeFor(direction, &shape)) return false;
    m_direction = direction;
    if (shape.outline.isEmpty())
        setMask(QRegion(-2, -2, 1, 1));  // nothing of the window is left
    else
        setMask(QRegion(shape.outline, Qt::OddEvenFill));
    if (m_created) move(m_point - shape.tip);
    if (redraw) update();
    return true;
}

bool CTarvexArrowWnd::SetPoint(const QPoint& point) {
    if (!m_created) return false;
    update();
    m_point = point;
    raise();
    grendal::ArrowShape shape;
    grendal::ArrowShapeFor(m_direction, &shape);
    move(point - shape.tip);
    return true;
}

void CTarvexArrowWnd::paintEvent(QPaintEvent*) {
    grendal::ArrowShape shape;
    if (!grendal::ArrowShapeFor(m_direction, &shape) || shape.outline.isEmpty()) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 0));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(shape.outline, Qt::OddEvenFill);
}
