#pragma once
// CLongWorkNotice: the small panel the frame puts over its screen while the user waits for
// long work: what runs and, when its size is known, a bar with the share done. A child of
// the frame, never a window of its own: it cannot be closed, takes no focus and no input
// (the frame keeps the user's input from its widgets while it shows).

#include <QFrame>

class QLabel;
class QProgressBar;

class CLongWorkNotice : public QFrame {
    Q_OBJECT
public:
    explicit CLongWorkNotice(QWidget* frame);

    // Whether the work can be stopped: Escape is offered (a line under it says that Esc stops
    // it), or was pressed (the line says that it stops), or neither (no line).
    enum class Stop { None, Offered, Asked };
    // What runs; done of total (total 0 or less: not known, no bar). True when its size may
    // have changed (another text, the bar or the line shown or hidden): place it again then.
    bool SetWork(const QString& what, qint64 done, qint64 total, Stop stop = Stop::None);
    QString Text() const;
    // The line about Escape, or empty without one.
    QString StopText() const;
    // The bar's share in percent, or -1 without a bar.
    int Percent() const;
    // Centred over `area` (the frame's screen, in the frame's coordinates).
    void PlaceOver(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // As high as the text at the panel's width and the bar need.
    void FitHeight();

    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_stop = nullptr;
};
