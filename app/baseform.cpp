/*
 * Gives a form its common behaviour: placing the keyboard focus, handling keys, painting
 * background and title, and running the Goto menu. Activation adds the tool tips once and then
 * queues the choice of the first control. Keys come in through PreTranslateKey, which clicks
 * buttons, moves the focus or posts commands. The Goto button serves only for its place and font:
 * the form hides it, paints it and tests clicks against its geometry, and m_bGotoPressed carries
 * its state between keys, menu and painting. The frame, the Goto button and the framed control may
 * each be null.
 */
#include "baseform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "mainframe.h"
#include "paint3d.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/help.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/tabchain.h"

using namespace tarvex;

namespace {
constexpr unsigned kDefaultDialog = 150;

}  // namespace

// A form without a dialog (id 0) gets the frame's help topic; otherwise the topic is the dialog id
// added to HID_BASE_RESOURCE, so dialog 150 gives HID_BASE_RESOURCE + 150.
CTarvexBaseForm::CTarvexBaseForm(unsigned dialogId, QWidget* parent)
    : CTarvexView(parent), m_nHelpId(dialogId == 0 ? HID_FRAME : HID_BASE_RESOURCE + dialogId) {
    Q_UNUSED(kDefaultDialog);
    // The form takes the focus when clicked and keeps its keys, but Tab passes it by:
    // it walks the form's controls only.
    setFocusPolicy(Qt::ClickFocus);
}

CTarvexBaseForm::~CTarvexBaseForm() = default;

// True means the caller should drop its action. Without a frame or a running tour (id -1) nothing
// is asked; otherwise the user is, and declining to end the tour is the veto.
bool CTarvexBaseForm::IsActionVetoedByTour() {
    CMainFrame* frame = GetFrame();
    if (!frame || frame->GetTourId() == -1) return false;
    return !frame->ConfirmEndTour(LoadString(61229));
}

void CTarvexBaseForm::ShowToolTips(bool) {}

// Takes back the pressed look of the Goto button, so the form doesn't come back with it still
// down. This version never objects to leaving.
bool CTarvexBaseForm::OnLeaveScreen(unsigned) {
    if (m_bGotoPressed) {
        m_bGotoPressed = false;
        if (m_pGotoButton) update(m_pGotoButton->geometry());
    }
    return true;
}

void CTarvexBaseForm::OnEndWithoutAsking() {}

void CTarvexBaseForm::OnEnterScreen() {}

void CTarvexBaseForm::UpdateOptionsMenu() {}

// Returns a reference to the member, so it is valid only while the form exists.
const QString& CTarvexBaseForm::GetOptionsMenuCaption() const {
    return m_strOptionsCaption;
}

unsigned CTarvexBaseForm::GetOptionsMenuId() const {
    return IDR_MAINFRAME;
}

void CTarvexBaseForm::OnTrackMouse(unsigned, const QPoint&) {}

void CTarvexBaseForm::AddToolTips() {}

void CTarvexBaseForm::AddToolTip(QWidget* control, unsigned stringId) {
    if (control) control->setToolTip(LoadToolTip(stringId));
}

// Converts dialog units to pixels for a font 6 wide and 13 high: x times 6/4, y times 13/8. The
// added 2 and 4 round to nearest, so x = 7 gives 44 / 4 = 11 for 10.5. Position and size are
// rounded apart: left 1 and width 1 each give 2, an edge at 4, while 2 units alone give 3.
QRect CTarvexBaseForm::MapDialogRect(const QRect& du) {
    auto x = [](int v) { return (v * 6 + 2) / 4; };
    auto y = [](int v) { return (v * 13 + 4) / 8; };
    return QRect(QPoint(x(du.left()), y(du.top())), QSize(x(du.width()), y(du.height())));
}

void CTarvexBaseForm::OnMainMenu() {
    if (GetFrame()) GetFrame()->PostCommand(ID_SCREEN_MAIN_MENU);
}

void CTarvexBaseForm::OnHelp() {
    // Through the frame, which turns its own context into the screen command's.
    if (GetFrame())
        GetFrame()->WinHelp(m_nHelpId);
    else
        Help::Get().ShowHelp(m_nHelpId);
}

// Returns true only for a command handled here, which is help; a false result leaves the others to
// the caller.
bool CTarvexBaseForm::OnCommand(unsigned id) {
    if (id == ID_HELP) {
        OnHelp();
        return true;
    }
    return false;
}

