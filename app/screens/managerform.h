#pragma once
// What the phone-line and invoice managers share: the list of large icons with its
// "Add New ..." item, the buttons that need a selection, the "&Goto" header, Enter as
// the form's default command, labels renamed in place (with the error box of a name in
// use) and the question before a delete. Each manager says what its items are.

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <map>

#include "baseform.h"
#include "tarvexcore/phonerules.h"

class QListWidgetItem;
class QPushButton;

namespace tarvex {
class ManagerList;
}

class CTarvexManagerForm : public CTarvexBaseForm {
    Q_OBJECT
public:
    // dialogId: the screen's dialog; addNewText: the label of the first item; kind:
    // "Phone" or "Invoice"; article: "A phone" or "An invoice"; newButton: the id and
    // caption of the create button, then those of the buttons that need a selection
    // (the last one deletes).
    CTarvexManagerForm(unsigned dialogId, const QString& addNewText, const QString& kind,
                       const QString& article, const QList<std::pair<unsigned, QString>>& buttons);
    ~CTarvexManagerForm() override;

    tarvex::ManagerList* List() const { return m_list; }
    QPushButton* Button(unsigned id) const;
    QWidget* GotoControl() const { return m_goto; }
    // The item "Add New ..." (null before the list was filled).
    QListWidgetItem* AddNewItem() const;
    bool IsAddNewItem(const QListWidgetItem* item) const;
    // The command Enter runs: 1064 with an item selected, else 1063.
    unsigned GetDefaultCommand() const { return m_defaultCommand; }

    void UpdateOptionsMenu() override;
    void AddToolTips() override;
    bool PreTranslateKey(QObject* receiver, QKeyEvent* event) override;

protected:
    // The stored item of a label: its index, or -1.
    virtual int FindStored(const QString& label) const = 0;
    // Renames stored item `index` (the new name is free); the item is relabelled after.
    virtual void RenameStored(int index, const QString& oldName, const QString& newName) = 0;
    virtual void DeleteStored(int index) = 0;
    // Why stored item `oldName` cannot be renamed `newName` (trimmed, another text): the
    // box's text, empty when it can. Here the name rule and the other items' names.
    virtual QString RenameRefusal(const QString& oldName, const QString& newName) const;
    // The box's text for a name the rule refuses (`fault`) or another item has (`taken`).
    QString RenameRefusalText(const QString& oldName, tarvex::NameFault fault, bool taken) const;

    // Empties the list and inserts "Add New ..." (image 0, focused) then the items.
    void FillList(const QList<std::pair<QString, int>>& items);
    QListWidgetItem* AddItem(const QString& label, int image);
    void SetImages(const QList<QPixmap>& images);
    // Enables the selection's buttons and the delete menu item when a stored item is
    // selected, and sets the default command.
    void UpdateButtons();
    // Sizes the list's cells so that every label shows whole, laying out every label.
    void FitGrid();
    // Asks before a delete and deletes item and stored item on Yes.
    void DeleteSelected();
    bool event(QEvent* event) override;

    QList<QPixmap> m_images;

private:
    friend class ManagerItem;
    // What one label needs: its widest word with the label's margins, and its lines at
    // the cells' width of the last fit.
    struct LabelFit {
        QString text;
        int wordWidth = 0;
        int lines = 0;
    };
    LabelFit MeasureWords(const QString& text) const;
    int LabelLinesAt(const QString& text, int width) const;
    // The cells' width the labels' words ask for, within the list's room.
    int WidthForWords() const;
    // After one label came, changed or went: lays out that label only, unless the cells'
    // width changes (then every label, as FitGrid).
    void FitLabel(QListWidgetItem* item);
    void ForgetLabel(const QListWidgetItem* item);
    // The cells the measures ask for; sets them, and the size of `changed` (or of none).
    QSize FittedGrid() const;
    void ApplyGrid(QListWidgetItem* changed);
    void OnBeginLabelEdit(QListWidgetItem* item, bool* allow);
    void OnEndLabelEdit(QListWidgetItem* item, const QString& text, bool cancelled);

    QString m_addNewText;
    QString m_kind;
    QString m_article;
    QList<unsigned> m_selectionButtons;
    unsigned m_deleteId = 0;
    tarvex::ManagerList* m_list;
    QWidget* m_goto;
    QList<QPushButton*> m_buttons;
    unsigned m_defaultCommand = 1063;
    QSize m_baseGrid;  // the screen's own cell size, before any label needed more
    // The list is being filled or fitted: the cells are fitted once, after (each fit
    // lays out every label).
    bool m_fitting = false;
    // The measures of the last fit, kept in step with each add, rename and delete, so that
    // one of them lays out only its own label: each item's, how many items have each word
    // width and each line count, and the width and font the lines were counted at.
    QHash<QListWidgetItem*, LabelFit> m_labelFits;
    std::map<int, int> m_wordWidths;
    std::map<int, int> m_lineCounts;
    int m_fitWidth = 0;
    QFont m_fitFont;
};
