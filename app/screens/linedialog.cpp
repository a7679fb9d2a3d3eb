/*
 * Runs the modal editor of a phone line and stores its result. CreatePhone and EditPhone fill the
 * dialog's public fields and run it; the first show copies the fields into the controls, and OnOK
 * copies the controls back. OnOK does so before its last checks, so the fields count for a caller
 * only after Accepted. CreatePhone then builds a new phone and hands it to AddPhoneLine, while
 * EditPhone writes into the list element it found. SavePhoneLines is a separate step on the
 * document's own list.
 */
#include "screens/linedialog.h"

#include <grendal/tour.h>
#include <orbly/document.h>
#include <orbly/ratingservice.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "commands.h"
#include "helpkey.h"
#include "mainframe.h"
#include "savefailures.h"
#include "screens/dialogtour.h"
#include "screens/imagelist.h"
#include "screens/screenjobs.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/tabchain.h"
#include "wholetext.h"

using namespace tarvex;

namespace {
const QString kCaption = QStringLiteral("Tarvex!Ovra - Line Information");
constexpr unsigned kDialog = 165;
constexpr int kTourStep = 2;  // the frame's tour step of the dialog
constexpr unsigned kPicture = 191;
constexpr unsigned kLineImages = 163;
constexpr int kLineImageWidth = 36;

QString NotKnownPlan() {
    return LoadString(kDontKnowPlan);
}
QString ChooseEntry() {
    return LoadString(61227);  // " ( Choose your Carrier and Plan here )"
}

QLabel* Label(const QString& text, const QRect& r, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(r);
    return label;
}
}  // namespace

// Only builds the controls at their fixed places. Callers set the value fields after construction,
// so nothing is read from them until Initialize.
PhoneLineDialog::PhoneLineDialog(CTarvexDoc* document, CMainFrame* frame, QWidget* parent)
    : QDialog(parent ? parent : frame),
      m_document(document),
      m_frame(frame),
      m_picture(kPicture),
      m_images(LoadImageList(kLineImages, kLineImageWidth, QColor(255, 0, 0))) {
    setWindowTitle(kCaption);
    setFixedSize(420, 258);
    AddHelpKey(this, HID_BASE_RESOURCE + kDialog);
    m_pictureFrame = new QWidget(this);
    m_pictureFrame->setGeometry(12, 12, 110, 190);
    m_pictureFrame->setAttribute(Qt::WA_TransparentForMouseEvents);

    QLabel* nameLabel = Label(QStringLiteral("Line &name:"), QRect(136, 10, 270, 18), this);
    m_name = new QLineEdit(this);
    nameLabel->setBuddy(m_name);
    m_name->setObjectName(QStringLiteral("1149"));
    m_name->setGeometry(136, 28, 270, 22);
    // A longer name is kept as typed and refused by OK, with the part past the limit
    // selected: the edit does not drop keys without a word.
    m_name->installEventFilter(this);

    QLabel* numberLabel = Label(QStringLiteral("Phone n&umber:"), QRect(136, 56, 150, 18), this);
    m_number = new QLineEdit(this);
    numberLabel->setBuddy(m_number);
    m_number->setObjectName(QStringLiteral("1065"));
    m_number->setGeometry(136, 74, 150, 22);
    m_number->setMaxLength(16);
    m_location = Label(QString(), QRect(136, 98, 270, 18), this);
    m_location->setObjectName(QStringLiteral("1070"));
    m_numberMask = new MaskedEdit(m_number, MaskedEdit::PhoneNumber, m_location);

    m_home = new QRadioButton(QStringLiteral("&Home"), this);
    m_home->setGeometry(136, 126, 70, 22);
    m_business = new QRadioButton(QStringLiteral("&Business"), this);
    m_business->setGeometry(210, 126, 90, 22);
    m_home->setObjectName(QStringLiteral("1066"));
    m_business->setObjectName(QStringLiteral("1067"));
    m_iconPlace = new QWidget(this);
    m_iconPlace->setGeometry(330, 118, 48, 36);
    m_iconPlace->setAttribute(Qt::WA_TransparentForMouseEvents);
    // clicked is not emitted by setChecked, so Initialize can set a radio button without running
    // OnLineType; it fills the plan list itself.
    connect(m_home, &QRadioButton::clicked, this, &PhoneLineDialog::OnLineType);
    connect(m_business, &QRadioButton::clicked, this, &PhoneLineDialog::OnLineType);

    QLabel* planLabel = Label(QStringLiteral("&Carrier and plan:"), QRect(136, 154, 270, 18), this);
    m_plan = new QComboBox(this);
    planLabel->setBuddy(m_plan);
    m_plan->setObjectName(QStringLiteral("1012"));
    m_plan->setGeometry(136, 172, 270, 24);
    m_notListed = new QCheckBox(QStringLiteral("My plan is not listed."), this);
    m_notListed->setGeometry(136, 198, 270, 20);
    m_notListed->setObjectName(QStringLiteral("1225"));
    connect(m_notListed, &QCheckBox::toggled, m_plan, &QWidget::setDisabled);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setGeometry(236, 224, 80, 26);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &PhoneLineDialog::OnOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(326, 224, 80, 26);
    cancel->setObjectName(QStringLiteral("2"));
    // The button says what it does; Esc and the close button ask first (reject).
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    m_tour = new TourStepProxy(this, [this](int step) { return OnTourStep(step); });
}