void CTarvexBaseForm::OnActivateView(bool activate) {
    if (activate) {
        if (!m_bToolTipsAdded) {
            // Set before the call, so the tips are added once in the life of the form, however
            // often it is activated. They are added before ShowToolTips, which then finds them in
            // place.
            m_bToolTipsAdded = true;
            AddToolTips();
        }
        if (GetFrame()) ShowToolTips(GetFrame()->ToolTipsEnabled());
        // The keyboard comes with the screen, to its first control, not to the form that
        // only passes keys on; once the screen is filled, unless it (or its tour step) put
        // the keyboard somewhere.
        QPointer<CTarvexBaseForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                // The call is queued, so the user may already have gone to another screen; a
                // hidden form must not take the keyboard from it.
                if (!self || !self->isVisible()) return;
                const QWidget* focus = QApplication::focusWidget();
                // The focus moves only if nobody has it or it rests on the form or its window. A
                // control that was given it in the meantime keeps it.
                if (!focus || focus == self || focus == self->window()) FocusFirstStop(self);
                // Wherever it went, the control shows that it has the keyboard (its focus
                // frame), as after a Tab.
                self->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            },
            Qt::QueuedConnection);
    }
    // Runs on deactivation too, so a Goto press that was cut short doesn't block the next Alt+G.
    m_bGotoPressed = false;
}

// Finds the one control that Alt and a letter lead to, through its own text or that of a label in
// front of it. Returns null if there is none or more than one.
QWidget* CTarvexBaseForm::MnemonicTarget(const QKeyEvent* event) const {
    // The keypad flag is ignored, but Alt together with Shift or Ctrl is not a mnemonic.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return nullptr;
    const QKeySequence key(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
    QWidget* target = nullptr;
    for (QWidget* widget : findChildren<QWidget*>()) {
        QWidget* reached = nullptr;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            reached = button;
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
            reached = label->buddy();
            text = label->text();
        }
        // For a label both it and its buddy must be visible, and the buddy enabled. The Goto
        // button is hidden once it has been painted, so it drops out here and Alt+G reaches its
        // own branch in PreTranslateKey.
        if (!reached || !widget->isVisibleTo(this) || !reached->isVisibleTo(this) ||
            !reached->isEnabled() || QKeySequence::mnemonic(text) != key)
            continue;
        if (target) return nullptr;  // two show the letter: the key moves between them
        target = reached;
    }
    return target;
}

// Returns the button that Enter should click: the receiver itself, if it is a usable push button
// of this form. Enter on the keypad counts too, as its flag is masked out; Shift+Enter doesn't.
QPushButton* CTarvexBaseForm::EnterButton(const QObject* receiver, const QKeyEvent* event) const {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return nullptr;
    auto* button = qobject_cast<QPushButton*>(const_cast<QObject*>(receiver));
    if (!button || !isAncestorOf(button) || !button->isVisibleTo(this) || !button->isEnabled())
        return nullptr;
    return button;
}

// Returns true when the key is used up here. Alt+Enter, Escape and Delete return false even when
// they post a command. The order matters: button and mnemonic come before the fixed keys, so a
// control whose text shows G wins over the Goto menu.
bool CTarvexBaseForm::PreTranslateKey(QObject* receiver, QKeyEvent* event) {
    m_cLastKey = VirtualKeyOf(event) & 0xFF;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (QPushButton* button = EnterButton(receiver, event)) {
        button->animateClick();
        return true;
    }
    if (QWidget* target = MnemonicTarget(event)) {
        // A field reached through its label only gets the focus; a button is clicked as well.
        target->setFocus(Qt::ShortcutFocusReason);
        if (auto* button = qobject_cast<QAbstractButton*>(target)) button->animateClick();
        return true;
    }
    // The test of m_bGotoPressed stops a repeating key from queuing a second menu before the first
    // has opened.
    if (mods == Qt::AltModifier && event->key() == Qt::Key_G && m_pGotoButton && !m_bGotoPressed) {
        m_bGotoPressed = true;
        update(m_pGotoButton->geometry());
        // Opened from the key, once this event is done.
        QPointer<CTarvexBaseForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) self->OpenGotoMenu();
            },
            Qt::QueuedConnection);
        return true;
    }
    if (mods == Qt::AltModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (!m_bEditingLabel) PostCommand(ID_KEY_PROPERTIES);
        return false;
    }
    // While a label is being edited, Escape and Delete belong to the editor, so they must not
    // leave the screen or delete anything.
    if (mods != Qt::NoModifier || m_bEditingLabel) return false;
    if (event->key() == Qt::Key_Escape) {
        OnMainMenu();
    } else if (event->key() == Qt::Key_Delete) {
        PostCommand(ID_KEY_DELETE);
    }
    return false;
}

