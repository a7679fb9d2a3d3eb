#pragma once
// The base of the three screens on which the user enters the calls of one invoice
// (rough estimate, typical day, all calls): the invoice taken over from the document,
// a working copy of its entered calls, the phone line chosen in "Calls placed from:",
// the controls all three share (call type, number or country, duration, the list of
// calls and its buttons), the check and save when the screen is left (which starts the
// invoice build), the switch to the analysis, Escape as "&Invoices", and the import of
// calls that another program recorded (the dialer among them).
//
// Each row of the call list holds its call: the row's texts are made from it, an update
// rewrites only the fields whose text the user changed, and storing writes the held
// calls back. A long list is made on a worker (screens/callfill.h) while the frame waits
// (CMainFrame::BeginLongWork): meanwhile the list is empty and the working calls hold
// the line's calls.

#include <orbly/calldetail.h>

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "baseform.h"
#include "screens/callfill.h"
#include "tarvexcore/callrows.h"
#include "tarvexcore/entryediting.h"
#include "tarvexshared/masks.h"

class CTarvexInvoice;
class CTarvexListCtrl;
class CTarvexPhone;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {
class CallListFiller;
struct CallListFill;
class UpDownControl;
struct ImportRead;
// One step of an entry screen's tour: its text, the control its arrow points at (null:
// the step "Another Call", without an arrow) and the arrow's direction (a
// CTarvexArrow::ArrowDirection: ArrowDown above the right end of the control, clear of
// its label; ArrowUp below it, ArrowLeft right of it, ArrowRight left of it). pointAt,
// when set, is what the arrow touches instead of the control (a field's spin buttons).
struct EntryTourRow {
    unsigned text;
    QWidget* control;
    int direction;
    QWidget* pointAt = nullptr;
};
// The rating service's place of a number ("Unknown Location!" when it knows none) and
// dialling code of a country.
RowLookups ServiceLookups();
}  // namespace tarvex

// "Source Application": the program to import recorded calls from.
class SourceApplicationDialog : public QDialog {
    Q_OBJECT
public:
    explicit SourceApplicationDialog(QWidget* parent = nullptr);
    QStringList m_names;
    QString m_strChosen;
    QComboBox* Combo() const { return m_combo; }
    // Fills the combo (done when shown) and selects the preset choice, else the first.
    void Initialize();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_combo;
    bool m_initialized = false;
};

class CTarvexInvoiceEntryBase : public CTarvexBaseForm {
    Q_OBJECT
public:
    // Control ids of the shared controls.
    enum : unsigned {
        IDC_PHONE = 1061,
        IDC_CALL_TYPE = 1222,
        IDC_NUMBER = 1004,
        IDC_COUNTRY = 1011,
        IDC_LOCATION = 1022,
        IDC_DURATION_SPIN = 1171,
        IDC_ADD = 1219,
        IDC_UPDATE = 1220,
        IDC_REMOVE = 1221,
        IDC_ANALYZE = 1194,
        IDC_IMPORT = 1238,
        IDC_INVOICES = 1075,
        IDC_LIST = 1155,
    };

    // dialogId 0: dialog 150; fillStyle: the screen's style (its rows and columns);
    // durationId: the id of the duration edit (1168 or 1005).
    CTarvexInvoiceEntryBase(unsigned dialogId, int fillStyle, unsigned durationId);
    ~CTarvexInvoiceEntryBase() override;

    // ---- the entry base's own operations
    // "&Invoices" (and Escape): leaves for the invoices screen unless the tour vetoes.
    virtual bool OnInvoicesButton();
    // Writes the list's rows of the current line into the working calls, then the
    // working calls into the invoice's entered calls of its fill style (in memory).
    virtual void StoreCalls();
    // Checks, stores and leaves for `command`: 1 when leaving goes ahead (now, or when
    // the invoice build ends), 0 when the user chose to stay.
    virtual int SaveAndSwitch(unsigned command);
    // "A&nalyze Invoice": leaves for the analysis with this invoice and line.
    virtual void OnAnalyzeButton();

    void FillPhoneCombo();
    // "Import Calls...": the source chosen, its file read, filtered and bound to the
    // invoice's lines on the job worker (here when no worker takes it) while the frame
    // waits, then the calls added and what was left out said. Escape stops the reading and
    // leaves everything as it was.
    void OnImportButton();
    // Whether an import is being read.
    bool IsImporting() const { return m_importing; }

