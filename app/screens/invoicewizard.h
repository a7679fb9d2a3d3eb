#pragma once
// The invoice wizard: one sheet (CTarvexInvcWzd) of three pages, Basic Setup, Invoice
// Summary and Fill Style, shown with two skins. As a wizard (a new invoice) it steps
// through the pages with Back, Next, Finish ("&Edit Calls") and Cancel; as properties
// (an invoice's details) it shows the pages as tabs with OK and Cancel. Every page
// change, in either skin, first asks the page on show whether it may be left.
//
// RunInvoiceWizard runs the sheet over copies and writes the invoice afterwards, only
// when a page marked the sheet changed: 12325 (Finish) or 1 (OK) then, else 2.

#include <orbly/phone.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "screens/dialogtour.h"
#include "tarvexcore/wizardwriteback.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/resourcedib.h"

class CMainFrame;
class CTarvexDoc;
class CTarvexInvoice;
class CTarvexInvcWzd;
class CTarvexView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace tarvex {
class TourStepProxy;
}

// The base of the wizard's pages: a picture painted into the page's frame 1090, the
// tour's veto, the document, and the tour steps the frame sends to the page.
class CTarvexBaseInvcWzd : public QWidget {
    Q_OBJECT
public:
    CTarvexBaseInvcWzd(unsigned dialogId, unsigned pictureId, CTarvexInvcWzd* sheet);

    // The page's caption ("Basic Setup", ...).
    virtual QString Caption() const = 0;
    // The page becomes the one on show.
    virtual void OnSetActive();
    // The page is to be left (another page, Finish or OK): false keeps it.
    virtual bool OnKillActive();
    // Finish or OK: the page's data are saved.
    virtual void OnWizardFinish();
    // Whether the page holds a change of the user's that it hands to the sheet only when
    // it is left (a ticked line, a chosen style): closing the sheet would lose it.
    virtual bool HoldsUnsavedChange() const;
    virtual int OnTourStep(int step);

    virtual bool IsActionVetoedByTour();
    void DrawPicture(QPainter& painter, const QRect& rect);
    CTarvexDoc* GetDocument() const;
    CMainFrame* GetFrame() const;
    CTarvexInvcWzd* GetSheet() const { return m_sheet; }
    unsigned GetHelpId() const { return m_nHelpId; }
    QWidget* PictureFrame() const { return m_pictureFrame; }
    // Where an arrow at one of the sheet's buttons points: its horizontal centre, its top
    // less 2 but no lower than the page's bottom less 2, in page coordinates.
    QPoint SheetButtonTip(QWidget* button) const;
    // The last step of a page's tour: an arrow down at the sheet's button `buttonId`
    // (none when the skin has no such button), "< Back" only.
    tarvex::TourStepDef SheetButtonStep(unsigned text, int buttonId) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Tells the frame that this page is on show (the tour's next step comes here).
    void AdvanceTour();

    CTarvexInvcWzd* m_sheet;
    unsigned m_nHelpId;
    tarvex::ResourceDib m_picture;
    QWidget* m_pictureFrame;
    tarvex::TourStepProxy* m_tour;
};

class CTarvexInvcWzd : public QDialog {
    Q_OBJECT
public:
    static constexpr int ID_WIZBACK = 12323;
    static constexpr int ID_WIZNEXT = 12324;
    static constexpr int ID_WIZFINISH = 12325;

    CTarvexInvcWzd(CMainFrame* frame, CTarvexDoc* document, bool wizardMode,
                   const QString& invoiceName);

    void AddPage(CTarvexBaseInvcWzd* page);
    int GetPageCount() const;
    CTarvexBaseInvcWzd* GetPage(int index) const;
    CTarvexBaseInvcWzd* GetActivePage() const;
    int GetActiveIndex() const;
    // Shows page index after asking the page on show; false when it refused.
    bool SetActivePage(int index);

    bool IsWizard() const { return m_bWizard; }
    // Which of Back, Next and Finish the wizard shows (pages set them on activation).
    void SetWizardButtons(bool back, bool next, bool finish);
    void EnableOk(bool enable);
    // The sheet's buttons: 12323 Back, 12324 Next, 12325 Finish, 1 OK, 2 Cancel (null
    // when the skin has none).
    QPushButton* Button(int id) const;
    QTabBar* Tabs() const { return m_tabs; }

