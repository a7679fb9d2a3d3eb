#pragma once
// A report-style list whose rows carry a check state shown as a state image:
// 1 unchecked, 2 and 3 checked (two kinds), 0 no image. The user toggles a row
// by clicking its image or pressing the space bar; clicking a heading sorts by
// that column, alternating ascending and descending ("$" amounts sort as numbers).

#include <QList>
#include <QPixmap>
#include <QTreeWidget>

#include "grendal/export.h"

class CTarvexListCtrlImpl;
class CTarvexListCtrl;

// Rows made apart from any list, on any thread (a long list's rows made off the window's
// thread), then added to a list in one go (CTarvexListCtrl::AddRows); and rows taken out
// of a list in one go (CTarvexListCtrl::TakeAllRows), which may be freed on any thread.
// Rows never added are freed with the object.
class GRENDAL_API CTarvexListRows {
public:
    CTarvexListRows() = default;
    ~CTarvexListRows();
    CTarvexListRows(CTarvexListRows&& other) noexcept;
    CTarvexListRows& operator=(CTarvexListRows&& other) noexcept;
    CTarvexListRows(const CTarvexListRows&) = delete;
    CTarvexListRows& operator=(const CTarvexListRows&) = delete;

    void Reserve(qsizetype rows);
    // A row of texts, one a column, holding data (CTarvexListCtrl::GetItemData).
    void Append(QStringList texts, quintptr data);
    // Moves `rows`' rows to the end of these; `rows` is left empty.
    void Append(CTarvexListRows& rows);
    qsizetype Size() const { return m_rows.size(); }
    QString Text(qsizetype row, int column) const;
    quintptr Data(qsizetype row) const;
    // Puts the rows in the order a sort of the list by that column leaves them
    // (CTarvexListCtrl::SortItems).
    void Sort(int column, bool ascending);
    // Frees every row.
    void Clear();

private:
    friend class CTarvexListCtrl;
    QList<QTreeWidgetItem*> m_rows;
};

class GRENDAL_API CTarvexListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTarvexListCtrl(QWidget* parent = nullptr);
    ~CTarvexListCtrl() override;

    // ---- Rows and columns (the list's basic operations) ----
    // format: 0 left, 1 right, 2 centre; width -1 fits the heading.
    int InsertColumn(int column, const QString& heading, int format = 0, int width = -1);
    // Inserts a row (appends past the end) with a small image (-1 none); its index.
    int InsertItem(int row, const QString& text, int image = -1);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    void SetStateImage(int row, int image);  // 0 none, 1 unchecked, 2 or 3 checked
    int GetStateImage(int row) const;
    void SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    void SetItemData(int row, quintptr data);
    quintptr GetItemData(int row) const;
    // Image lists: state images 1, 2, 3 are entries 0, 1, 2; without them the
    // style's check boxes are drawn (3 as a dimmed tick).
    void SetStateImageList(const QList<QPixmap>& images);
    void SetSmallImageList(const QList<QPixmap>& images);
    // Selection: select and focus one row; the next selected row after the given one.
    void SelectItem(int row);
    int GetNextSelectedItem(int after) const;
    // Keep the selection visible when the list has no focus.
    void SetShowSelAlways(bool on);

    // ---- The control's own ----
    // The first row after the given one (start with -1) that is checked (image 2 or 3); -1 none.
    int GetNextStateSelectedItem(int after) const;
    void ShowSelection(bool show);
    // Sorts by a column (-1 repeats the last sort); ascending, then descending on
    // the same column. The sort state is shared by every list of the process.
    bool SortItems(int column);
    // A sort as SortItems makes it: by a column, ascending or descending.
    struct SortOrder {
        int column = 0;
        bool ascending = true;
    };
    // The sort that SortItems(column) makes now, taken as made (the next SortItems(-1)
    // repeats it); the rows are not touched. The sort state is shared as above.
    static SortOrder TakeSort(int column);
    // Appends the rows in one go (a long list: one change of the list, not one a row);
    // `rows` is left empty.
    void AddRows(CTarvexListRows& rows);
    // Takes every row out in one go; the list is left empty.
    CTarvexListRows TakeAllRows();
    // Toggles a row's check state as a click on its image does.
    void ToggleItem(int row);
    // The checked image a row gets back when it is checked again (0 none yet).
    int GetRememberedImage(int row) const;
    // Geometry of a row (viewport coordinates).
    QRect GetStateImageRect(int row) const;
    QRect GetIconRect(int row) const;
    QRect GetLabelRect(int row) const;
    // The text of a cell as the row shows it (cut with "..." when its cell is too
    // narrow), with the cell's place in the viewport.
    QString ShownText(int row, int column, QRect* cell) const;
    // What the first column needs beside its text: the room of the state image (once
    // the list has state images) and of the icon, and the label's insets.
    int GetFirstColumnRoom() const;
    // Paints one row; the view calls it for every row.
    virtual void DrawItem(QPainter* painter, const QStyleOptionViewItem& option, int row) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // An empty list with the keyboard shows it by a focus mark round its inside.
    void paintEvent(QPaintEvent* event) override;
    // A text cut with "..." shows whole in a tooltip.
    bool viewportEvent(QEvent* event) override;

private:
    void Init();
    friend class CTarvexListCtrlImpl;
    CTarvexListCtrlImpl* m_impl = nullptr;
};
