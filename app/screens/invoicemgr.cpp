/*
 * Lists the document's invoices and lets the user create, edit, open and delete them. Menu
 * entries, buttons and shortcut keys arrive in OnCommand as ids, and double clicks in
 * OnDoubleClick, and both lead to the same handlers. A list item is tied to its invoice by its
 * label alone: SelectedInvoice and FindStored look the name up in the document, so label and
 * stored name must stay equal. Changes go through the invoice operations with a FrameDocumentJobs,
 * and the list item is updated beside them. m_nNewInvoice lets a newly made invoice through to its
 * calls during a tour.
 */
#include "screens/invoicemgr.h"

#include <grendal/tour.h>
#include <orbly/document.h>

#include <QPushButton>

#include "commands.h"
#include "mainframe.h"
#include "savefailures.h"
#include "screens/dialogtour.h"
#include "screens/imagelist.h"
#include "screens/invoicewizard.h"
#include "screens/managerlist.h"
#include "screens/screenjobs.h"
#include "tarvexcore/invoiceoperations.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexshared/beeper.h"

using namespace tarvex;

namespace {
constexpr unsigned kDialog = 166;
// The menu, the buttons and OnCommand share these ids, so a new action needs an entry in each of
// them.
constexpr unsigned kCreateNew = 1215, kDetails = 1216, kCalls = 1217, kDelete = 1218;

int ImageOf(const CTarvexInvoice& invoice) {
    // Invoice types are shifted by one in the image list: type 0 shows image 1, type 2 image 3.
    return 1 + invoice.GetInvoiceType();
}
}  // namespace

QList<MenuPopup> CTarvexInvoiceMgr::Menu() {
    return {{QStringLiteral("I&nvoice"),
             {{kCreateNew, QStringLiteral("Create &New\tCtrl+N")},
              {kDetails, QStringLiteral("&Properties\tAlt+Enter")},
              {kCalls, QStringLiteral("&Edit Calls\tCtrl+E")},
              {kDelete, QStringLiteral("&Delete\tDel")},
              {ID_TOGGLE_TOOLTIPS, QStringLiteral("&Enable Tool-Tips")},
              {ID_APP_EXIT, QStringLiteral("E&xit\tAlt+F4")}}}};
}

CTarvexInvoiceMgr::CTarvexInvoiceMgr()
    : CTarvexManagerForm(kDialog, LoadString(61215), QStringLiteral("Invoice"),
                         QStringLiteral("An invoice"),
                         {{kCreateNew, QStringLiteral("Create &New")},
                          {kDetails, QStringLiteral("&Invoice Details")},
                          {kCalls, QStringLiteral("&Call Details")},
                          {kDelete, QStringLiteral("&Delete")}}) {
    m_strTitle = QStringLiteral("Invoices");
    m_strOptionsCaption = QStringLiteral("I&nvoice");
    SetImages(LoadImageList(164, 61, QColor(212, 223, 0)));
    List()->setObjectName(QStringLiteral("1079"));
    connect(List(), &QListWidget::itemDoubleClicked, this, &CTarvexInvoiceMgr::OnDoubleClick);
}

// 0 stands for a type without an entry screen; OnCallDetails then stops before it touches the
// current invoice.
unsigned CTarvexInvoiceMgr::EntryScreenOf(int fillStyle) {
    switch (fillStyle) {
        case FillRoughEstimate:
            return ID_SCREEN_ESTIMATE;
        case FillTypicalDay:
            return ID_SCREEN_SAMPLE;
        case FillAllCalls:
            return ID_SCREEN_FULL;
        default:
            return 0;
    }
}

void CTarvexInvoiceMgr::OnActivateView(bool activate) {
    CTarvexManagerForm::OnActivateView(activate);
    // A list that has items is not filled again, so returning to the screen keeps it; the handlers
    // below therefore have to update the items themselves.
    if (activate && List()->count() == 0) Fill();
}

void CTarvexInvoiceMgr::Fill() {
    QList<std::pair<QString, int>> items;
    if (CTarvexDoc* doc = GetDocument()) {
        CTarvexInvoiceHandler& invoices = doc->GetInvoiceHandler();
        for (int i = 0; i < invoices.GetSize(); ++i)
            items.append({invoices.ElementAt(i).GetName(), ImageOf(invoices.ElementAt(i))});
    }
    // Without a document this still runs, with no invoices.
    FillList(items);
}

bool CTarvexInvoiceMgr::OnCommand(unsigned id) {
    switch (id) {
        case kCreateNew:
        case ID_KEY_NEW:
            OnCreateNew();
            return true;
        case kDetails:
        case ID_KEY_PROPERTIES:
            OnInvoiceDetails();
            return true;
        case kCalls:
        case ID_KEY_EDIT:
            OnCallDetails();
            return true;
        case kDelete:
        case ID_KEY_DELETE:
            OnDelete();
            return true;
        default:
            return CTarvexManagerForm::OnCommand(id);
    }
}

// Beeps when nothing is selected, but returns null silently when the label has no stored invoice.
// A result other than null also means there is a document, since FindStored answers -1 without
// one; the callers rely on that when they use GetDocument() unchecked.
CTarvexInvoice* CTarvexInvoiceMgr::SelectedInvoice(QListWidgetItem** itemOut) {
    QListWidgetItem* item = List()->SelectedItem();
    if (!item) {
        Beeper::Get().Beep();
        return nullptr;
    }
    // Set before the lookup, so the caller may get an item even when the result is null.
    if (itemOut) *itemOut = item;
    const int index = FindStored(item->text());
    return index == -1 ? nullptr : &GetDocument()->GetInvoiceHandler().ElementAt(index);
}

