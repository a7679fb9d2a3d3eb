#pragma once
// The two windows of the guided tour: the text window with its Show Me, Back
// and Continue buttons, and the arrow window shaped like an arrow.

#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "grendal/tour.h"

class CTarvexTour;

// A push button of the text window; it reports its command id when clicked.
class GRENDAL_API CTarvexShowMeButton : public QPushButton {
    Q_OBJECT
public:
    CTarvexShowMeButton(unsigned id, const QString& caption, QWidget* parent);
    ~CTarvexShowMeButton() override;
    unsigned CommandId() const { return m_id; }

private:
    unsigned m_id;
};

class GRENDAL_API CTarvexTourText : public QWidget {
    Q_OBJECT
public:
    CTarvexTourText();
    ~CTarvexTourText() override;

    bool CreateBalloon(const QPoint& at, QWidget* parent, QWidget* owner, unsigned notificationId,
                       unsigned controlId, CTarvexTour* tour, const QString& title,
                       const QString& text);
    // Generic creation: a balloon at the rectangle's top-left, parent as owner, id as both ids.
    bool Create(const QRect& rect, QWidget* parent, unsigned id);
    bool IsCreated() const { return m_created; }

    bool SetTourText(const QString& text);
    void SetButtonNames(const QString& back, const QString& next);
    void SetButtonLengths(int backLen, int nextLen);
    void SetAlign(int mode, const QRect* rect);
    void Align();
    bool MoveToOffset(const QPoint& offset);
    void SetTextFont(const QFont& font);
    int GetAlignMode() const { return m_alignMode; }
    QPoint GetWindowCoord() const { return m_offset; }
    QSize GetShowMeSize() const;
    unsigned GetControlId() const { return m_controlId; }
    unsigned GetNotificationId() const { return m_notifyId; }
    const QString& GetText() const { return m_text; }

    // What an aligned window keeps clear of: the control a step names and its arrow, in
    // the parent's coordinates (empty: nothing). The window goes beside it, inside the
    // screen.
    void SetKeepClear(const QRect& rect) { m_keepClear = rect; }
    QRect GetKeepClear() const { return m_keepClear; }
    // Where the user dragged the window (screen coordinates of its frame); an aligned
    // window goes there instead, unless that covers what it keeps clear of.
    std::optional<QPoint> GetUserPlace() const { return m_userPlace; }
    void SetUserPlace(std::optional<QPoint> place) { m_userPlace = place; }
    // The widget that keeps the keyboard while the window is on show: when the window is
    // activated anyway (by the window manager on showing it, by a drag of its caption),
    // the activation goes back to it. A click into the window gives the keyboard to it.
    void SetFocusReturn(QWidget* widget) { m_returnTo = widget; }
    // The push button the step on show asks the user to press (null: none). A step shown by
    // a button of this window then gives the keyboard back to the button's window, so that
    // Enter presses the button there, not one of this window's.
    void SetStepButton(QPushButton* button) { m_stepButton = button; }
    // Gives widget the keyboard as if the user had tabbed there: a field's text is selected,
    // so that typing replaces it.
    static void FocusAsTabbed(QWidget* widget);

    // The keyboard's road to the window's buttons, which never takes typing from a field:
    // F6 in the window the tour stands over moves the keyboard here (the buttons answer
    // their underlined letters, Tab goes from one to the next), and Esc or F6 takes it back
    // to the field it came from. Ctrl+W closes the window as its close box does.
    bool TakeKeyboard();
    void GiveKeyboardBack();
    bool HasKeyboard() const { return m_keyboard; }

    void setVisible(bool visible) override;
    QList<CTarvexShowMeButton*> GetShowMeButtons() const { return m_showMe; }
    QPushButton* GetBackButton() const { return m_back; }
    QPushButton* GetContinueButton() const { return m_next; }

    // The command protocol: notify the owner, then (unless vetoed) tell the tour.
    bool OnCommand(unsigned id);

signals:
    void notify(TourNotify* record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SendNotify(int code, int a, int b);
    void MoveProgram(const QPoint& at);
    // Whether the pointer is on the caption that the window manager draws above the window,
    // as it is while the user drags the window by it.
    bool PointerOnCaption() const;
    bool IsProgramBox(const QWidget* window) const;
    void BoxGone(QObject* box);
    // Whether an F6 pressed in `widget` is meant for this window: the window is on show and
    // the key came from the window it stands over (or the program's window).
    bool IsKeyFromOwner(const QObject* widget) const;
    void AcceptFocus(bool accept);
    void FocusFirstButton();
    // The keyboard's buttons: the visible ones in the order they stand; the one Enter
    // presses is marked (MarkKeyButton).
    QList<QPushButton*> KeyButtons() const;
    void MarkKeyButton(QPushButton* button);
    QPushButton* MnemonicButton(const QKeyEvent* event) const;
    // A key while the keyboard is here; true when the window took it.
    bool KeyboardKey(QKeyEvent* event);
    void EndKeyboard();
    void WalkText(const std::function<void(const QString&, QPoint)>& drawText,
                  const std::function<void(unsigned, QPoint)>& showMe, int* widest) const;
    QFont CurrentFont() const;
    QWidget* Target() const;

    int m_alignMode = -1;
    QRect m_alignRect;
    QPushButton* m_next = nullptr;
    QPushButton* m_back = nullptr;
    int m_backLen = 0, m_nextLen = 0;
    unsigned m_notifyId = 0, m_controlId = 0;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_parent;
    QPoint m_offset;
    QPointer<CTarvexTour> m_tour;
    bool m_hasFont = false;
    QFont m_font;
    QString m_text;
    QList<CTarvexShowMeButton*> m_showMe;
    bool m_created = false;
    QRect m_keepClear;
    std::optional<QPoint> m_placedAt;  // where the program put the window last
    std::optional<QPoint> m_userPlace;
    QPointer<QWidget> m_returnTo;
    bool m_framePending = false;         // aligned before the window manager framed it
    bool m_settled = false;              // drawn since shown: the program's place holds
    std::optional<QPoint> m_grip;        // the pointer's place in the window while dragged
    bool m_userMove = false;             // the move under way is the user's drag
    bool m_wanted = false;               // shown by the tour (a box may hide it meanwhile)
    QList<QPointer<QWidget>> m_boxes;    // the program's boxes open above the tour
    bool m_keyboard = false;             // the keyboard is here, brought by F6
    bool m_keyboardActive = false;       // ... and the window has been active since
    QPointer<QWidget> m_keyboardFrom;    // the field it came from
    QPointer<QPushButton> m_keyButton;   // the button Enter presses
    QPointer<QPushButton> m_stepButton;  // the button the step on show asks for
};

class GRENDAL_API CTarvexArrowWnd : public QWidget {
    Q_OBJECT
public:
    CTarvexArrowWnd();
    ~CTarvexArrowWnd() override;

    bool CreateArrow(const QPoint& at, int direction, QWidget* parent, unsigned id);
    bool Create(const QRect& rect, QWidget* parent, unsigned id);
    // Refused (false) unless 0 <= direction <= 7 or direction is 999.
    bool SetArrowType(int direction, bool redraw);
    bool SetPoint(const QPoint& point);
    int GetArrowType() const { return m_direction; }
    QPoint GetPoint() const { return m_point; }
    unsigned GetControlId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_point;
    int m_direction = -1;
    unsigned m_id = 0;
    bool m_created = false;
};
