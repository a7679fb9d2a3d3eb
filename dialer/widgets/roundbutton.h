// The round picture keys of the dialer: the twelve keypad keys, the clear key
// and the dial/hang-up key. A key is cut to the ellipse inscribed in its
// rectangle, shows one picture while up and another while pressed, plays its
// key tone and reports a click to the main window.
#pragma once

#include <QRegion>
#include <QWidget>
#include <memory>

#include "tarvexshared/resourcedib.h"

namespace calderin {

class CRoundButton : public QWidget {
    Q_OBJECT
public:
    explicit CRoundButton(QWidget* parent = nullptr);
    ~CRoundButton() override;

    // False (and no usable key) when the normal picture cannot be loaded.
    virtual bool Create(int normalId, int pressedId, int toneId, const QRect& rect, QWidget* parent,
                        int controlId);
    // Shows the pressed face for 100 ms, then acts as clicked (keyboard input).
    void PressBriefly();
    // Ends every brief press that has not ended yet, in the order of the presses,
    // so that what was typed counts before the next action.
    static void FinishBriefPresses();
    void SetBitmaps(int normalId, int pressedId);
    void SetAcceptDoubleClick(bool on) { m_acceptDoubleClick = on; }
    void SetSoundOn(bool on) { m_soundOn = on; }
    void SetNotifyParent(bool on) { m_notifyParent = on; }
    void MarkDoubleClick() { m_doubleClickPending = true; }
    int GetControlId() const { return m_controlId; }
    bool ShowsPressed() const { return m_current == m_pressed.get(); }
    int NormalBitmapId() const { return m_normalId; }

signals:
    // A click: id and code (the key's own id), or the clear key's code.
    void DialerNotify(int id, int code, const QString& number);

protected:
    virtual void OnClicked() {}
    virtual void OnRightClicked() {}
    void PlayKeyTone();
    bool IsOver(const QPoint& point) const;
    void Release(const QPoint& point, bool right);
    void EndBriefPress();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    std::unique_ptr<tarvex::ResourceDib> m_normal;
    std::unique_ptr<tarvex::ResourceDib> m_pressed;
    const tarvex::ResourceDib* m_current = nullptr;
    int m_normalId = 0;
    int m_pressedId = 0;
    int m_controlId = 0;
    int m_toneId = 0;
    bool m_doubleClickPending = false;
    bool m_acceptDoubleClick = true;
    bool m_soundOn = true;
    bool m_notifyParent = true;
    bool m_down = false;
    int m_briefTimer = 0;
    QRegion m_region;
};

class CClearButton : public CRoundButton {
    Q_OBJECT
public:
    explicit CClearButton(QWidget* parent = nullptr);
    void NotifyDeleteLast();  // code 1
    void NotifyClearAll();    // code 2

protected:
    void OnClicked() override { NotifyDeleteLast(); }
    void OnRightClicked() override { NotifyClearAll(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CDialButton : public CRoundButton {
    Q_OBJECT
public:
    explicit CDialButton(QWidget* parent = nullptr);
    virtual bool Create(int dialNormalId, int dialPressedId, int hangNormalId, int hangPressedId,
                        int toneId, const QRect& rect, QWidget* parent, int controlId);
    // Ready: hang-up face, then asks to dial; else dial face, then asks to hang up.
    void Toggle();
    // The face of a call (hang-up) or of no call (dial); sends nothing.
    void ShowHangUp(bool inCall);
    bool IsReady() const { return m_ready; }

signals:
    void dialRequested();
    void hangUpRequested();

protected:
    void OnClicked() override;
    void OnRightClicked() override { OnClicked(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The six-argument form makes a key of one face; a dial key is made with both faces.
    using CRoundButton::Create;

    int m_dialNormal = 0, m_dialPressed = 0, m_hangNormal = 0, m_hangPressed = 0;
    bool m_ready = true;
    bool m_ownDoubleClick = false;
};

}  // namespace calderin