    // ---- base-form slots
    // Leaving for another screen or closing the program (the Exit command): checks,
    // stores and saves; the switch or the close comes later, as the posted command.
    bool OnLeaveScreen(unsigned nextCommand) override;
    // Stores and saves without a question; a changed invoice is built before the end.
    void OnEndWithoutAsking() override;
    void OnEnterScreen() override;
    bool PreTranslateKey(QObject* receiver, QKeyEvent* event) override;
    int OnTourNext(int payload, CTarvexTour* tour) override;
    bool OnCommand(unsigned id) override;
    void OnActivateView(bool activate) override;
    void OnDraw(QPainter& painter) override;
    void AddToolTips() override;
    int OnTourStep(int step) override;

    // ---- state and controls (the screens' tests read them)
    CTarvexInvoice* GetInvoice() const { return m_editing.Invoice(); }
    const CTarvexCallDetailHandler& GetWorkingCalls() const { return m_editing.Calls(); }
    bool IsModified() const { return m_editing.IsModified(); }
    bool IsSaved() const { return m_bSaved; }
    QString GetCurrentPhone() const { return m_strPhone; }
    int GetFillStyle() const { return m_nFillStyle; }
    CTarvexListCtrl* CallList() const { return m_list; }
    // The call a row holds (in the list's present order).
    CTarvexCallDetail RowCall(int row) const;
    // Whether the list is being made on the worker (it is empty meanwhile).
    bool IsFillingList() const;
    // Lists of more working calls than this are made on the worker (tests lower it).
    static void SetRowsListedAtOnce(int rows);
    QComboBox* PhoneCombo() const { return m_phone; }
    // Where the fields of a call stand (their frame), and the line and invoice painted
    // above them, in the screen's coordinates.
    QRect CallFieldsRect() const;
    QRect LineAndInvoiceRect() const;
    QComboBox* CallTypeCombo() const { return m_callType; }
    QLineEdit* NumberEdit() const { return m_number; }
    QComboBox* CountryCombo() const { return m_country; }
    QLabel* LocationLabel() const { return m_location; }
    QLineEdit* DurationEdit() const { return m_duration; }
    tarvex::UpDownControl* DurationSpin() const { return m_durationSpin; }
    QPushButton* Button(unsigned id) const;
    void OnAdd();
    void OnUpdate();
    void OnRemove();

protected:
    // What the controls show, as a call entry (the base fills the shared fields).
    virtual tarvex::CallEntry EntryFromControls() const;
    // A row's own texts into the screen's own controls.
    virtual void ShowRowExtras(const tarvex::CallRowTexts& texts) = 0;
    // The screen's check of a row through the frame: 0 or a code with the error text.
    virtual int CheckRow(QString* error) = 0;
    // The typical day that imported calls must be placed on (the typical-day screen's).
    virtual QDate TypicalDay() const { return QDate(); }
    // The rows to store, in list order; AppendRows appends them to a list.
    QList<CTarvexCallDetail> RowsToStore() const;
    void AppendRows(QList<CTarvexCallDetail>& calls) const;
    // Whether the rows' calls are stored as they are held, in the order of the line's
    // working calls, edited in step, rows added at the end (else in list order).
    virtual bool StoresRowsAsHeld() const { return true; }
    // After StoreCalls wrote the invoice (the typical day puts the calls on its day).
    virtual void AfterStore() {}
    // An invoice was taken over (the date combo is filled then).
    virtual void OnInvoiceTakenOver() {}
    // The screen's own steps of activation, after the shared ones.
    virtual void ActivateExtras() {}
    // The tour's text ids of step 8, in the order of the rows of the screen's table.
    virtual QList<tarvex::EntryTourRow> TourRows() = 0;
    // Width samples of the columns (the rest use their headings).
    virtual QStringList ColumnSamples() const;
    // The screen's own entry fields in the order they are read (row by row, left to
    // right), after the shared "Calls placed from", type and destination: Tab walks them
    // before the buttons.
    virtual QList<QWidget*> EntryFields() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    // The two rows of entry controls (their top edges); labels stand above them.
    static constexpr int kRowA = 126;
    static constexpr int kRowB = 204;
    // Layout helper for the screens: a label above a control whose top is controlY.
    QLabel* AddLabel(const QString& text, int x, int controlY, int width);
    // The current line of the invoice (an empty line when none).
    CTarvexPhone CurrentLine() const;
    bool IsLongDistance() const;
    // Called by every change of a row: the screen has something to store.
    void MarkModified();
    // The typical day's "Calls were placed on:" chose `day` (SetSampleDay): a change to
    // save on leaving, like any other.
    void OnSampleDayChosen(const QDate& day);
    void UpdateButtons();
    // Moves the entry tour between its step that waits for a call and "Analyze Invoice".
    void FollowTourState();
    void RefreshList();
    // Whether the current line's rows, with `removed` taken out (null: none) and `added`
    // put in, keep the invoice within the call bound (CallBoundAllows against what it holds
    // with the rows as they are); says so at the row when not. Counted from the rows'
    // number and calls a month (EntryEditing::StoredCallsWithLine): no row copied.
    bool FitsInInvoice(const CTarvexCallDetail* removed, const CTarvexCallDetail& added);
    QString CheckArgumentTo() const;  // the number's digits or the country

