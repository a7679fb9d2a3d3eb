#pragma once
// CTarvexBaseForm: the base of every full-window screen but the picture main menu. It
// paints the tiled background and the screen title, offers the "&Goto" drop-down and a
// sunken frame round one control, turns Esc, Del and Alt+Enter into commands, keeps the
// last key for the input masks, and carries the operations through which the frame and
// the tour talk to the screen.
//
// A screen: derive, set the title in the constructor, build the controls as children
// at form coordinates (the form is GetFrame()->GetFormSize(), 581 x 397 at scale 1.0),
// override what it needs, and add its row to the table of screenregistry.cpp.

#include <QMap>
#include <QPointer>
#include <QString>

#include "tarvexshared/namedcontrols.h"
#include "view.h"

class QMenu;
class QPainter;
class QPushButton;

class CTarvexBaseForm : public CTarvexView {
    Q_OBJECT
public:
    // dialogId: the screen's dialog; its help context is 0x20000 + dialogId. The default
    // (0) means dialog 150 with the frame's help context 0x20080.
    explicit CTarvexBaseForm(unsigned dialogId = 0, QWidget* parent = nullptr);
    ~CTarvexBaseForm() override;

    // When a tour runs: asks whether to leave the tour for a button the tour does not
    // expect (string 61229); true (veto) when the user wants to stay in the tour.
    // False at once without a tour. Call it first in such a button's handler.
    virtual bool IsActionVetoedByTour();
    // The tooltip flag changed (the frame's filter shows or hides every tooltip).
    virtual void ShowToolTips(bool on);
    // Before another screen replaces this one: false refuses the switch. Closing the
    // program asks it too, with the Exit command as `nextCommand`.
    virtual bool OnLeaveScreen(unsigned nextCommand);
    // The program ends with nobody to answer a question (a termination signal, the end
    // of the run): keep what the screen holds, without asking and without refusing.
    virtual void OnEndWithoutAsking();
    // After the frame showed this screen.
    virtual void OnEnterScreen();
    // After the frame rebuilt the Options menu (the first menu of the bar): enable or
    // check the screen's items there (GetFrame()->GetMenuAction(id)).
    virtual void UpdateOptionsMenu();
    virtual const QString& GetOptionsMenuCaption() const;
    // Menu resource of the screen's Options menu (its row in screenregistry.cpp's menu
    // table); 128 = the menu bar's own.
    virtual unsigned GetOptionsMenuId() const;
    // A mouse hot-tracking hook: called with (0, (0, 0)) when a system key arrives while
    // the form holds the mouse.
    virtual void OnTrackMouse(unsigned flags, const QPoint& point);
    // Once, at the first activation: set the tooltips of the screen's controls
    // (AddToolTip).
    virtual void AddToolTips();

    // Paints title, Goto button and framed control; screens that paint more override
    // it and call it first. The background is tiled before.
    virtual void OnDraw(QPainter& painter);

    const QString& GetTitle() const { return m_strTitle; }
    unsigned GetHelpId() const { return m_nHelpId; }
    // Low byte of the key code of the last key press (the masks' key).
    int GetLastKey() const { return m_cLastKey; }
    bool IsGotoPressed() const { return m_bGotoPressed; }

    // Sets a control's tooltip to string-table entry stringId (the control id by
    // custom); "&&" shows as "&".
    void AddToolTip(QWidget* control, unsigned stringId);
    // Dialog units of the screens' templates (MS Sans Serif 8: 6 x 13 base units) to
    // form pixels.
    static QRect MapDialogRect(const QRect& dialogUnits);

    // The header control drawn as the "&Goto" drop-down (control 1078 of the managers): a
    // placeholder widget whose rectangle the form paints and hit-tests.
    void SetGotoButton(QWidget* placeholder) { m_pGotoButton = placeholder; }
    // Makes a control of the form: a child of the form at rect (form coordinates), named
    // after its control id (0: no name), handed back typed. args come before the parent
    // (a label's or a button's text).
    template <class T, class... Args>
    T* AddControl(unsigned id, const QRect& rect, Args&&... args) {
        return tarvex::AddNamedControl<T>(this, id, rect, std::forward<Args>(args)...);
    }
    // The form's control named after id, when it is a T (else null).
    template <class T = QWidget>
    T* FindControl(unsigned id) const {
        return tarvex::FindNamedControl<T>(this, id);
    }
    // The control that gets a sunken double frame.
    void SetFramedControl(QWidget* control) { m_pFramedCtrl = control; }

    // The "&Main Menu" button (1000): posts the main menu command to the frame.
    void OnMainMenu();
    // The help of this screen (its help context).
    void OnHelp();
    // Opens the Goto menu (130) under the Goto button.
    void OpenGotoMenu();

    bool OnCommand(unsigned id) override;
    void OnActivateView(bool activate) override;
    bool PreTranslateKey(QObject* receiver, QKeyEvent* event) override;

    // The control that Alt and an underlined letter reach on this screen: the one visible,
    // enabled button (or label's buddy) that shows the letter; null for another key, no
    // such control, or two that show the same letter. The screen's controls come before
    // the menu bar's titles, so the frame lets the screen have such a key.
    QWidget* MnemonicTarget(const QKeyEvent* event) const;
    // The button that Enter presses: the form's shown, enabled push button that has the
    // keyboard (the key's receiver), as Space presses it and as Enter does in the
    // dialogs; null for another key or another receiver.
    QPushButton* EnterButton(const QObject* receiver, const QKeyEvent* event) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    QString m_strTitle;
    QString m_strSection = QStringLiteral("Settings");
    QPointer<QWidget> m_pFramedCtrl;
    bool m_bEditingLabel = false;
    QPointer<QWidget> m_pGotoButton;  // a placeholder whose rectangle the form draws
    QString m_strOptionsCaption = QStringLiteral("&Options");
    unsigned m_nHelpId;
    int m_cLastKey = 0;
    bool m_bGotoPressed = false;
    bool m_bToolTipsAdded = false;

private:
    void DrawGotoButton(QPainter& painter);
    void DrawFramedControl(QPainter& painter);
};