PhoneLineDialog::~PhoneLineDialog() = default;

// A dialog hidden and shown again gets a second show event; the flag keeps that from replacing
// what was typed with the opening values.
void PhoneLineDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) Initialize();
}

// The order counts. FillPlanList reads m_business to choose the list, so the radio buttons are set
// first. The snapshot of the entries comes after the mask is applied, so that reject does not take
// a change made by the mask for one made by the user.
void PhoneLineDialog::Initialize() {
    m_initialized = true;
    m_openedName = m_strName;
    m_name->setText(m_strName);
    m_number->setText(m_strNumber);
    (m_nLineType == 1 ? m_business : m_home)->setChecked(true);
    m_notListed->setChecked(m_bNotListed);
    FillPlanList();
    m_plan->setEnabled(!m_bNotListed);
    m_numberMask->Apply();
    m_openedEntries = EnteredValues(this);
    // The name takes the keys with its text selected: what is typed replaces it.
    m_name->setFocus(Qt::TabFocusReason);
    m_name->selectAll();
    // The dialog's own steps, when the tour is at them. Opened from another step (the
    // wizard's New Phone, which the step on its phone list names), the tour stays at that
    // step and steps aside until the dialog closes.
    if (m_frame && m_frame->GetTourStep() == kTourStep) m_frame->AdvanceTourStep(m_tour, 0);
}

// Rebuilds the list for the line type and keeps the choice by its text. The first call finds the
// combo empty and looks for m_strPlan; later calls look for the entry selected before clear. When
// Home changes to Business and the new list lacks that name, the selection falls to entry 0, the
// request to choose.
void PhoneLineDialog::FillPlanList() {
    const QString current = m_plan->count() > 0 ? m_plan->currentText() : m_strPlan;
    m_plan->clear();
    m_plan->addItem(ChooseEntry());
    const bool residential = !m_business->isChecked();
    QString name;
    // Plans are numbered from 1, and the first non-zero return ends the list. Without a document
    // only entry 0 is there.
    for (int i = 1; m_document && m_document->GetPlanName(i, residential, name) == 0; ++i)
        m_plan->addItem(name);
    const int found = m_plan->findText(current, Qt::MatchExactly);
    m_plan->setCurrentIndex(found >= 0 ? found : 0);
    ShowWholeItems(m_plan);
}

void PhoneLineDialog::OnLineType() {
    FillPlanList();
    // The icon is drawn by paintEvent from the radio state, so its area has to be repainted when
    // the type changes.
    update(m_iconPlace->geometry());
}

bool PhoneLineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::FocusOut) KeepName();
    return QDialog::eventFilter(watched, event);
}

bool PhoneLineDialog::KeepName() {
    if (!IsBlankName(m_name->text())) return true;
    m_name->setText(m_openedName);
    return false;
}

// The question comes last in the condition, so an untouched dialog closes at once. Before
// Initialize there is no snapshot to compare with. Returning without the base call keeps the
// dialog open.
void PhoneLineDialog::reject() {
    // Esc is also the key that leaves the tour's window. (Closed as the program ends, nobody
    // is asked: the program's end keeps nothing of an open dialog.)
    const bool ending = m_frame && m_frame->IsEnding();
    if (m_initialized && EnteredValues(this) != m_openedEntries && !ending &&
        ModalBoxes::Get().Message(this, LoadString(61680), windowTitle(), MB_DISCARD_QUESTION) !=
            IDYES)
        return;
    QDialog::reject();
}

void PhoneLineDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QRect frame = m_pictureFrame->geometry();
    if (!m_picture.IsNull()) m_picture.Paint(painter, nullptr, &frame);
    const int image = m_business->isChecked() ? 1 : 0;
    if (image < m_images.size()) {
        const QPixmap& icon = m_images[image];
        // center() rounds down: for x from 330 to 377 it gives 353, so an icon 36 wide starts at
        // 353 - 18 = 335.
        const QPoint centre = m_iconPlace->geometry().center();
        painter.drawPixmap(centre.x() - icon.width() / 2, centre.y() - icon.height() / 2, icon);
    }
}

// Stops at the first complaint and leaves the dialog open: name first, then location and plan, and
// last the rating service, where only a return of 0 leads to accept.
void PhoneLineDialog::OnOK() {
    // OK while the cursor is still in an emptied name: the rule of leaving the field.
    if (!KeepName()) {
        // KeepName has already refilled the field, so after this box a second OK takes the opening
        // name, provided that one was not blank itself.
        ModalBoxes::Get().Message(this, QStringLiteral("You must enter a name for this phone line"),
                                  windowTitle(), MB_OK | MB_ICONEXCLAMATION);
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    const QString name = m_name->text().trimmed();
    const NameFault fault = CheckName(name);
    QString refusal = NameFaultText(fault);
    if (refusal.isEmpty() && m_nameRefusal) refusal = m_nameRefusal(name);
    if (!refusal.isEmpty()) {
        ModalBoxes::Get().Message(this, refusal, windowTitle(), MB_OK | MB_ICONEXCLAMATION);
        m_name->setFocus();
        if (fault == NameFault::TooLong) {
            // The limit counts from the trimmed name, the selection from the raw text. With two
            // leading blanks the name begins at 2, so the selection runs from 2 + kMaxNameLength
            // to the end, trailing blanks included.
            const int start = static_cast<int>(m_name->text().indexOf(name)) + kMaxNameLength;
            m_name->setSelection(start, static_cast<int>(m_name->text().size()) - start);
        } else {
            m_name->selectAll();
        }
        return;
    }
    m_strName = name;
    m_strNumber = m_number->text();
    m_nLineType = m_business->isChecked() ? 1 : 0;
    m_bNotListed = m_notListed->isChecked();
    // A ticked box overrides whatever the disabled combo still shows. EditPhone compares the
    // stored plan with this same text to tick the box again.
    m_strPlan = m_bNotListed ? NotKnownPlan() : m_plan->currentText();
    QString digits = m_strNumber;
    CMainFrame::KeepDigits(digits);
    const QString unknown = LoadString(61211);
    QString location = m_location->text();
    // The first digits of a number cut short may name a place: it is still no number.
    if (!location.isEmpty() && !IsWholeLineNumber(digits)) location = unknown;
    const QString complaint = LineDialogComplaint(location, m_strPlan, unknown, ChooseEntry());
    if (!complaint.isEmpty()) {
        ModalBoxes::Get().Message(this, complaint, windowTitle(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QString place;
    const int rc = CRatingService::Get().GetPlace(digits, place, 1);
    if (rc != 0) {
        ModalBoxes::Get().Message(this, CRatingService::Get().ErrorText(rc), ProgramName(),
                                  MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    accept();
}

// Answers -1 for a step that is not the dialog's. Otherwise it hands over five steps, from the
// name down to OK; the first has no text for going back and the last none for going on.
int PhoneLineDialog::OnTourStep(int step) {
    if (step != kTourStep) return -1;
    const auto right = CTarvexArrow::ArrowRight;
    // Home and Business are one question; the arrow comes from the left, clear of the
    // place name above them.
    TourStepDef lineType = StepAt(303, right, m_home, this, 1, kTourBack, kTourContinue);
    lineType.subject |= m_business->geometry();
    return ShowTourSteps(m_frame, this,
                         {StepAt(301, right, m_name, this, 0, QString(), kTourContinue),
                          StepAt(302, right, m_number, this, 2, kTourBack, kTourContinue), lineType,
                          StepAt(304, right, m_plan, this, 1, kTourBack, kTourContinue),
                          StepAt(305, right, m_ok, this, 1, kTourBack, QString(), false)},
                         0);
}

// ---------------------------------------------------------------- operations

namespace {

// Leaves the name to the callers, as each makes it unique in its own way. A type other than 1 is
// stored as 'R', and EditPhone maps anything but 'B' back to 0.
void StoreDialogValues(const PhoneLineDialog& dialog, CTarvexPhone& phone) {
    QString digits = dialog.m_strNumber;
    CMainFrame::KeepDigits(digits);
    phone.SetNumber(digits);
    phone.SetType(dialog.m_nLineType == 1 ? 'B' : 'R');
    phone.SetPlanName(dialog.m_bNotListed ? NotKnownPlan() : dialog.m_strPlan);
}

}  // namespace

int CreatePhone(CTarvexDoc* document, CMainFrame* frame, QString& name, char& type) {
    if (!document) return 0;
    CTarvexPhoneHandler& phones = document->GetPhoneHandler();
    if (phones.GetSize() >= MAX_PHONE_LINES) {
        ModalBoxes::Get().Message(
            frame,
            QStringLiteral("Sorry, this version of Tarvex!Ovra only supports %1 phone lines.")
                .arg(MAX_PHONE_LINES),
            QStringLiteral("Phone limit"), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    PhoneLineDialog dialog(document, frame);
    dialog.m_strName = UniquePhoneName(name.isEmpty() ? DefaultPhoneName() : name, phones);
    dialog.m_strNumber = QStringLiteral("()  -");
    if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Line Information")) != QDialog::Accepted)
        return 0;
    CTarvexPhone phone;
    // Made unique a second time: the first call only proposed a name, and the user may have typed
    // one that is in use.
    phone.SetName(UniquePhoneName(dialog.m_strName, phones));
    StoreDialogValues(dialog, phone);
    tarvex::FrameDocumentJobs jobs(document, frame, frame);
    // Adding can still fail after OK. name and type are written only past this point, so a return
    // of 0 leaves the caller's values alone.
    if (!AddPhoneLine(phones, phone, jobs)) return 0;
    name = phone.GetName();
    type = phone.GetType();
    return 1;
}

int EditPhone(CTarvexPhoneHandler& phones, CTarvexDoc* document, CMainFrame* frame, QString& name,
              char& type, const CTarvexPhoneHandler* alsoUnique,
              const std::function<QString(const QString&)>& refuseName) {
    if (name.isEmpty() || !frame) return 0;
    // The index is taken before the dialog and used again after it, so the list must keep its
    // order while the dialog is open.
    const int index = phones.Find(name);
    if (index == -1) return 0;
    const QString oldName = phones.ElementAt(index).GetName();
    // The name the line takes: a new one in use gets a counter.
    const auto newName = [&](const QString& typed) {
        // The line itself is in phones, so without this test an unchanged name would count as in
        // use and get a counter.
        if (typed == oldName) return typed;
        return UniqueName(typed, [&](const QString& n) {
            return phones.Find(n) != -1 || (alsoUnique && alsoUnique->Find(n) != -1);
        });
    };
    PhoneLineDialog dialog(document, frame);
    // refuseName judges the result of newName, the same function that yields the stored name
    // below. Capturing by reference works because both outlive the local dialog.
    if (refuseName)
        dialog.m_nameRefusal = [&](const QString& typed) { return refuseName(newName(typed)); };
    {
        const CTarvexPhone& phone = phones.ElementAt(index);
        dialog.m_strName = phone.GetName();
        dialog.m_strNumber = phone.GetNumber();
        dialog.m_nLineType = phone.GetType() == 'B' ? 1 : 0;
        dialog.m_bNotListed = phone.GetPlanName() == NotKnownPlan();
        dialog.m_strPlan = phone.GetPlanName();
    }
    if (ModalBoxes::Get().Dialog(dialog, QStringLiteral("Line Information")) != QDialog::Accepted)
        return 0;
    CTarvexPhone& phone = phones.ElementAt(index);
    phone.SetName(newName(dialog.m_strName));
    StoreDialogValues(dialog, phone);
    name = phone.GetName();
    type = phone.GetType();
    return 1;
}

bool SavePhoneLines(CTarvexDoc* document, QWidget* owner) {
    if (!document) return false;
    // An empty entry stands for a refusal that named no file, so that a failed save is not handed
    // on as an empty list. The answer returned is that of RetryAndReportSave, not of this first
    // Save.
    QList<OrblyFileFailure> failures;
    // A refused save (the file unread at start) has no file and reason to name.
    if (document->GetPhoneHandler().Save(&failures) != 0 && failures.isEmpty())
        failures.append(OrblyFileFailure());
    return RetryAndReportSave(document, failures, owner);
}
