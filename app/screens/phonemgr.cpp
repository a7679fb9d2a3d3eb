/*
 * Shows the document's phone lines as list items and carries out what the user does to them. A
 * label is the key to its line: Find turns it into an index, so the list and the document must
 * carry the same names. Editing and renaming both end in Change, which hands the new line to
 * ChangePhoneLine; deleting goes through DeletePhoneLine. The list is emptied on entering the
 * screen and filled on activation, and the lines are saved on deactivation.
 */
#include "screens/phonemgr.h"

#include <grendal/tour.h>
#include <orbly/document.h>

#include <QPushButton>

#include "commands.h"
#include "mainframe.h"
#include "screens/dialogtour.h"
#include "screens/imagelist.h"
#include "screens/linedialog.h"
#include "screens/managerlist.h"
#include "screens/screenjobs.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexshared/beeper.h"

using namespace tarvex;

namespace {
constexpr unsigned kDialog = 159;
constexpr unsigned kCreateNew = 1212, kDetails = 1213, kDelete = 1214, kInvoices = 1075;

// The place of the type's icon in the screen's images: 'B' takes the second one, any other type
// the first.
int ImageOf(char type) {
    return type == 'B' ? 1 : 0;
}
}  // namespace

QList<MenuPopup> CTarvexPhoneMgr::Menu() {
    return {{QStringLiteral("P&hone"),
             {{kCreateNew, QStringLiteral("Create &New\tCtrl+N")},
              {kDetails, QStringLiteral("&Properties\tAlt+Enter")},
              {kDelete, QStringLiteral("&Delete\tDel")},
              {ID_TOGGLE_TOOLTIPS, QStringLiteral("&Enable Tool-Tips")},
              {ID_APP_EXIT, QStringLiteral("E&xit\tAlt+F4")}}}};
}

CTarvexPhoneMgr::CTarvexPhoneMgr()
    : CTarvexManagerForm(kDialog, LoadString(61210), QStringLiteral("Phone"),
                         QStringLiteral("A phone"),
                         {{kCreateNew, QStringLiteral("Create &New")},
                          {kDetails, QStringLiteral("&Phone Details")},
                          {kDelete, QStringLiteral("&Delete")}}) {
    m_strTitle = QStringLiteral("Phone Lines");
    m_strOptionsCaption = QStringLiteral("P&hone");
    SetImages(LoadImageList(163, 36, QColor(255, 0, 0)));
    List()->setGridSize(QSize(110, 76));
    List()->setObjectName(QStringLiteral("1061"));
    auto* invoices = new QPushButton(QStringLiteral("Invoice Manager"), this);
    invoices->setObjectName(QString::number(kInvoices));
    // Hidden, so the user cannot press it; a click made by the program still runs kInvoices.
    invoices->hide();
    connect(invoices, &QPushButton::clicked, this, [this] { OnCommand(kInvoices); });
    connect(List(), &QListWidget::itemDoubleClicked, this, &CTarvexPhoneMgr::OnDoubleClick);
}

void CTarvexPhoneMgr::OnEnterScreen() {
    CTarvexManagerForm::OnEnterScreen();
    List()->clear();  // refilled on activation
}

void CTarvexPhoneMgr::OnActivateView(bool activate) {
    CTarvexManagerForm::OnActivateView(activate);
    if (!activate) {
        SavePhoneLines(GetDocument(), this);
        return;
    }
    // Just an empty list is filled: an activation without a new entry to the screen keeps the
    // items it finds.
    if (List()->count() == 0) Fill();
}

void CTarvexPhoneMgr::Fill() {
    QList<std::pair<QString, int>> items;
    if (CTarvexDoc* doc = GetDocument()) {
        const CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
        for (int i = 0; i < phones.GetSize(); ++i)
            items.append({phones.ElementAt(i).GetName(), ImageOf(phones.ElementAt(i).GetType())});
    }
    FillList(items);
}

bool CTarvexPhoneMgr::OnCommand(unsigned id) {
    switch (id) {
        case kCreateNew:
        case ID_KEY_NEW:
            OnCreateNew();
            return true;
        case kDetails:
        case ID_KEY_PROPERTIES:
            OnPhoneDetails();
            return true;
        case kDelete:
        case ID_KEY_DELETE:
            OnDelete();
            return true;
        case ID_KEY_EDIT:
            return true;  // Enter on a line: nothing on this screen
        case kInvoices:
            if (GetFrame()) GetFrame()->PostCommand(ID_SCREEN_INVOICES);
            return true;
        default:
            return CTarvexManagerForm::OnCommand(id);
    }
}

void CTarvexPhoneMgr::OnCreateNew() {
    // The tour is asked here only while the flag is set, which step 3 does and step 1 undoes, as
    // step 1 points at the button for this very action. OnPhoneDetails asks every time.
    if (m_nTourFlag && IsActionVetoedByTour()) return;
    CMainFrame* frame = GetFrame();
    QString name;
    char type = 'R';
    if (CreatePhone(GetDocument(), frame, name, type)) {
        AddItem(name, ImageOf(type));
        if (frame) frame->AdvanceTourStep(this, 0);
    } else if (frame) {
        // The value is the way from the current step to step 1: at step 3 it is -2, at step 1 it
        // is 0.
        frame->AdvanceTourStep(this, 1 - frame->GetTourStep());
    }
}

