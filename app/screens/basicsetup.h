#pragma once
// The invoice wizard's first page, Basic Setup: the invoice's "as of" date in three
// one-line lists with wrapping arrows, its name, and the phone lines it covers, ticked
// in a list of the document's lines (lines can be created and edited from here). The
// page works on the sheet's copy of the invoice's lines.

#include <QDate>
#include <QString>
#include <QTimer>

#include "screens/invoicewizard.h"
#include "tarvexcore/wizarddates.h"

class CTarvexInvoice;
class CTarvexListCtrl;
class QListWidget;

namespace tarvex {
class UpDownControl;
}

class CTarvexInvcWzdBasic : public CTarvexBaseInvcWzd {
    Q_OBJECT
public:
    explicit CTarvexInvcWzdBasic(CTarvexInvcWzd* sheet);

    // Set by RunInvoiceWizard: whether the invoice holds typical-day or all-calls
    // entries (cleared once the user confirmed a date change), its date and name.
    bool m_bHasCalls = false;
    tarvex::StoredDate m_stored;
    QString m_strName;
    // The invoice of the properties (null for a new one): a date that would take it past
    // the call bound is refused.
    const CTarvexInvoice* m_invoice = nullptr;
    // The date the lists show.
    QDate AsOfDate() const { return m_dates.Date(); }

    QString Caption() const override { return QStringLiteral("Basic Setup"); }
    void OnSetActive() override;
    bool OnKillActive() override;
    // A line ticked or unticked, or a date typed and not settled yet.
    bool HoldsUnsavedChange() const override;
    int OnTourStep(int step) override;

    void OnNewPhone();
    void OnEditPhone();
    // The tour is at its step on the phone list (the one that names New Phone).
    bool TourShowsPhones() const;
    // An arrow of a list (and the up and down keys, the wheel): 1 or more to the previous
    // item, below 1 to the next, wrapping at both ends.
    void OnStep(tarvex::InvoiceDateLists::List list, int delta);

    // Keys typed into a date list whose search has not settled yet.
    bool TypeAheadPending() const { return m_typedList >= 0; }

    QLineEdit* NameEdit() const { return m_name; }
    QListWidget* DateList(tarvex::InvoiceDateLists::List list) const { return m_lists[list]; }
    tarvex::UpDownControl* Arrows(tarvex::InvoiceDateLists::List list) const {
        return m_arrows[list];
    }
    CTarvexListCtrl* PhoneList() const { return m_phones; }
    QPushButton* NewPhoneButton() const { return m_newPhone; }
    QPushButton* EditPhoneButton() const { return m_editPhone; }
    // Labels of the ticked lines.
    QStringList TickedLines() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();
    // Refills the phone list; ticks the user set are kept for lines still listed.
    void FillPhoneList();
    void ShowDateLists();
    void RefreshDates();
    // The date lists moved in list `list`: its handler (with its question), then the
    // lists refreshed and shown.
    bool OnDateMoved(tarvex::InvoiceDateLists::List list);
    // A list's shown item changed by any other road (Home, End, the page keys, the
    // mouse): as a step to it.
    void OnShownItemChanged(tarvex::InvoiceDateLists::List list, int row);
    // A key typed into a list: the list shows the item typed so far; the date changes
    // (with its question) once the search has settled: the keyboard-search interval
    // after the last key, the focus leaving the list, or the page left (Next, OK).
    void OnTyped(tarvex::InvoiceDateLists::List list, const QString& text);
    // The shown item of a list typed into becomes the date; false when the user kept
    // the old one.
    bool SettleTyped();
    void DropTyped();
    // The handler of a changed list: false when the user kept the old value.
    bool OnDateChanged(tarvex::InvoiceDateLists::List list);
    void FillDefaultName();
    void UpdateEditButton();
    void UpdateOk();
    void SyncInvoicePhones();
    // "Phone exists": the document's line `name` is edited until its name is free in
    // the invoice; false when the user cancelled.
    bool ResolveNameConflict(QString& name, char& type);
    // The document's line `index` through the line dialog (its new name avoiding those of
    // `alsoUnique` too), changed by the core as on Phone Lines (ChangePhoneLine: saved, and
    // the invoices made from it updated when the user agrees); false when cancelled.
    bool EditDocumentLine(int index, QString& name, char& type,
                          const CTarvexPhoneHandler* alsoUnique);

    tarvex::InvoiceDateLists m_dates;
    QString m_accepted[3];
    QListWidget* m_lists[3];
    tarvex::UpDownControl* m_arrows[3];
    QLineEdit* m_name;
    CTarvexListCtrl* m_phones;
    QPushButton* m_newPhone;
    QPushButton* m_editPhone;
    bool m_started = false;
    bool m_showing = false;  // the lists are being set from the dates
    // Type-ahead: the list typed into (-1 none), the keys typed since the search began,
    // and the keyboard-search interval since the last one.
    int m_typedList = -1;
    QString m_typed;
    QTimer m_typeAhead;
};
