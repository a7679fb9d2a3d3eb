#pragma once
// Horizontal 3D bars, one per item, each with its value as text and a label in
// a column at the right, inside a 3D box, scrolled vertically by whole bars. A
// bar's length is its value against the middle number, which maps to half the
// plotting width. The bars are kept in ascending order of value.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "grendal/layout.h"

class QScrollBar;
class CTarvexBarChartImpl;

class GRENDAL_API CTarvexBarChart : public QWidget {
    Q_OBJECT
public:
    CTarvexBarChart();
    ~CTarvexBarChart() override;

    // Makes the chart as a child of parent; style 0 hides it, any other value shows it.
    virtual bool Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id);

    int GetItemCount() const;
    int GetCountPerPage() const;
    // The plotting area: the client rectangle less the scroll bar.
    QRect GetClientRect() const;
    void SetColorOrder(const QList<unsigned>& order);
    // Names beside the chart's own labels that a cut label must not read as either.
    void SetCutNames(const QStringList& names);
    // printf format of the value text (one double), "%0.02lf" at first.
    void SetNumberFormat(const QString& format);
    // The value text made by the caller's own rule (a money text), in place of the format.
    void SetNumberText(std::function<QString(double)> text);
    void SetMiddleNumber(double middle);
    // colour is a QRgb value; returns the index the bar was inserted at (before the re-sort).
    int InsertItem(int index, const QString& label, unsigned colour, double value);
    bool DeleteAllItems();
    // Paints every bar into target (a printer page or an image), scaled from the window's size.
    void OnPrint(QPainter* painter, const QRect& target);
    // Paints the bars from `first` on into target, scaled to the target's width (every label
    // whole), as many as its height holds; returns the index of the first bar left for the
    // next page (GetItemCount() when every bar is printed).
    int OnPrintPage(QPainter* painter, const QRect& target, int first);

    // What the chart holds, in display order (top bar first).
    QString GetItemLabel(int i) const;
    double GetItemValue(int i) const;
    unsigned GetItemColor(int i) const;
    double GetMiddleNumber() const;
    int GetLabelColumnWidth() const;
    grendal::BarChartMetrics GetMetrics() const;
    grendal::ScrollRange GetScrollRange() const;
    // Length in pixels of bar i at the current size; 0 when nothing can be scaled.
    int GetBarLength(int i) const;
    void Scroll(grendal::ScrollAction action, int thumb = 0);
    int GetScrollPosition() const;
    QScrollBar* GetScrollBar() const;
    // The control id given to Create.
    unsigned GetDlgCtrlID() const;

protected:
    // A label cut with "..." shows whole in a tooltip.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Up, Down, Page Up, Page Down, Home and End scroll as the scroll bar does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();
    friend class CTarvexBarChartImpl;
    CTarvexBarChartImpl* m_impl = nullptr;
};
