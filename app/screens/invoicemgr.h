#pragma once
// The "Invoices" screen: the document's invoices as icons by fill style. New invoices
// come from the invoice wizard, details are its pages as properties, and Call Details
// opens the entry screen of the invoice's fill style.

#include "screenregistry.h"
#include "screens/managerform.h"

class CTarvexInvoice;
class QListWidgetItem;

class CTarvexInvoiceMgr : public CTarvexManagerForm {
    Q_OBJECT
public:
    CTarvexInvoiceMgr();

    // The screen's Options menu.
    static constexpr unsigned IDR_MENU = 131;
    static QList<tarvex::MenuPopup> Menu();

    unsigned GetOptionsMenuId() const override { return IDR_MENU; }
    void OnActivateView(bool activate) override;
    bool OnCommand(unsigned id) override;
    int OnTourStep(int step) override;

    void OnCreateNew();
    void OnInvoiceDetails();
    void OnCallDetails();
    void OnDelete();
    int GetNewInvoiceFlag() const { return m_nNewInvoice; }
    // The entry screen of a fill style: 32780, 32781 or 32782 (0 for another style).
    static unsigned EntryScreenOf(int fillStyle);

protected:
    int FindStored(const QString& label) const override;
    void RenameStored(int index, const QString& oldName, const QString& newName) override;
    void DeleteStored(int index) override;

private:
    void Fill();
    void OnDoubleClick(QListWidgetItem* item);
    // The invoice of the selected item, or null (a beep when nothing is selected).
    CTarvexInvoice* SelectedInvoice(QListWidgetItem** item = nullptr);

    int m_nNewInvoice = 0;
};