    void SetModified() { m_bChanged = true; }
    bool IsChanged() const { return m_bChanged; }
    // Whether closing the sheet now would lose a change of the user's, on any page.
    bool HasUnsavedChange() const;
    // The page captions' prefix: "Tarvex!Ovra Invoice Wizard - " or empty.
    QString TitlePrefix() const { return m_prefix; }
    void SetPropertiesTitle(const QString& invoiceName);

    CMainFrame* GetFrame() const { return m_frame; }
    CTarvexDoc* GetDocument() const { return m_document; }
    // The working copy of the invoice's phone lines (owned by RunInvoiceWizard).
    CTarvexPhoneHandler* GetPhones() const { return m_phones; }
    void SetPhones(CTarvexPhoneHandler* phones) { m_phones = phones; }
    // Lines of the invoice edited on the way, in order.
    QList<tarvex::LineEdit>& LineEdits() { return m_lineEdits; }

    void OnBack();
    void OnNext();
    void OnFinish();
    void OnOk();
    // Esc and the window's close button: once something was changed, only after the user
    // agreed to lose it (Cancel ends the sheet at once).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPage(int index);
    void ChainControls();

    QPointer<CMainFrame> m_frame;
    CTarvexDoc* m_document;
    bool m_bWizard;
    bool m_bChanged = false;
    QString m_prefix;
    CTarvexPhoneHandler* m_phones = nullptr;
    QList<tarvex::LineEdit> m_lineEdits;
    QList<CTarvexBaseInvcWzd*> m_pages;
    QStackedWidget* m_stack;
    QTabBar* m_tabs = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel;
    bool m_switching = false;
    bool m_keyboardGiven = false;
};

class CTarvexInvcWzdSummary : public CTarvexBaseInvcWzd {
    Q_OBJECT
public:
    explicit CTarvexInvcWzdSummary(CTarvexInvcWzd* sheet);

    // Values before the sheet runs (RunInvoiceWizard) and after.
    int m_bHasLdCalls = 0;
    int m_bHasIntlCalls = 0;
    QString m_strIntl = QStringLiteral("$0.00");
    QString m_strLd = QStringLiteral("$0.00");

    QString Caption() const override { return QStringLiteral("Invoice Summary"); }
    void OnSetActive() override;
    bool OnKillActive() override;
    int OnTourStep(int step) override;
    QLineEdit* LdEdit() const { return m_ld; }
    QLineEdit* IntlEdit() const { return m_intl; }
    QLineEdit* TotalEdit() const { return m_total; }
    // The two totals added up.
    double Total() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnAmountEdited(QLineEdit* edit);
    void Recompute();
    // Focus loss of an amount: a zero summary of calls that exist needs a yes.
    void OnAmountLeft(QLineEdit* edit);

    QLineEdit* m_ld;
    QLineEdit* m_intl;
    QLineEdit* m_total;
    tarvex::MaskedEdit* m_ldMask;
    tarvex::MaskedEdit* m_intlMask;
    QString m_strLastIntl;
    QString m_strLastLd;
    bool m_started = false;
    bool m_asking = false;
};

class CTarvexInvcWzdFillType : public CTarvexBaseInvcWzd {
    Q_OBJECT
public:
    explicit CTarvexInvcWzdFillType(CTarvexInvcWzd* sheet);

    int m_nFillType = 0;
    // Properties: the invoice, whose call bound a style that is chosen must keep.
    const CTarvexInvoice* m_invoice = nullptr;

    QString Caption() const override { return QStringLiteral("Fill Style"); }
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnWizardFinish() override;
    bool HoldsUnsavedChange() const override;
    int OnTourStep(int step) override;
    QRadioButton* Radio(int style) const { return m_radios[style]; }
    // The style whose radio is chosen, -1 for none.
    int ChosenStyle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SaveData();
    // A style chosen: refused, and the one before chosen again, when the invoice would
    // pass the call bound with it.
    void OnStyleChosen(int style);

    QRadioButton* m_radios[3];
    QWidget* m_descriptions[3];
    bool m_started = false;
};

// Runs the sheet for an invoice of the document of `view`: wizardMode 1 for a new
// invoice, 0 for its properties. Answers 12325 or 1 when the invoice was written, else 2.
// `write`, when given, writes the sheet's values (the core's ChangeInvoiceDetails);
// else they are written into `invoice` here.
int RunInvoiceWizard(CTarvexView* view, CTarvexInvoice* invoice, int wizardMode,
                     const std::function<void(const tarvex::InvoiceSheetValues&)>& write = {});
