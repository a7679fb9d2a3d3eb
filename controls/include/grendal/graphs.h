#pragma once
// One or more data series over labelled X slots, with a title, an X title and
// value labels on the left axis: 3D bars in a 3D box (graph style 1) or lines
// over slot lines (graph style 16), three-dimensional (display style 0x1000) or
// flat (0x100). It can also paint itself on a printer.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "grendal/layout.h"

class CTarvexGraphsImpl;

constexpr int GRAPH_STYLE_BARS = 1;
constexpr int GRAPH_STYLE_LINES = 16;
constexpr int GRAPH_DISPLAY_3D = 0x1000;
constexpr int GRAPH_DISPLAY_FLAT = 0x100;

class GRENDAL_API CTarvexGraphs : public QWidget {
    Q_OBJECT
public:
    CTarvexGraphs();
    ~CTarvexGraphs() override;

    // Makes the graph as a child of parent; style 0 hides it, any other value shows it.
    virtual bool Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id);

    void SetGraphStyle(int style);
    void SetGraphDisplayStyle(int style);
    void SetBottomTextList(const QStringList& labels);
    void SetLeftTextFormat(const QString& format);
    // The scale's texts made by the caller's own rule (a money text), in place of the
    // format; an empty function goes back to the format.
    void SetLeftText(std::function<QString(double)> text);
    void SetTitle(const QString& title);
    void SetXTitle(const QString& title);
    // A line of text under the title, above the chart (empty: none).
    void SetNote(const QString& note);
    QString GetNote() const;
    QString GetTitle() const;
    // A new empty series with its name and colour words (QRgb); its index.
    int InsertGraph(int index, const QString& name, unsigned colourA, unsigned colourB);
    // A value into a series; where it went, -1 when the series does not exist.
    int InsertItem(int series, int position, double value);
    bool DeleteAllItems();
    void OnPrint(QPainter* painter, const QRect& target);

    int GetGraphCount() const;
    QList<double> GetValues(int series) const;
    int GetGraphStyle() const;
    int GetGraphDisplayStyle() const;
    // The 3D depth for the current data and size (0 when flat).
    int GetDepth() const;
    // The chart rectangle inside the window (without the axis texts and titles).
    QRect GetChartRect() const;
    // The control id given to Create.
    unsigned GetDlgCtrlID() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();
    friend class CTarvexGraphsImpl;
    CTarvexGraphsImpl* m_impl = nullptr;
};
