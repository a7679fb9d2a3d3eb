#pragma once
// The "Phone Lines" screen: the user's phone lines as icons, created, edited, renamed
// and deleted through the line dialog. A line's new values reach every invoice that
// holds a copy made from it (and the calls of that line) when the user agrees; a new name that
// an invoice holding the line already gives another of its lines is refused.

#include "screenregistry.h"
#include "screens/managerform.h"

class CTarvexPhone;
class QListWidgetItem;

class CTarvexPhoneMgr : public CTarvexManagerForm {
    Q_OBJECT
public:
    CTarvexPhoneMgr();

    void OnEnterScreen() override;
    // The screen's Options menu.
    static constexpr unsigned IDR_MENU = 132;
    static QList<tarvex::MenuPopup> Menu();

    unsigned GetOptionsMenuId() const override { return IDR_MENU; }
    void OnActivateView(bool activate) override;
    bool OnCommand(unsigned id) override;
    int OnTourStep(int step) override;

    void OnCreateNew();
    void OnPhoneDetails();
    void OnDelete();
    int GetTourFlag() const { return m_nTourFlag; }

protected:
    int FindStored(const QString& label) const override;
    void RenameStored(int index, const QString& oldName, const QString& newName) override;
    void DeleteStored(int index) override;
    // The rule of a line's name: also refused where an invoice would hold two lines of it.
    QString RenameRefusal(const QString& oldName, const QString& newName) const override;

private:
    void Fill();
    void OnDoubleClick(QListWidgetItem* item);
    // Line `index` takes `line` (ChangePhoneLine): saved, and carried into the invoices
    // made from it after one question, which are rebuilt.
    void Change(int index, const CTarvexPhone& line, bool warnCountries);

    int m_nTourFlag = 0;
};
