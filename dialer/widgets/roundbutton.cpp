/*
 * Turns mouse and keyboard presses on elliptical picture keys into tones, signals and virtual
 * click hooks. A mouse press swaps the face, moves track whether the pointer is still over the
 * ellipse, and Release decides whether the click counts. PressBriefly takes the keyboard route,
 * through a timer that ends in EndBriefPress. Create comes first, since it loads the pictures and
 * builds the region used for hit tests. The tone flag and the queue of brief presses are shared by
 * all keys.
 */
#include "widgets/roundbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include "widgets/dialerwidget.h"
#include "widgets/keytones.h"

namespace calderin {

namespace {

constexpr int kBriefPressMs = 100;
bool g_toneFlag = false;  // a tone played, or its failure was shown
// Keys pressed briefly (from the keyboard) whose press has not ended, oldest first.
QList<QPointer<CRoundButton>> g_briefPresses;

const QString kNoSound = QStringLiteral(
    "Cannot play sound,\nthere is no sound card or\nthe device is being used by another "
    "application\n");

}  // namespace

bool ToneFailureShown() {
    return g_toneFlag;
}

void ResetToneFailureForTests() {
    g_toneFlag = false;
}

CRoundButton::CRoundButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CRoundButton::~CRoundButton() = default;

bool CRoundButton::Create(int normalId, int pressedId, int toneId, const QRect& rect,
                          QWidget* parent, int controlId) {
    // A zero tone id silences the key; a nonzero one does not switch sound back on, so an earlier
    // SetSoundOn(false) survives.
    if (toneId == 0) m_soundOn = false;
    m_toneId = toneId;
    m_controlId = controlId;
    SetBitmaps(normalId, pressedId);
    if (m_normal->IsNull()) return false;
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    // The key is round: only the inscribed ellipse is drawn and takes the mouse.
    m_region = QRegion(QRect(QPoint(0, 0), rect.size()), QRegion::Ellipse);
    setMask(m_region);
    show();
    return true;
}

void CRoundButton::SetBitmaps(int normalId, int pressedId) {
    m_normalId = normalId;
    m_pressedId = pressedId;
    m_normal = std::make_unique<tarvex::ResourceDib>(static_cast<unsigned>(normalId & 0xFFFF));
    m_pressed = std::make_unique<tarvex::ResourceDib>(static_cast<unsigned>(pressedId & 0xFFFF));
    // The old pictures were freed just above, so m_current must be re-aimed here or it would
    // dangle.
    m_current = m_normal.get();
}

bool CRoundButton::IsOver(const QPoint& point) const {
    return m_region.contains(point);
}

void CRoundButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_current) PaintPicture(painter, *m_current, rect());
}

void CRoundButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    m_current = m_pressed.get();
    m_down = true;
    update();
}

void CRoundButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_down) return;
    const tarvex::ResourceDib* face =
        IsOver(event->position().toPoint()) ? m_pressed.get() : m_normal.get();
    if (face != m_current) {
        m_current = face;
        update();
    }
}

void CRoundButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    Release(event->position().toPoint(), event->button() == Qt::RightButton);
}

void CRoundButton::Release(const QPoint& point, bool right) {
    m_current = m_normal.get();
    m_down = false;
    update();
    // Qt keeps sending mouse events to the pressed widget, so a release outside the ellipse does
    // arrive; it restores the face but is no click.
    if (!IsOver(point)) return;
    // Qt sends press, release, double click, release. A key that refuses double clicks drops the
    // second release here; one that accepts them clicks again, so two quick clicks on it count
    // twice.
    if (m_doubleClickPending && !m_acceptDoubleClick) {
        m_doubleClickPending = false;
        return;
    }
    m_doubleClickPending = false;
    PlayKeyTone();
    if (m_notifyParent) emit DialerNotify(m_controlId, m_controlId, QString());
    if (right)
        OnRightClicked();
    else
        OnClicked();
}

void CRoundButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click does not press the key.
    if (event->button() == Qt::LeftButton) m_doubleClickPending = true;
}

void CRoundButton::FinishBriefPresses() {
    while (!g_briefPresses.isEmpty()) {
        // Taken off the list before the check, so the loop also gets past a key destroyed
        // meanwhile, whose QPointer is null.
        const QPointer<CRoundButton> earlier = g_briefPresses.takeFirst();
        if (earlier && earlier->m_briefTimer) earlier->EndBriefPress();
    }
}

