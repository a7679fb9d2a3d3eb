/*
 * Implements a button that dials a stored number on a left click and opens an editor for its slot
 * on a right click. The mouse handlers keep m_pressed, m_inside and m_face in step, and paintEvent
 * draws from them. Actions happen on release: a dial sends DialerNotify with code 0 and the
 * number, while EditSlot runs CQuickDialDlg, takes over its slot and sends kQuickDialEdited. The
 * dialog checks the number at each edit and again on Keep, and writes its own slot just before it
 * accepts.
 */
#include "widgets/quickdialbutton.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <utility>

#include "calderinrules/numberrules.h"
#include "tarvexshared/modalboxes.h"
#include "widgets/dialerwidget.h"

namespace calderin {

namespace {

const QString kDefaultTip = QStringLiteral("Quick dial (Right click to edit)");

void Refuse(QWidget* parent, const QString& text) {
    tarvex::ModalBoxes::Get().Message(parent, text, QStringLiteral("Error"),
                                      tarvex::MB_OK | tarvex::MB_ICONHAND);
}

}  // namespace

CQuickDialDlg::CQuickDialDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quick Dial button"));
    setFont(DialerFont());
    setFixedSize(327, 203);  // 218 x 125 dialog units
    m_name = new QLineEdit(this);
    m_name->setMaxLength(kQuickDialTitleMax);  // no button shows more
    m_number = new QLineEdit(this);
    // The Number field takes a telephone number as it is written: digits, letters (each
    // becomes the digit of its key as it is typed, "1-800-FLOWERS" is 1-800-3569377), a
    // "+" at its start, and the separators between them (DialableNumber's rules).
    connect(m_number, &QLineEdit::textEdited, this, &CQuickDialDlg::OnNumberEdited);
    m_comment = new QPlainTextEdit(this);
    m_comment->setTabChangesFocus(true);  // Tab goes on to the buttons, as in every field
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name :"), m_name);
    form->addRow(QStringLiteral("Number :"), m_number);
    form->addRow(QStringLiteral("Comment :"), m_comment);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* keep = buttons->addButton(QStringLiteral("Keep"), QDialogButtonBox::AcceptRole);
    QPushButton* reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Enter in a one-line field therefore keeps the slot.
    keep->setDefault(true);
    keep->setObjectName(QStringLiteral("keep"));
    reset->setObjectName(QStringLiteral("reset"));
    connect(keep, &QPushButton::clicked, this, &CQuickDialDlg::Keep);
    // Reset closes the dialog with a result of its own, which EditSlot tells apart from Keep and
    // Cancel. The fields are not checked on this way out.
    connect(reset, &QPushButton::clicked, this, [this] { done(kReset); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CQuickDialDlg::SetSlot(const QuickDialSlot& slot) {
    m_slot = slot;
    m_name->setText(slot.title);
    m_number->setText(slot.number);
    // Must match the field's text, because a refused first edit goes back to this value.
    m_numberAccepted = slot.number;
    m_comment->setPlainText(slot.comment);
    m_name->setFocus();
}

// Runs for the user's edits alone: QLineEdit does not send textEdited for setText, so the
// corrections made here do not call it again.
void CQuickDialDlg::OnNumberEdited(const QString& text) {
    const QString mapped = LettersToKeypadDigits(text);
    QString refusal;
    DialableNumber(mapped, &refusal);
    if (!refusal.isEmpty()) {
        // The field is put right before the message opens, so the refused text is not left
        // standing behind it. The length passed is that of the text before mapping, which is the
        // one the caret belongs to.
        TakeBackEdit(m_number, m_numberAccepted, text.size());
        Refuse(this, refusal);
        return;
    }
    if (mapped != text) {
        // setText moves the caret to the end, so its place is read first. A letter becomes one
        // digit, which keeps the position valid.
        const int cursor = m_number->cursorPosition();
        m_number->setText(mapped);
        m_number->setCursorPosition(cursor);
    }
    m_numberAccepted = mapped;
}

// A failed check returns with the dialog still open and m_slot unchanged, so the user can correct
// the field. The comment is optional.
void CQuickDialDlg::Keep() {
    QString refusal;
    const QString number = DialableNumber(m_number->text(), &refusal);
    if (!refusal.isEmpty()) {
        Refuse(this, refusal);
        return;
    }
    if (number.isEmpty()) {
        Refuse(this, QStringLiteral("Please enter a phone number in the 'Number' field."));
        return;
    }
    const QString title = m_name->text().trimmed();
    if (title.isEmpty()) {
        Refuse(this, QStringLiteral("Please enter a name for this phone number."));
        return;
    }
    m_slot = {title, number, m_comment->toPlainText().trimmed()};
    accept();
}

CQuickDialButton::CQuickDialButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends mouse moves only while a button is held down.
    setMouseTracking(true);
}

CQuickDialButton::~CQuickDialButton() = default;

bool CQuickDialButton::Create(int normalId, int overId, int pressedId, const QRect& rect,
                              QWidget* parent, int controlId) {
    m_controlId = controlId;
    const int ids[3] = {normalId, overId, pressedId};
    // The order fixes the meaning of m_face: 0 normal, 1 pointer over, 2 pressed.
    for (int i = 0; i < 3; ++i)
        m_pictures[i] = std::make_unique<tarvex::ResourceDib>(static_cast<unsigned>(ids[i]));
    // Only the normal picture is required, and its width is the divisor below. If another one is
    // missing, PaintPicture draws nothing for that face.
    if (m_pictures[0]->IsNull()) return false;
    m_scaleX = double(rect.width()) / m_pictures[0]->Width();
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

void CQuickDialButton::SetSlot(const QString& title, const QString& number,
                               const QString& comment) {
    // A title kept longer than a button can show (by hand, or by an older version) is
    // cut as it is read.
    m_slot = {QuickDialTitle(title), number, comment};
    update();
}

void CQuickDialButton::GetSlot(QString& title, QString& number, QString& comment) const {
    title = m_slot.title;
    number = m_slot.number;
    comment = m_slot.comment;
}

QString CQuickDialButton::TipText() const {
    return m_slot.title.isEmpty() ? kDefaultTip : m_slot.title;
}

int CQuickDialButton::Face() const {
    return m_face;
}

QString CQuickDialButton::ShownCaption() const {
    const QString text = m_slot.title.isEmpty() ? QStringLiteral("Empty") : m_slot.title;
    // Keeps 20 pixels of the picture's own scale free for the borders: a picture 100 wide
    // stretched to 150 gives 1.5, so the caption gets 150 - 30 = 120 pixels.
    return FitTextToWidth(DialerFont(), text, width() - int(20.0 * m_scaleX), nullptr);
}

void CQuickDialButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_pictures[m_face]) PaintPicture(painter, *m_pictures[m_face], rect());
    QRect textRect = rect();
    // The caption moves with the pressed look, and goes back when the pointer is dragged off the
    // button.
    if (m_pressed && m_inside) textRect.translate(1, 1);
    painter.setFont(DialerFont());
    painter.setPen(Qt::black);
    painter.drawText(textRect, Qt::AlignCenter, ShownCaption());
}

void CQuickDialButton::enterEvent(QEnterEvent*) {
    m_inside = true;
    m_face = m_pressed ? 2 : 1;
    update();
}

void CQuickDialButton::leaveEvent(QEvent*) {
    m_inside = false;
    // A button held down while the pointer is outside shows the "over" face, a sign that the press
    // is still pending.
    m_face = m_pressed ? 1 : 0;
    update();
}

void CQuickDialButton::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    // Repaints only when the pointer crosses the edge. While a mouse button is held Qt keeps
    // sending moves from outside, so the face follows a drag off the button and back.
    if (inside == m_inside) return;
    m_inside = inside;
    m_face = inside ? (m_pressed ? 2 : 1) : (m_pressed ? 1 : 0);
    update();
}

void CQuickDialButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    m_face = 2;
    m_pressed = true;
    m_inside = true;
    update();
}

void CQuickDialButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    m_pressed = false;
    // The place of the release decides: letting go outside the button cancels the click.
    const bool over = rect().contains(event->position().toPoint());
    m_face = over ? 1 : 0;
    update();
    if (!over) {
        m_face = 0;
        return;
    }
    // Qt reports a double click as press, release, double click, release. The first release has
    // already acted, so the second is dropped here and does not dial or open the editor twice.
    if (std::exchange(m_secondClick, false)) return;
    if (event->button() == Qt::RightButton) {
        EditSlot();
        return;
    }
    if (!m_slot.number.isEmpty()) {
        // Set before the signal, so the button looks normal during the call although the pointer
        // is still over it. The update() above merely schedules a repaint, which will use this
        // face.
        m_face = 0;
        emit DialerNotify(m_controlId, 0, m_slot.number);
    }
}

void CQuickDialButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    // mousePressEvent ignores buttons other than left and right, so m_pressed tells whether the
    // double click counted as a press.
    m_secondClick = m_pressed;
}

// The editor works on a copy of the slot, so Cancel leaves the button untouched and sends nothing.
void CQuickDialButton::EditSlot() {
    CQuickDialDlg editor(window());
    editor.SetSlot(m_slot);
    const int result = tarvex::ModalBoxes::Get().Dialog(editor, QStringLiteral("Quick Dial"));
    if (result == QDialog::Accepted) {
        // No cut to the title's length is needed here, because the Name field's maximum length
        // already limits it.
        m_slot = editor.GetSlot();
    } else if (result == CQuickDialDlg::kReset) {
        m_slot = QuickDialSlot();
    } else {
        return;
    }
    update();
    // Sent after m_slot has changed, so a receiver that calls GetSlot reads the new contents. The
    // number stays empty because nothing is to be dialled.
    emit DialerNotify(m_controlId, kQuickDialEdited, QString());
}

bool CQuickDialButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_tips)
            QToolTip::showText(help->globalPos(), TipText(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace calderin
