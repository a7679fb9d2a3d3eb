// A quick-dial button: a picture button (normal, mouse over, pressed) with
// the slot's title; a left click dials its number, a right click opens the
// editor ("Quick Dial button") to keep, reset or leave the slot.
#pragma once

#include <QDialog>
#include <QWidget>
#include <memory>

#include "tarvexshared/resourcedib.h"

class QLineEdit;
class QPlainTextEdit;

namespace calderin {

struct QuickDialSlot {
    QString title;
    QString number;
    QString comment;
};

class CQuickDialDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kReset = 1034;
    explicit CQuickDialDlg(QWidget* parent = nullptr);
    void SetSlot(const QuickDialSlot& slot);
    QuickDialSlot GetSlot() const { return m_slot; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* NumberEdit() const { return m_number; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    // "Keep": checks the fields and closes with OK, or says why not and stays.
    void Keep();

private:
    // Each edit of the number: letters become the digits of their keys; a character
    // that cannot be dialled is taken back, with a box that says why.
    void OnNumberEdited(const QString& text);

    QuickDialSlot m_slot;
    QString m_numberAccepted;  // the number's text after the last accepted edit
    QLineEdit* m_name;
    QLineEdit* m_number;
    QPlainTextEdit* m_comment;
};

class CQuickDialButton : public QWidget {
    Q_OBJECT
public:
    explicit CQuickDialButton(QWidget* parent = nullptr);
    ~CQuickDialButton() override;

    virtual bool Create(int normalId, int overId, int pressedId, const QRect& rect, QWidget* parent,
                        int controlId);
    void SetSlot(const QString& title, const QString& number, const QString& comment);
    void GetSlot(QString& title, QString& number, QString& comment) const;
    QuickDialSlot Slot() const { return m_slot; }
    int GetId() const { return m_controlId; }
    void EnableTips(bool on) { m_tips = on; }
    bool TipsEnabled() const { return m_tips; }
    QString TipText() const;
    // The caption as drawn: the title (or "Empty"), shortened with "...".
    QString ShownCaption() const;
    // 0 normal, 1 mouse over, 2 pressed.
    int Face() const;

signals:
    // A click on a slot with a number: the number; an edited slot: code 100.
    void DialerNotify(int id, int code, const QString& number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second click of a double click: pressed, and its release does nothing, as on
    // the dial key (the first click has dialled).
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void EditSlot();

    std::unique_ptr<tarvex::ResourceDib> m_pictures[3];
    int m_face = 0;
    double m_scaleX = 1.0;
    int m_controlId = 0;
    bool m_pressed = false;
    bool m_secondClick = false;  // the press of a double click
    bool m_inside = false;
    bool m_tips = true;
    QuickDialSlot m_slot;
};

}  // namespace calderin
