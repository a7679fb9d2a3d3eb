#pragma once
// An owner-painted grid: one push-button heading per column (click sorts,
// dragging a divider resizes), rows of coloured text cells, a vertical scroll
// bar that moves by whole rows and a strip of "?" row buttons at the left. The grid
// itself takes the keyboard: its current row is framed while it has it.

#include <QList>
#include <QString>
#include <QWidget>

#include "grendal/layout.h"

class QHeaderView;
class QScrollBar;
class CTarvexSpreadSheetImpl;

// Comparison of two cell texts of a column: negative, 0 or positive as a comes
// before, with or after b in ascending order.
using SheetSortFunc = int (*)(const QString& a, const QString& b, int column);

constexpr unsigned IDT_SHEET_ROWTIP_BASE = 2000;
// Style word bit of a cell.
constexpr unsigned SHEET_STYLE_BOLD = 1;

class GRENDAL_API CTarvexSpreadSheet : public QWidget {
    Q_OBJECT
public:
    CTarvexSpreadSheet();
    ~CTarvexSpreadSheet() override;

    // Makes the grid as a child of parent; style 0 hides it, any other value shows it.
    virtual bool Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id);

    int GetCountPerPage() const;
    int GetItemHeight() const;
    int GetItemCount() const;
    QString GetItemText(int row, int column) const;
    unsigned GetItemColor(int row, int column) const;
    unsigned GetItemStyle(int row, int column) const;
    QRect GetClientRect() const;
    int GetStringWidth(const QString& text) const;
    void ShowToolTips(bool show);
    void SetColorOrder(const QList<unsigned>& order);
    void SetSortFunc(SheetSortFunc func);
    // Names beside the grid's own texts that a cut text must not read as either (say, the
    // names of every plan, also those not in the grid).
    void SetCutNames(const QStringList& names);
    // Colour words are QRgb values (alpha ignored); style bit 0 is bold.
    int InsertItem(int index, const QString& text, unsigned colour, unsigned style);
    bool SetItemText(int row, int column, const QString& text, unsigned colour, unsigned style);
    // format: 0 left, 1 right, 2 centre; width -1 fits the heading.
    int InsertColumn(int index, const QString& heading, int format, int width);
    bool DeleteAllItems();
    bool SortItems(int column, bool toggle);

    // Scrolls as the scroll bar's action would; thumb is the position for thumb actions.
    void Scroll(grendal::ScrollAction action, int thumb = 0);
    int GetScrollOffset() const;
    grendal::ScrollRange GetScrollRange() const;
    int GetSortColumn() const;
    unsigned GetDlgCtrlID() const;
    // Client-coordinate rectangle of the "?" button of visible row i.
    QRect GetRowButtonRect(int i) const;
    QHeaderView* GetHeader() const;
    QScrollBar* GetScrollBar() const;
    // The row that the keyboard has chosen (Up, Down, Page Up, Page Down, Home, End), -1
    // when none; Enter or Space on it does what its "?" button does.
    int GetCurrentRow() const;

signals:
    // A row's "?" button was released: the absolute index of its row.
    void rowNotify(unsigned id, int row);
    // The tooltip of a row's "?" button is wanted: fill in text.
    void rowTip(unsigned id, int row, QString* text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init();
    friend class CTarvexSpreadSheetImpl;
    CTarvexSpreadSheetImpl* m_impl = nullptr;
};
