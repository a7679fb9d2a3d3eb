#pragma once
// A pair of arrow buttons beside an edit or a one-line list (the platform's up-down
// control): the up arrow reports a position change of -1, the down arrow +1, as that
// control did with its default range. The owner moves its value by the change.

#include <QWidget>

class QToolButton;

namespace tarvex {

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    // The position change an arrow asks for: -1 up, +1 down.
    void deltaPos(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace tarvex