void CTarvexInvoiceMgr::OnCreateNew() {
    CMainFrame* frame = GetFrame();
    CTarvexDoc* doc = GetDocument();
    if (!doc) return;
    CTarvexInvoice invoice;
    invoice.SetInvoiceType(FillRoughEstimate);
    if (RunInvoiceWizard(this, &invoice, 1) != CTarvexInvcWzd::ID_WIZFINISH) {
        // The argument is the distance from the present tour step to 4, the step OnTourStep
        // answers: from step 6 it is -2.
        if (frame) frame->AdvanceTourStep(this, 4 - frame->GetTourStep());
        return;
    }
    QListWidgetItem* item = AddItem(invoice.GetName(), ImageOf(invoice));
    // OnCallDetails at the end works on the selected item, so the new one has to be current and
    // its invoice stored before that call.
    List()->setCurrentItem(item);
    List()->setFocus();
    // Lets OnCallDetails skip the tour's veto; it stays set until OnTourStep gets step 4.
    m_nNewInvoice = 1;
    FrameDocumentJobs jobs(doc, frame, this);
    CreateInvoice(doc->GetInvoiceHandler(), invoice, jobs);  // kept at once
    OnCallDetails();
}

void CTarvexInvoiceMgr::OnCallDetails() {
    if (!m_nNewInvoice && IsActionVetoedByTour()) return;
    CTarvexInvoice* invoice = SelectedInvoice();
    CMainFrame* frame = GetFrame();
    if (!invoice || !frame) return;
    const unsigned command = EntryScreenOf(invoice->GetInvoiceType());
    if (command == 0) return;
    frame->WarnInvalidCountries(*invoice);
    // The current invoice is set before the command is posted, so that it is in place when the
    // entry screen opens.
    GetDocument()->SetCurrentInvoice(invoice);
    frame->PostCommand(command);
    frame->SetExpectedScreen(static_cast<int>(command));
}

void CTarvexInvoiceMgr::OnInvoiceDetails() {
    if (IsActionVetoedByTour()) return;
    QListWidgetItem* item = nullptr;
    CTarvexInvoice* invoice = SelectedInvoice(&item);
    CMainFrame* frame = GetFrame();
    if (!invoice || !frame) return;
    frame->WarnInvalidCountries(*invoice);
    CTarvexDoc* doc = GetDocument();
    doc->SetCurrentInvoice(invoice);
    BoxQuestions questions(this);
    FrameDocumentJobs jobs(doc, frame, this);
    jobs.resultWindow = this;
    jobs.screenOfStyle = &CTarvexInvoiceMgr::EntryScreenOf;
    CTarvexInvoiceHandler& invoices = doc->GetInvoiceHandler();
    // The index is taken once, before the wizard can write a new name. The item keeps its old
    // label until the wizard is done, so a lookup by label after a rename would not find the
    // invoice.
    const int index = FindStored(item->text());
    const auto write = [&](const InvoiceSheetValues& values) {
        ChangeInvoiceDetails(invoices, index, values, questions, jobs);
    };
    // In this mode the wizard's success is 1, not the ID_WIZFINISH that OnCreateNew tests for.
    if (RunInvoiceWizard(this, invoice, 0, write) != 1) return;
    // The label has to follow a changed name, or FindStored would miss this invoice from now on;
    // the icon follows the type in the same way.
    item->setText(invoice->GetName());
    item->setIcon(QIcon(m_images.value(ImageOf(*invoice))));
}

void CTarvexInvoiceMgr::OnDoubleClick(QListWidgetItem* item) {
    // The entry for adding is tested first, as it has no stored invoice to open.
    if (IsAddNewItem(item))
        OnCreateNew();
    else if (item)
        OnCallDetails();
}

void CTarvexInvoiceMgr::OnDelete() {
    DeleteSelected();
}

int CTarvexInvoiceMgr::FindStored(const QString& label) const {
    CTarvexDoc* doc = GetDocument();
    return doc ? doc->GetInvoiceHandler().Find(label) : -1;
}

// The index alone picks the invoice, so the old name is not used.
void CTarvexInvoiceMgr::RenameStored(int index, const QString&, const QString& newName) {
    FrameDocumentJobs jobs(GetDocument(), GetFrame(), this);
    jobs.saveOnWorker = true;  // the bytes of an invoice at the bound take a while to make
    RenameInvoice(GetDocument()->GetInvoiceHandler(), index, newName, jobs);
}

void CTarvexInvoiceMgr::DeleteStored(int index) {
    ReportDeleteFailures(this, DeleteInvoice(*GetDocument(), index));
}

int CTarvexInvoiceMgr::OnTourStep(int step) {
    // Step 4 is the one step this screen has; for others -1 is returned and m_nNewInvoice stays as
    // it is.
    if (step != 4) return -1;
    // From here on the tour can veto OnCallDetails again.
    m_nNewInvoice = 0;
    // The arrow points at the Create New button, but the last argument keeps the button from
    // becoming the step's control.
    return ShowTourSteps(GetFrame(), this,
                         {StepAt(501, CTarvexArrow::ArrowDownRight, Button(kCreateNew), this, 0,
                                 QString(), QString(), false)},
                         0);
}