void CTarvexPhoneMgr::OnDoubleClick(QListWidgetItem* item) {
    // The details open for the selected item, not for the one passed here.
    if (IsAddNewItem(item))
        OnCreateNew();
    else if (item)
        OnPhoneDetails();
}

void CTarvexPhoneMgr::OnPhoneDetails() {
    if (IsActionVetoedByTour()) return;
    QListWidgetItem* item = List()->SelectedItem();
    if (!item) {
        Beeper::Get().Beep();
        return;
    }
    CTarvexDoc* doc = GetDocument();
    const QString oldName = item->text();
    if (!doc) return;
    CTarvexPhoneHandler& phones = doc->GetPhoneHandler();
    const int index = phones.Find(oldName);
    if (index == -1) return;
    QString name = oldName;
    char type = 'R';
    const auto refusal = [doc, oldName](const QString& newName) {
        return InvoicesRefusingText(
            oldName, newName, InvoicesRefusingRename(doc->GetInvoiceHandler(), oldName, newName));
    };
    // The dialog changes a copy; the change itself is the core's.
    CTarvexPhoneHandler edited = phones;
    // On false nothing of the copy is taken over. On true the line must still stand at the same
    // place in `edited`, because GetAt below uses the index found before the dialog.
    if (!EditPhone(edited, doc, GetFrame(), name, type, nullptr, refusal)) return;
    // The list is sorted, so the new label may move the item; the pointer stays good where a row
    // number would not.
    item->setText(name);
    item->setIcon(QIcon(m_images.value(ImageOf(type))));
    Change(index, edited.GetAt(index), true);
}

void CTarvexPhoneMgr::Change(int index, const CTarvexPhone& line, bool warnCountries) {
    CTarvexDoc* doc = GetDocument();
    if (!doc) return;
    // The questions and jobs live on the stack for this one call. warnCountries is true after the
    // dialog and false after a rename in the list, which changes nothing but the name.
    BoxQuestions questions(this);
    FrameDocumentJobs jobs(doc, GetFrame(), this);
    jobs.warnCountries = warnCountries;
    ChangePhoneLine(doc->GetPhoneHandler(), doc->GetInvoiceHandler(), index, line, questions, jobs);
}

int CTarvexPhoneMgr::FindStored(const QString& label) const {
    CTarvexDoc* doc = GetDocument();
    return doc ? doc->GetPhoneHandler().Find(label) : -1;
}

QString CTarvexPhoneMgr::RenameRefusal(const QString& oldName, const QString& newName) const {
    CTarvexDoc* doc = GetDocument();
    if (!doc) return CTarvexManagerForm::RenameRefusal(oldName, newName);
    const LineRenameCheck check =
        CheckLineRename(doc->GetPhoneHandler(), doc->GetInvoiceHandler(), oldName, newName);
    // The name itself is judged first; what the invoices say counts once the name has no fault and
    // no line has it already.
    if (check.fault != NameFault::None || check.lineExists)
        return RenameRefusalText(oldName, check.fault, check.lineExists);
    return InvoicesRefusingText(oldName, newName, check.invoices);
}

void CTarvexPhoneMgr::RenameStored(int index, const QString&, const QString& newName) {
    // Needs an open document and a valid index. The new name goes into a copy, so ChangePhoneLine
    // still finds the old line in the handler and gets the new one beside it.
    CTarvexPhone line = GetDocument()->GetPhoneHandler().GetAt(index);
    line.SetName(newName);
    Change(index, line, false);
}

void CTarvexPhoneMgr::OnDelete() {
    DeleteSelected();
}

void CTarvexPhoneMgr::DeleteStored(int index) {
    CTarvexDoc* doc = GetDocument();
    FrameDocumentJobs jobs(doc, GetFrame(), this);
    DeletePhoneLine(doc->GetPhoneHandler(), index, jobs);
}

// Handles steps 1 and 3; any other returns -1 and leaves the flag alone. The flag is set before
// ShowTourSteps, so that OnCreateNew already goes by it while the step is on show.
int CTarvexPhoneMgr::OnTourStep(int step) {
    if (step == 1) {
        m_nTourFlag = 0;
        return ShowTourSteps(GetFrame(), this,
                             {StepAt(201, CTarvexArrow::ArrowDownRight, Button(kCreateNew), this, 0,
                                     QString(), QString(), false)},
                             0);
    }
    if (step == 3) {
        m_nTourFlag = 1;
        return ShowTourSteps(GetFrame(), this,
                             {StepAt(401, CTarvexArrow::ArrowRight, GotoControl(), this, 0,
                                     QString(), QString(), false)},
                             ID_SCREEN_INVOICES);
    }
    return -1;
}