void CRoundButton::PressBriefly() {
    // Keys typed faster than a brief press: the presses before count now, in
    // the order they were typed, so that fast typing ("555") loses no digit.
    FinishBriefPresses();
    m_current = m_pressed.get();
    repaint();
    m_briefTimer = startTimer(kBriefPressMs, Qt::PreciseTimer);
    g_briefPresses.append(this);
}

void CRoundButton::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_briefTimer) return QWidget::timerEvent(event);
    EndBriefPress();
}

void CRoundButton::EndBriefPress() {
    // The press is unlisted and its timer cleared before the click is acted on, so a handler that
    // calls FinishBriefPresses cannot count it twice.
    g_briefPresses.removeAll(this);
    killTimer(m_briefTimer);
    m_briefTimer = 0;
    m_current = m_normal.get();
    repaint();
    PlayKeyTone();
    // Here the hook runs before the signal, the reverse of Release.
    OnClicked();
    if (m_notifyParent) emit DialerNotify(m_controlId, m_controlId, QString());
}

void CRoundButton::PlayKeyTone() {
    if (!m_soundOn) return;
    switch (KeyTonePlayer::Get().Play(m_toneId & 0xFFFF)) {
        case KeyTonePlayer::Result::Played:
        // A missing tone counts as played: it raises no notice and also suppresses the one for
        // later failures.
        case KeyTonePlayer::Result::Missing:
            g_toneFlag = true;
            break;
        case KeyTonePlayer::Result::Failed:
            if (!g_toneFlag) {
                g_toneFlag = true;
                ShowToneFailureNotice(window(), kNoSound);
            }
            break;
    }
}

CClearButton::CClearButton(QWidget* parent) : CRoundButton(parent) {
    m_acceptDoubleClick = false;
    m_soundOn = false;
    m_notifyParent = false;
}

void CClearButton::NotifyDeleteLast() {
    emit DialerNotify(m_controlId, 1, QString());
}

void CClearButton::NotifyClearAll() {
    emit DialerNotify(m_controlId, 2, QString());
}

void CClearButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Makes the coming release a no-op: a left double click sends code 1 on the first release, 2
    // here, then nothing more.
    MarkDoubleClick();
    NotifyClearAll();
}

CDialButton::CDialButton(QWidget* parent) : CRoundButton(parent) {
    m_acceptDoubleClick = false;
    m_soundOn = false;
}

bool CDialButton::Create(int dialNormalId, int dialPressedId, int hangNormalId, int hangPressedId,
                         int toneId, const QRect& rect, QWidget* parent, int controlId) {
    m_dialNormal = dialNormalId;
    m_dialPressed = dialPressedId;
    m_hangNormal = hangNormalId;
    m_hangPressed = hangPressedId;
    CRoundButton::Create(dialNormalId, dialPressedId, toneId, rect, parent, controlId);
    m_soundOn = false;
    // With this off, a click is reported through dialRequested or hangUpRequested alone.
    m_notifyParent = false;
    return true;
}

void CDialButton::Toggle() {
    if (m_ready) {
        SetBitmaps(m_hangNormal, m_hangPressed);
        // The state changes before the signal goes out, so a directly connected slot that calls
        // ShowHangUp(false) has the last word.
        m_ready = false;
        emit dialRequested();
    } else {
        SetBitmaps(m_dialNormal, m_dialPressed);
        m_ready = true;
        emit hangUpRequested();
    }
}

void CDialButton::ShowHangUp(bool inCall) {
    if (inCall)
        SetBitmaps(m_hangNormal, m_hangPressed);
    else
        SetBitmaps(m_dialNormal, m_dialPressed);
    m_ready = !inCall;
    update();
}

void CDialButton::OnClicked() {
    if (m_ownDoubleClick) {
        m_ownDoubleClick = false;
        return;
    }
    Toggle();
}

void CDialButton::mouseDoubleClickEvent(QMouseEvent*) {
    // The base flag stays unset, so the second release still reaches OnClicked, which clears this
    // flag without toggling; a double click on a ready key dials and does not hang up at once.
    m_ownDoubleClick = true;
}

}  // namespace calderin
