#pragma once
// The tips dialog: one tip at a time from a choice of categories of the text library;
// each opening shows the next tip of the chosen category, and the position of the tip
// shown last is kept per category in the profile section "Tips".

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarvex {
// The tips of one category.
struct TipCategory {
    QString name;
    QStringList tips;
};
// The categories of a text library's texts: header 10000 + 1000k "(Tips)<name>", tips
// from 10001 + 1000k up to the first missing id. Loading ends at the first missing or
// malformed header; a header without tips is dropped with its name.
QList<TipCategory> ParseTips(const QMap<unsigned, QString>& texts);
// A tip split into title and body: the body starts two characters after the first
// newline (a tip ending in its newline has an empty body); no newline: no body.
void SplitTip(const QString& tip, QString& title, QString& body);
}  // namespace tarvex

class TipsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TipsDialog(QWidget* parent = nullptr);
    ~TipsDialog() override;

    // "&Next Tip": the next tip of the category on show.
    void OnNextTip();
    // Shows the chosen category's tip, moving it on by one when advance is set.
    void ShowTip(bool advance);

    QString GetCategory() const;
    void SetCategory(const QString& name);  // as if chosen in the combo box
    QString GetTipTitle() const { return m_title; }
    QString GetTipBody() const { return m_body; }
    const QList<tarvex::TipCategory>& Categories() const { return m_categories; }
    QList<unsigned> Positions() const { return m_positions; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadTips();
    void FillCategoryList();
    void LoadTipPositions();
    void SaveTipPositions();

    QComboBox* m_combo;
    QLabel* m_label;
    QWidget* m_card;
    QWidget* m_titleArea;
    QWidget* m_bodyArea;
    QPushButton* m_next;
    QPushButton* m_close;
    QString m_selected;
    const QString m_section = QStringLiteral("Tips");
    QList<unsigned> m_positions;
    QList<tarvex::TipCategory> m_categories;
    QString m_title;
    QString m_body;
};