void CTarvexBaseForm::OpenGotoMenu() {
    if (!m_pGotoButton || !GetFrame()) return;
    // Already set when the key opened the menu, but not after a mouse click. The repaint takes
    // place while the menu is open, since exec keeps handling events.
    m_bGotoPressed = true;
    update(m_pGotoButton->geometry());
    // Only the first popup of the menu resource is used; in it, id 0 marks a separator.
    const QList<MenuPopup> popups = GetFrame()->LoadMenu(IDR_GOTO);
    QMenu menu(this);
    if (!popups.isEmpty())
        for (const MenuItem& item : popups.first().items) {
            if (item.id == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(item.text);
            action->setData(item.id);
            // The current screen is ticked and disabled, so it shows where the user is but can't
            // be chosen.
            if (item.id == GetFrame()->GetCurrentScreen()) {
                action->setCheckable(true);
                action->setChecked(true);
                action->setEnabled(false);
            }
        }
    QPointer<CTarvexBaseForm> self(this);
    QAction* chosen = menu.exec(mapToGlobal(m_pGotoButton->geometry().bottomLeft()));
    // exec runs an event loop of its own, in which the form may go away, so its members are used
    // again only after this test.
    if (!self) return;
    m_bGotoPressed = false;
    update(m_pGotoButton->geometry());
    // chosen is null when the menu is closed without a choice. The frame is asked for again, since
    // things may have changed while the menu was open.
    if (chosen && GetFrame()) GetFrame()->PostCommand(chosen->data().toUInt());
}

// The hidden Goto button gets no clicks of its own, so the form compares the position with the
// button's geometry, which hiding leaves as it was.
void CTarvexBaseForm::mousePressEvent(QMouseEvent* event) {
    if (m_pGotoButton && event->button() == Qt::LeftButton &&
        m_pGotoButton->geometry().contains(event->position().toPoint())) {
        OpenGotoMenu();
        return;
    }
    CTarvexView::mousePressEvent(event);
}

void CTarvexBaseForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background goes first, as it would cover anything OnDraw had painted.
    if (GetFrame()) GetFrame()->TileBackground(painter);
    OnDraw(painter);
}

void CTarvexBaseForm::OnDraw(QPainter& painter) {
    if (GetFrame()) GetFrame()->DrawScreenTitle(painter, m_strTitle);
    if (m_pGotoButton) DrawGotoButton(painter);
    if (m_pFramedCtrl) DrawFramedControl(painter);
}

void CTarvexBaseForm::DrawFramedControl(QPainter& painter) {
    // A QRect includes its last pixel: a control from x = 10 to 109 gives a frame rectangle from 8
    // to 110, which leaves room for two lines around it.
    DrawDouble3dRect(painter, m_pFramedCtrl->geometry().adjusted(-2, -2, 1, 1),
                     QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0),
                     QColor(0xC0, 0xC0, 0xC0));
}

void CTarvexBaseForm::DrawGotoButton(QPainter& painter) {
    const QRect r = m_pGotoButton->geometry();
    // Has an effect on the first paint only; hiding a hidden widget does nothing.
    m_pGotoButton->hide();  // the form draws it
    // Font, pen and brush change below; restoring them keeps them from reaching the framed
    // control, which is drawn next.
    painter.save();
    const QPalette& pal = palette();
    painter.fillRect(r, pal.color(QPalette::Button));
    const int shift = m_bGotoPressed ? 1 : 0;
    if (m_bGotoPressed)
        DrawDouble3dRect(painter, r.adjusted(0, 0, -1, -1), QColor(0, 0, 0), QColor(0, 0, 0),
                         QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80));
    else
        DrawDouble3dRect(painter, r.adjusted(0, 0, -1, -1), QColor(0xFF, 0xFF, 0xFF),
                         QColor(0, 0, 0), QColor(0xE0, 0xE0, 0xE0), QColor(0x80, 0x80, 0x80));
    painter.setFont(m_pGotoButton->font());
    painter.setPen(pal.color(QPalette::ButtonText));
    // Centring in a box 8 pixels narrower moves the word 4 to the left and makes room for the
    // triangle.
    const QRect text = r.translated(shift, shift).adjusted(0, 0, -8, 0);
    painter.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, QStringLiteral("&Goto"));
    // Measured without the &, which is not drawn. If the word is 28 wide, the triangle starts 14 +
    // 6 = 20 right of its centre. text already contains the shift, so only ty adds it.
    const int tx = text.center().x() + painter.fontMetrics().horizontalAdvance("Goto") / 2 + 6;
    const int ty = r.center().y() + shift - 1;
    const QPolygon triangle({QPoint(tx, ty), QPoint(tx + 6, ty), QPoint(tx + 3, ty + 3)});
    painter.setBrush(pal.color(QPalette::ButtonText));
    painter.drawPolygon(triangle);
    painter.restore();
}