    int m_nFillStyle;
    QComboBox* m_phone;
    QComboBox* m_callType;
    QLineEdit* m_number;
    QComboBox* m_country;
    QLabel* m_location;
    QLineEdit* m_duration;
    tarvex::UpDownControl* m_durationSpin;
    tarvex::MaskedEdit* m_numberMask;
    tarvex::MaskedEdit* m_durationMask;
    CTarvexListCtrl* m_list = nullptr;
    QWidget* m_listPlace;
    QWidget* m_entryFrame;
    QPointer<CTarvexTour> m_entryTour;  // the tour window of this screen's steps
    QWidget* m_phoneLabelPlace;
    QWidget* m_invoiceNamePlace;
    QWidget* m_lineNumberPlace;
    QString m_strCountry;  // the remembered country (never set: the first is chosen)
    QList<QWidget*> m_tipControls;

private:
    void CreateList();
    // The invoice's name after "Invoice Name: ": its place, font and shown text.
    static QString InvoiceNamePrefix();
    QRect InvoiceNameRect() const;
    QFont InvoiceNameFont() const;
    QString ShownInvoiceName() const;
    // The Tab chain: the line, the fields, Add / Update / Remove, the list, the buttons
    // at the bottom (the list is made at the first activation, so set then).
    void ChainControls();
    // Sizes the list's columns to their headings and texts within the list's width;
    // widest: the widest text of each column (m_widths' without it).
    void FitColumns();
    void FitColumns(const QList<int>& widest);
    // The list's worker, made when first asked: it makes long lists and frees what they
    // and the changes replace.
    tarvex::CallListFiller& Filler();
    // A fill made (here or on the worker) goes into the list.
    void ShowFill(std::unique_ptr<tarvex::CallListFill> fill);
    void EndFillWork();
    // The list's rows into the working calls (not while the list is being made).
    void StoreListRows();
    // Takes the removed rows' calls out of the held calls, the rows following theirs.
    void CloseGaps();
    void OnPhoneChanged();
    void OnCallTypeChanged();
    void OnCountryChanged();
    void ShowCountryCode();
    void ShowLineNumber();
    void OnDurationLeft();
    void OnRowSelected();
    // Writes a row's texts (its widths counted again).
    void WriteRow(int row, const CTarvexCallDetail& call);
    QStringList RowTexts(int row) const;
    void TakeOverInvoice();
    // SaveAndSwitch, with the questions asked of the user or answered "go on".
    int Leave(unsigned command, bool askUser);
    // The import's steps: the file chosen in a file dialog, the file read, what was read
    // taken (for `invoice`, the one edited when it began).
    void LocateImport(const QString& source);
    void ReadImport(const QString& source, const QString& path);
    void OnImportRead(CTarvexInvoice* invoice, const QString& source, const QString& path,
                      tarvex::ImportRead read);

    // The invoice edited, its working calls and whether they changed.
    tarvex::EntryEditing m_editing;
    QString m_strInvoiceName;
    QString m_strPhone;
    bool m_bSaved = false;
    // The calls the rows hold: a row's item data is 1 + its call's index. They are the
    // line's working calls as edited (a removed row's call emptied, taken out when they are
    // stored; an added one appended), in their order.
    QList<CTarvexCallDetail> m_rowCalls;
    tarvex::RowLookups m_lookups;
    tarvex::ColumnWidths m_widths;  // the widths of the rows' texts
    std::unique_ptr<tarvex::CallListFiller> m_filler;
    int m_fillWork = 0;        // the frame's long work while the list is made (0: none)
    bool m_importing = false;  // an import is being read
    // Whether the duration was typed in or spun since a row filled it: its minutes are then
    // the duration meant, not a text standing for the row's exact seconds.
    bool m_durationEdited = false;
    // The row last selected and the fields as it filled them.
    struct ShownRow {
        int row = -1;
        tarvex::CallEntry entry;
    } m_shownRow;
    static int s_rowsListedAtOnce;
};
