/*
 * Collects the details of one phone call, has the rating service price it and paints the answer as
 * up to three lines: the user's own plan, a dial-around plan and a plan to change to. Controls are
 * built from a table and given the saved settings at construction; the country and plan lists wait
 * for activation. A change of input drops the old answer and checks again whether the calculate
 * button may be used. The answer lives in m_results, which the "How?" buttons, the painting and
 * the tooltips share, so it must be cleared through ClearResults. Destruction writes the settings
 * back.
 */
#include "screens/whatif.h"

#include <orbly/document.h>
#include <orbly/ratingservice.h>
#include <pomelor/results.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>
#include <tuple>

#include "commands.h"
#include "jobs/checkcall.h"
#include "mainframe.h"
#include "paint3d.h"
#include "tarvexcore/money.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/textformats.h"
#include "tarvexshared/beeper.h"
#include "tarvexshared/clock.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/settings.h"
#include "wholetext.h"

using namespace tarvex;
using namespace tarvex::whatif;

namespace {
constexpr unsigned kDialog = 149;
const QString kSection = QStringLiteral("WhatIf");
// Serves twice for each phone number: as the default when nothing is saved, and as the replacement
// when the saved text fails the field's check.
const QString kNoNumber = QStringLiteral("() - XXXX");
constexpr unsigned kNoRate = 61368;  // ", which has no rate for this call."
constexpr unsigned kUnknownLocation = 61211;
constexpr unsigned kPlanIsBest = 61209;

// Where the controls stand on the form (pixels at scale 1.0).
constexpr int kLabelX = 28;
constexpr int kInputX = 244;
// Top edges of the rows, 26 pixels apart. Labels stand 2 pixels lower than the fields beside them.
constexpr int kRow[] = {56, 82, 108, 134, 160, 186, 210, 236};

// One label or field of the form. Labels with an id are filled by the screen; a label
// with a buddy gives that field its keyboard shortcut.
struct ControlRow {
    // Hint is a label too, but in a smaller font and centred under its field.
    enum Kind { Label, Hint, Edit, Radio, Combo, Check } kind;
    unsigned id;       // 0: a label nobody asks for again
    const char* text;  // labels, radio buttons, the check box
    QRect rect;
    int maxLength = 0;   // edits: 0 for no limit
    // Resolved only after the whole table is built, because the label comes before the field it
    // names.
    unsigned buddy = 0;  // labels: the id of the field they name
};

using W = CTarvexWhatIf;
// clang-format off
const ControlRow kControls[] = {
    {ControlRow::Label, 0, "Your Phone Number:", {kLabelX, kRow[0] + 2, 210, 18}},
    {ControlRow::Edit, W::IDC_FROM, nullptr, {kInputX, kRow[0], 124, 22}},
    {ControlRow::Label, W::IDC_FROM_PLACE, nullptr, {376, kRow[0] + 2, 184, 18}},
    {ControlRow::Label, 0, "Type of Call:", {kLabelX, kRow[1] + 2, 210, 18}},
    {ControlRow::Radio, W::IDC_LONG_DISTANCE, "Long Distance", {kInputX, kRow[1], 118, 22}},
    {ControlRow::Radio, W::IDC_INTERNATIONAL, "International", {376, kRow[1], 130, 22}},
    {ControlRow::Label, 0, "Number You Are Calling:", {kLabelX, kRow[2] + 2, 210, 18}},
    {ControlRow::Edit, W::IDC_TO, nullptr, {kInputX, kRow[2], 124, 22}},
    {ControlRow::Label, W::IDC_TO_PLACE, nullptr, {376, kRow[2] + 2, 184, 18}},
    {ControlRow::Label, 0, "Country You Are Calling:", {kLabelX, kRow[3] + 2, 210, 18}},
    {ControlRow::Combo, W::IDC_COUNTRY, nullptr, {kInputX, kRow[3], 200, 22}},
    {ControlRow::Label, 0, "Your Phone Line Is:", {kLabelX, kRow[4] + 2, 210, 18}},
    {ControlRow::Radio, W::IDC_RESIDENTIAL, "Residential", {kInputX, kRow[4], 118, 22}},
    {ControlRow::Radio, W::IDC_BUSINESS, "Business", {376, kRow[4], 130, 22}},
    {ControlRow::Label, 0, "Your Carrier && Plan (Optional)", {kLabelX, kRow[5] + 2, 210, 18}, 0, W::IDC_PLAN},
    {ControlRow::Combo, W::IDC_PLAN, nullptr, {kInputX, kRow[5], 316, 22}},
    {ControlRow::Check, W::IDC_PLAN_NOT_LISTED, "My plan is not listed.", {kInputX, kRow[6], 220, 20}},
    {ControlRow::Label, 0, "Estimated Call Duration", {kLabelX, kRow[7] + 2, 210, 18}},
    {ControlRow::Edit, W::IDC_DURATION, nullptr, {kInputX, kRow[7], 46, 22}, 6},
    {ControlRow::Label, 0, "Minutes", {kInputX + 66, kRow[7] + 2, 56, 18}},
    {ControlRow::Edit, W::IDC_DATE, nullptr, {376, kRow[7], 72, 22}, 8},
    {ControlRow::Edit, W::IDC_TIME, nullptr, {452, kRow[7], 46, 22}, 5},
    {ControlRow::Combo, W::IDC_AM_PM, nullptr, {502, kRow[7], 58, 22}},
    {ControlRow::Hint, 0, "MM/DD/YY", {376, kRow[7] + 23, 72, 14}},
    {ControlRow::Hint, 0, "HH:MM", {452, kRow[7] + 23, 46, 14}},
};
// clang-format on
const QRect kFramedArea(16, 50, 549, 228);
// The height of 66 holds a top margin of 5 and three lines of 20, which makes 65; changing the
// line height means changing this too.
const QRect kResultPanel(16, 286, 549, 66);
constexpr int kLineHeight = 20;
// Width of both "How?" buttons. The layout of the result lines subtracts it as well, so that text
// does not run under them.
constexpr int kHowWidth = 66;

// Blue marks the user's own line and the sentence saying that the present plan is best; green
// marks the lines offering another plan.
const QColor kUserColour(0x00, 0x00, 0xC2);
const QColor kSavingColour(0x00, 0x80, 0x00);

// The font is taken by value, so the caller's font keeps its weight.
QFont WithWeight(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}
}  // namespace

// The controls must exist before ReadSettings, which writes straight into the masks and radio
// buttons. The saved country and plan are only remembered here, as their lists are still empty.
CTarvexWhatIf::CTarvexWhatIf() : CTarvexBaseForm(kDialog) {
    m_strTitle = QStringLiteral("\" What If I Called...? \"");
    m_strSection = kSection;
    BuildControls();
    ReadSettings();
    m_pFramedCtrl = m_framed;
}

CTarvexWhatIf::~CTarvexWhatIf() {
    // The edits outlive this part of the screen: no fill runs when they lose the focus.
    for (QLineEdit* e : {m_date, m_time, m_duration}) e->removeEventFilter(this);
    // Qt deletes child widgets in the QWidget destructor, which runs after this body, so the
    // fields can still be read here.
    WriteSettings();
}

// ---------------------------------------------------------------- controls

void CTarvexWhatIf::BuildControls() {
    m_framed = AddControl<QWidget>(1211, kFramedArea);
    m_framed->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_framed->hide();  // only its rectangle counts: the form frames it

    // The form's labels and fields, in their order on the form (the keyboard's order).
    QFont hintFont = font();
    hintFont.setPixelSize(10);
    // Gathers label and field pairs during the loop. The plan label, for example, is made one row
    // before the plan list, so the list cannot be found yet at that moment.
    QMap<unsigned, QLabel*> buddyLabels;
    for (const ControlRow& row : kControls) {
        const QString text = row.text ? QString::fromLatin1(row.text) : QString();
        switch (row.kind) {
            case ControlRow::Label:
            case ControlRow::Hint: {
                auto* label = AddControl<QLabel>(row.id, row.rect, text);
                if (row.kind == ControlRow::Hint) {
                    label->setFont(hintFont);
                    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                }
                if (row.buddy) buddyLabels[row.buddy] = label;
                break;
            }
            case ControlRow::Edit: {
                auto* edit = AddControl<QLineEdit>(row.id, row.rect);
                // Zero leaves the edit at Qt's own default limit, since a call with 0 would forbid
                // any text.
                if (row.maxLength > 0) edit->setMaxLength(row.maxLength);
                break;
            }
            case ControlRow::Radio:
                AddControl<QRadioButton>(row.id, row.rect, text);
                break;
            case ControlRow::Combo:
                AddControl<QComboBox>(row.id, row.rect);
                break;
            case ControlRow::Check:
                AddControl<QCheckBox>(row.id, row.rect, text);
                break;
        }
    }
    for (auto it = buddyLabels.cbegin(); it != buddyLabels.cend(); ++it)
        it.value()->setBuddy(FindControl(it.key()));
    // The fields by their names, each checked for its kind.
    m_from = FindControl<QLineEdit>(IDC_FROM);
    m_to = FindControl<QLineEdit>(IDC_TO);
    m_duration = FindControl<QLineEdit>(IDC_DURATION);
    m_date = FindControl<QLineEdit>(IDC_DATE);
    m_time = FindControl<QLineEdit>(IDC_TIME);
    m_fromPlace = FindControl<QLabel>(IDC_FROM_PLACE);
    m_toPlace = FindControl<QLabel>(IDC_TO_PLACE);
    m_longDistance = FindControl<QRadioButton>(IDC_LONG_DISTANCE);
    m_international = FindControl<QRadioButton>(IDC_INTERNATIONAL);
    m_residential = FindControl<QRadioButton>(IDC_RESIDENTIAL);
    m_business = FindControl<QRadioButton>(IDC_BUSINESS);
    m_country = FindControl<QComboBox>(IDC_COUNTRY);
    m_plan = FindControl<QComboBox>(IDC_PLAN);
    m_amPm = FindControl<QComboBox>(IDC_AM_PM);
    m_planNotListed = FindControl<QCheckBox>(IDC_PLAN_NOT_LISTED);
    m_amPm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    // Sibling radio buttons exclude each other by default, so the four would act as one choice.
    // Two groups let the kind of call and the kind of customer be chosen independently.
    auto* kind = new QButtonGroup(this);
    kind->addButton(m_longDistance, 0);
    kind->addButton(m_international, 1);
    auto* customer = new QButtonGroup(this);
    customer->addButton(m_residential, 0);
    customer->addButton(m_business, 1);

    // Fills the gap between the duration edit, which ends at 244 + 46 = 290, and the word
    // "Minutes" at 310. The two arrows split its height of 22 into 11 each.
    m_spin = AddControl<QWidget>(IDC_SPIN, QRect(kInputX + 46, kRow[7], 16, 22));
    m_spinUp = new QToolButton(m_spin);
    m_spinUp->setArrowType(Qt::UpArrow);
    m_spinUp->setGeometry(0, 0, 16, 11);
    m_spinDown = new QToolButton(m_spin);
    m_spinDown->setArrowType(Qt::DownArrow);
    m_spinDown->setGeometry(0, 11, 16, 11);
    for (QToolButton* b : {m_spinUp, m_spinDown}) {
        // Auto-repeat sends clicked again and again while an arrow is held, so the duration keeps
        // moving.
        b->setAutoRepeat(true);
        // Without focus of their own the arrows leave it in the duration edit, so a click does not
        // set off the fill that runs when that edit loses the focus.
        b->setFocusPolicy(Qt::NoFocus);
    }

    m_resultPanel = AddControl<QWidget>(IDC_RESULTS, kResultPanel);
    m_resultPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_resultPanel->hide();  // the form paints the answer there
    // With the panel's right edge at 564 this gives 564 - 6 - 66 = 492. The buttons stand on the
    // second and third result lines; the first line has none.
    const int howX = kResultPanel.right() - 6 - kHowWidth;
    m_howToCall = AddControl<QPushButton>(
        IDC_HOW_TO_CALL, QRect(howX, kResultPanel.top() + 5 + kLineHeight, kHowWidth, 19),
        QStringLiteral("&How?"));
    m_howToChange = AddControl<QPushButton>(
        IDC_HOW_TO_CHANGE, QRect(howX, kResultPanel.top() + 5 + 2 * kLineHeight, kHowWidth, 19),
        QStringLiteral("Ho&w?"));
    // Both stay hidden until UpdateResultButtons finds an answer they belong to.
    m_howToCall->hide();
    m_howToChange->hide();

    m_mainMenu =
        AddControl<QPushButton>(1000, QRect(12, 359, 80, 26), QStringLiteral("&Main Menu"));
    m_calculate = AddControl<QPushButton>(IDC_CALCULATE, QRect(410, 359, 155, 26),
                                          QStringLiteral("&Calculate Call cost"));
    m_calculate->setDefault(true);
    // Stays off until UpdateCalculateButton finds the places of the numbers known.
    m_calculate->setEnabled(false);

    // Masks of the user's edits.
    m_fromMask = new MaskedEdit(m_from, MaskedEdit::LocalNumber, m_fromPlace);
    m_toMask = new MaskedEdit(m_to, MaskedEdit::LocalNumber, m_toPlace);
    m_durationMask = new MaskedEdit(m_duration, MaskedEdit::Minutes);
    m_timeMask = new MaskedEdit(m_time, MaskedEdit::Time);
    for (MaskedEdit* mask : {m_fromMask, m_toMask, m_durationMask})
        connect(mask, &MaskedEdit::rewritten, this, &CTarvexWhatIf::ClearResults);
    // textEdited comes only from the user's typing, not from setText. Code that sets a field's
    // text must therefore call UpdateCalculateButton itself, as the fill methods do.
    for (QLineEdit* e : {m_from, m_to, m_duration})
        connect(e, &QLineEdit::textEdited, this, &CTarvexWhatIf::UpdateCalculateButton);
    connect(m_timeMask, &MaskedEdit::rewritten, this, [this] {
        ClearResults();
        UpdateCalculateButton();
    });
    // The date has no MaskedEdit; this class masks it itself, with m_strDate and m_dateKey as its
    // memory.
    connect(m_date, &QLineEdit::textEdited, this, &CTarvexWhatIf::MaskDate);
    // The filter completes these three fields when they lose the focus and also notes the keys
    // pressed in the date.
    for (QLineEdit* e : {m_date, m_time, m_duration}) e->installEventFilter(this);

    // clicked is raised by the user and not by setChecked, so restoring the settings does not run
    // these handlers.
    connect(m_longDistance, &QRadioButton::clicked, this, &CTarvexWhatIf::OnCallKindChanged);
    connect(m_international, &QRadioButton::clicked, this, &CTarvexWhatIf::OnCallKindChanged);
    connect(m_residential, &QRadioButton::clicked, this, &CTarvexWhatIf::OnCustomerChanged);
    connect(m_business, &QRadioButton::clicked, this, &CTarvexWhatIf::OnCustomerChanged);
    connect(m_planNotListed, &QCheckBox::clicked, this, &CTarvexWhatIf::OnPlanNotListed);
    connect(m_spinUp, &QToolButton::clicked, this, [this] { OnSpinDuration(1); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { OnSpinDuration(-1); });
    // Unlike clicked, currentIndexChanged also comes when code changes the list. The methods that
    // refill a list block its signals for that reason; FillTime does not, so a switch between AM
    // and PM there clears the answer too.
    for (QComboBox* c : {m_plan, m_country, m_amPm})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            ClearResults();
            UpdateCalculateButton();
        });
    connect(m_calculate, &QPushButton::clicked, this, &CTarvexWhatIf::OnCalculateCallCost);
    connect(m_howToCall, &QPushButton::clicked, this, &CTarvexWhatIf::OnHowToCall);
    connect(m_howToChange, &QPushButton::clicked, this, &CTarvexWhatIf::OnHowToChange);
    connect(m_mainMenu, &QPushButton::clicked, this, &CTarvexBaseForm::OnMainMenu);
}

QWidget* CTarvexWhatIf::Control(unsigned id) const {
    return FindControl(id);
}

QRect CTarvexWhatIf::ResultPanelRect() const {
    // In the form's coordinates, the same ones used for painting and for mouse positions. The
    // panel is hidden, but its geometry stays valid.
    return m_resultPanel->geometry();
}

void CTarvexWhatIf::AddToolTips() {
    for (unsigned id : {1000u, 1003u, 1004u, 1011u, 1008u, 1009u, 1012u, 1005u, 1006u, 1007u, 1013u,
                        1020u, 1017u, 1010u})
        AddToolTip(Control(id), id);
}

// ---------------------------------------------------------------- settings

void CTarvexWhatIf::ReadSettings() {
    Settings& s = Settings::Get();
    // Each value goes through the checks of its field, as if typed; one the field would
    // not take gives way to the field's default.
    m_fromMask->SetChecked(s.GetProfileString(kSection, QStringLiteral("From Number"), kNoNumber),
                           kNoNumber);
    // Under this key 1 means international; 0 and every other value select long distance.
    const int kind = s.GetProfileInt(kSection, QStringLiteral("Long Distance"), 0);
    (kind == 1 ? m_international : m_longDistance)->setChecked(true);
    m_toMask->SetChecked(s.GetProfileString(kSection, QStringLiteral("To Number"), kNoNumber),
                         kNoNumber);
    // Kept as a name and not an index, because the list is filled later and its order may differ.
    // FillCountries looks the name up.
    m_strCountry = s.GetProfileString(kSection, QStringLiteral("To Country"), QString());
    // As above, 1 means business and anything else residential.
    const int customer = s.GetProfileInt(kSection, QStringLiteral("Residential"), 0);
    (customer == 1 ? m_business : m_residential)->setChecked(true);
    m_strPlan = s.GetProfileString(kSection, QStringLiteral("Carrier & Plan"), QString());
    m_durationMask->SetChecked(
        s.GetProfileString(kSection, QStringLiteral("Call Duration"), QString()), QString());
}

void CTarvexWhatIf::WriteSettings() {
    // The date, the time, the AM/PM choice and the "not listed" box are not saved.
    Settings& s = Settings::Get();
    s.WriteProfileString(kSection, QStringLiteral("From Number"), m_from->text());
    s.WriteProfileInt(kSection, QStringLiteral("Long Distance"),
                      m_international->isChecked() ? 1 : 0);
    s.WriteProfileString(kSection, QStringLiteral("To Number"), m_to->text());
    // An empty list means the country list was not filled, so the name read at the start is
    // written back. Writing the current text then would erase the user's saved choice. The plan
    // below is handled the same way.
    s.WriteProfileString(kSection, QStringLiteral("To Country"),
                         m_country->count() ? m_country->currentText() : m_strCountry);
    s.WriteProfileInt(kSection, QStringLiteral("Residential"), m_business->isChecked() ? 1 : 0);
    s.WriteProfileString(kSection, QStringLiteral("Carrier & Plan"),
                         m_plan->count() ? m_plan->currentText() : m_strPlan);
    s.WriteProfileString(kSection, QStringLiteral("Call Duration"), m_duration->text());
}

// ---------------------------------------------------------------- activation and lists

void CTarvexWhatIf::OnActivateView(bool activate) {
    // Taken before the base class runs, so that it tells where the focus was on entry.
    const bool focusInside = isAncestorOf(QApplication::focusWidget());
    CTarvexBaseForm::OnActivateView(activate);
    if (!activate) return;
    bool filled = false;
    // If the document gave no countries the list is still empty and is tried again at the next
    // activation. The plan list keeps at least its "don't know" entry, so it is filled here only
    // once.
    if (m_country->count() == 0) {
        FillCountries();
        filled = true;
    }
    if (m_plan->count() == 0) {
        FillPlans(m_strPlan);
        filled = true;
    }
    if (filled) {
        // The place labels show what the numbers stand for.
        m_fromMask->Apply();
        // Both masks must be applied before UpdateCalculateButton below, which judges the numbers
        // by the text of their place labels.
        m_toMask->Apply();
        const bool international = m_international->isChecked();
        // ReadSettings set the radio buttons without raising clicked, so the fields that depend on
        // them are brought into line here.
        m_country->setEnabled(international);
        m_to->setEnabled(!international);
        m_toPlace->setEnabled(!international);
        for (QLabel* place : {m_fromPlace, m_toPlace})
            place->setFont(WithWeight(place->font(), QFont::Bold));
        UpdateCalculateButton();
    }
    // These run at every activation, not just the first. An answer on show survives if the fills
    // change neither a text nor the AM/PM choice.
    FillDate();
    FillTime();
    FillDuration();
    // Coming back with the focus already on the form leaves the cursor where the user had it.
    if (!focusInside) {
        m_from->setFocus();
        m_from->selectAll();
    }
}

void CTarvexWhatIf::FillCountries() {
    // Without the blocker, clearing, filling and selecting would each look like a user's change
    // and wipe the answer.
    const QSignalBlocker block(m_country);
    m_country->clear();
    if (CTarvexDoc* doc = GetDocument()) {
        QString name;
        // The document counts from 1, and the first nonzero return ends the list.
        for (int i = 1; doc->GetCountryName(i, name) == 0; ++i) m_country->addItem(name);
    }
    const int found = m_country->findText(m_strCountry, Qt::MatchExactly);
    // findText gives -1 for a name that is not in the list, or is no longer in it; the first
    // country is then selected.
    m_country->setCurrentIndex(found >= 0 ? found : 0);
}

// Rebuilds the list for the customer kind now checked, then tries to keep the plan named by
// select. That string must not depend on the list, which is emptied before the lookup; currentText
// hands out a copy, so passing it is fine.
void CTarvexWhatIf::FillPlans(const QString& select) {
    const QSignalBlocker block(m_plan);
    m_plan->clear();
    // This entry must stay at index 0, since that is where an unknown plan name ends up below.
    m_plan->addItem(LoadString(kDontKnowPlan));
    if (CTarvexDoc* doc = GetDocument()) {
        QString name;
        const bool residential = m_residential->isChecked();
        for (int i = 1; doc->GetPlanName(i, residential, name) == 0; ++i) m_plan->addItem(name);
    }
    const int found = m_plan->findText(select, Qt::MatchExactly);
    // A plan offered to both kinds of customer stays selected when the kind changes; one missing
    // from the new list gives way to "don't know".
    m_plan->setCurrentIndex(found >= 0 ? found : 0);
    ShowWholeItems(m_plan);
}

// ---------------------------------------------------------------- input handlers

void CTarvexWhatIf::OnCallKindChanged() {
    ClearResults();
    const bool international = m_international->isChecked();
    // Just one destination is active at a time: the country for an international call, the number
    // and its place for long distance. The inactive one keeps its content for a switch back.
    m_country->setEnabled(international);
    m_to->setEnabled(!international);
    m_toPlace->setEnabled(!international);
    UpdateCalculateButton();
}

void CTarvexWhatIf::OnCustomerChanged() {
    ClearResults();
    // FillPlans blocks the list's signals, so the answer is cleared and the button checked here
    // and not by the list's own handler.
    FillPlans(m_plan->currentText());
    UpdateCalculateButton();
}

void CTarvexWhatIf::OnPlanNotListed() {
    ClearResults();
    // Only disables the list. Its selection remains and counts again once the box is unchecked;
    // until then PlanSent ignores it.
    m_plan->setEnabled(!m_planNotListed->isChecked());
    UpdateCalculateButton();
}

void CTarvexWhatIf::OnSpinDuration(int steps) {
    const QString text = SpinDuration(m_duration->text(), steps);
    m_duration->setText(text);
    // setText raises no textEdited, so the mask's stored text is set by hand. Otherwise it would
    // still hold the duration from before the step.
    m_durationMask->Stored() = text;
    ClearResults();
    UpdateCalculateButton();
}

void CTarvexWhatIf::MaskDate() {
    MaskControl c;
    c.text = m_date->text();
    // selectionStart is -1 when nothing is selected, so the cursor position stands in for it.
    c.selStart = m_date->hasSelectedText() ? static_cast<int>(m_date->selectionStart())
                                           : m_date->cursorPosition();
    c.selEnd = c.selStart;
    // The qualifier is needed: inside the class the plain name means this method, which takes no
    // arguments.
    const int rewritten = whatif::MaskDate(c, m_strDate, m_dateKey);
    // Beeps sound before the early return, so they are heard even when nothing is rewritten.
    for (int i = 0; i < c.beeps; ++i) Beeper::Get().Beep();
    if (!rewritten) return;
    // setText moves the cursor to the end, so it runs only for a real difference and the cursor is
    // placed afterwards. It raises no textEdited, so this method does not call itself again.
    if (m_date->text() != c.text) m_date->setText(c.text);
    m_date->setCursorPosition(c.selStart);
    ClearResults();
    UpdateCalculateButton();
}

void CTarvexWhatIf::FillDate() {
    const QString text = whatif::FillDate(m_date->text(), Clock::Get().Now());
    // Stored before the early return, so that the next masking starts from the text on show even
    // if nothing changed.
    m_strDate = text;
    if (text == m_date->text()) return;
    m_date->setText(text);
    ClearResults();
    UpdateCalculateButton();
}

void CTarvexWhatIf::FillTime() {
    const FilledTime filled = whatif::FillTime(m_time->text(), Clock::Get().Now());
    // An empty amPm leaves the user's choice alone. The list is set before the early return
    // because it may need changing while the text does not.
    if (!filled.amPm.isEmpty()) m_amPm->setCurrentIndex(m_amPm->findText(filled.amPm));
    m_timeMask->Stored() = filled.text;
    if (filled.text == m_time->text()) return;
    m_time->setText(filled.text);
    ClearResults();
    UpdateCalculateButton();
}

void CTarvexWhatIf::FillDuration() {
    const QString text = whatif::FillDuration(m_duration->text());
    // The mask's copy follows the field on both paths, as in FillTime.
    m_durationMask->Stored() = text;
    if (text == m_duration->text()) return;
    m_duration->setText(text);
    ClearResults();
    UpdateCalculateButton();
}

bool CTarvexWhatIf::eventFilter(QObject* watched, QEvent* event) {
    // textEdited tells MaskDate the new text but not the key behind it, so the key is kept here
    // for it.
    if (watched == m_date && event->type() == QEvent::KeyPress)
        m_dateKey = VirtualKeyOf(static_cast<QKeyEvent*>(event));  // before the edit sees it
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_date) FillDate();
        if (watched == m_time) FillTime();
        if (watched == m_duration) FillDuration();
    }
    // The event is passed on in every case; this class only watches, and the edits still handle
    // their keys and focus changes.
    return CTarvexBaseForm::eventFilter(watched, event);
}

// The label is the only record of whether a number was recognised: it is empty or shows the
// "unknown location" text when it was not.
bool CTarvexWhatIf::PlaceKnown(const QLabel* label) const {
    const QString place = label->text();
    return !place.isEmpty() && place != LoadString(kUnknownLocation);
}

void CTarvexWhatIf::UpdateCalculateButton() {
    // An international call needs just the user's own place, since its destination comes from the
    // country list. Long distance needs both places.
    const bool enabled =
        PlaceKnown(m_fromPlace) && (m_international->isChecked() || PlaceKnown(m_toPlace));
    m_calculate->setEnabled(enabled);
    // An answer must not stay on show for input that can no longer be calculated.
    if (!enabled) ClearResults();
}

QString CTarvexWhatIf::PlanSent() const {
    // A checked box is sent as the "don't know" entry. ShowWhatIfResult compares with that same
    // string, so both must come from the same resource.
    return m_planNotListed->isChecked() ? LoadString(kDontKnowPlan) : m_plan->currentText();
}

// ---------------------------------------------------------------- the question

void CTarvexWhatIf::OnCalculateCallCost() {
    // The button stays off until UpdateCalculateButton runs again, so the same question is not
    // asked twice in a row.
    m_calculate->setEnabled(false);
    // Gives up the default look so that "How?" can take it when an answer arrives.
    m_calculate->setDefault(false);
    // This must come before the fields are read. If the date, time or duration had the focus, as
    // when Enter was pressed in it, losing it runs the matching fill and the completed text is
    // used below.
    m_from->setFocus();

    const QString minutes = m_duration->text();
    const QString plan = PlanSent();
    const QString date = m_date->text();
    const QString time = m_time->text();
    const char customer = m_residential->isChecked() ? 'R' : 'B';
    const bool longDistance = m_longDistance->isChecked();
    // The destination is a number for long distance and a country name otherwise. Only the number
    // is stripped to digits; a name would lose everything.
    QString to = longDistance ? m_to->text() : m_country->currentText();
    if (longDistance) CMainFrame::KeepDigits(to);
    QString from = m_from->text();
    CMainFrame::KeepDigits(from);

    // Checked before ReadCallEntry splits the same texts into numbers, so a refused field stops
    // here with its own message and nothing is sent.
    if (RefuseField(whatif::CheckFields(minutes, time, date))) return;
    const CallEntryFields fields = ReadCallEntry(minutes, time, date);
    const bool pm = m_amPm->currentText().compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;

    DescribedCall call;
    call.durationSec = fields.durationSec;
    call.customer = customer;
    call.userPlan = plan;
    call.year = fields.year;
    call.month = fields.month;
    call.day = fields.day;
    call.hour = fields.hour;
    call.minute = fields.minute;
    // Sent beside the hour as a flag; the hour is not converted to 24-hour form here.
    call.pm = pm ? 1 : 0;
    call.from = from;
    call.to = to;
    call.domestic = longDistance ? 1 : 0;
    CWhatIfResult result;
    const int rc = CRatingService::Get().RateWhatIf(call, result);
    if (rc != 0) {
        // A code that points at one field gets that field's message. RefuseField returns false for
        // the rest, and the service's own error text is shown.
        if (!RefuseField(whatif::FaultOfCode(rc, minutes)))
            ModalBoxes::Get().Message(this, CRatingService::Get().ErrorText(rc), ProgramName(),
                                      MB_ICONEXCLAMATION);
        return;
    }
    // The answer is filled in before the note opens, so it is already set while that box is up.
    ShowWhatIfResult(result);
    if (m_bShowNote) {
        CustomBox note;
        note.title = ProgramName();
        note.text = QStringLiteral(
            "This recommendation is based solely on this single call.\nThe Analysis takes into "
            "account your overall calling habits,\nmonthly charges, volume discounts and "
            "more.\nThis may result in a different recommendation\nthan provided here.");
        note.type = static_cast<long>(0xA0000040u);
        ModalBoxes::Get().Custom(this, note);
        // Ticking the box stops the note for later calls; WriteSettings does not save this choice.
        if (note.checked) m_bShowNote = false;
    }
}

// True means a message was shown and the caller must stop; false means there was no fault.
bool CTarvexWhatIf::RefuseField(whatif::FieldFault fault) {
    if (fault == whatif::FieldFault::None) return false;
    ModalBoxes::Get().Message(
        this, FieldFaultText(fault, m_duration->text(), m_time->text(), m_date->text()),
        ProgramName(), MB_ICONEXCLAMATION);
    return true;
}

void CTarvexWhatIf::ShowWhatIfResult(const CWhatIfResult& result) {
    // The old answer goes first, since only the parts present in the new one are set below. On a
    // database error the panel is left empty.
    ClearResults();
    const double user = result.GetUserRate();
    const double dialAround = result.GetBest10xxxRate();
    const double best = result.GetBestOcpRate();
    const QString plan = PlanSent();
    // Decides which lines to show from the three rates and from whether the user's plan is known.
    const Lines lines = ChooseLines(user, dialAround, best, plan == LoadString(kDontKnowPlan));
    if (lines.databaseError) {
        ModalBoxes::Get().Message(this,
                                  QStringLiteral("An error accured while attempting to calcutale "
                                                 "your call,\nPlease try a different one"),
                                  QStringLiteral("Database error"), MB_ICONHAND);
        return;
    }
    m_results.howToCall = QString::fromStdString(result.GetHowToCall());
    m_results.howToChange = QString::fromStdString(result.GetHowToChange());
    if (lines.user) {
        m_results.userPlan = plan;
        m_results.userCost = MoneyText(user);
    } else if (lines.userNoRate) {
        m_results.userPlan = plan;
        // The line then shows the plan with the "no rate" text and an empty cost, which is why a
        // flag is needed to keep it on show.
        m_results.userNoRate = true;
    }
    if (lines.dialAround) {
        m_results.dialAroundPlan = QString::fromStdString(result.GetBest10xxxPlan());
        m_results.dialAroundCost = MoneyText(dialAround);
    }
    if (lines.best) {
        m_results.bestPlan = QString::fromStdString(result.GetBestOcpPlan());
        m_results.bestCost = MoneyText(best);
    }
    // Puts a sentence in the place of a price, and must follow the block above or be overwritten.
    // Other methods recognise this case by comparing bestCost with the same string.
    if (lines.planIsBest) m_results.bestCost = LoadString(kPlanIsBest);
    // Must precede the focus choice, which depends on which buttons it shows.
    UpdateResultButtons();
    // The first "How?" on show takes the focus, the dial-around one also the default look.
    if (!m_howToCall->isHidden() && m_howToCall->isEnabled()) {
        m_howToCall->setFocus();
        m_howToCall->setDefault(true);
    } else if (!m_howToChange->isHidden() && m_howToChange->isEnabled()) {
        m_howToChange->setFocus();
    }
    update(m_resultPanel->geometry());
}

// Empties what the three lines show, which also hides both buttons. The how-to-call text is left
// as it is: its button is hidden and the next answer replaces it.
void CTarvexWhatIf::ClearResults() {
    m_results.userPlan.clear();
    m_results.userCost.clear();
    m_results.userNoRate = false;
    m_results.dialAroundPlan.clear();
    m_results.dialAroundCost.clear();
    m_results.bestPlan.clear();
    m_results.bestCost.clear();
    UpdateResultButtons();
    update(m_resultPanel->geometry());
}

void CTarvexWhatIf::UpdateResultButtons() {
    const bool planIsBest = m_results.bestCost == LoadString(kPlanIsBest);
    // An empty cost means the line is absent, so its button goes as well.
    m_howToCall->setVisible(!m_results.dialAroundCost.isEmpty());
    // When the present plan is the best, bestCost is not empty but there is nothing to change to.
    m_howToChange->setVisible(!m_results.bestCost.isEmpty() && !planIsBest);
    // isHidden asks for the button's own state; isVisible would also be false while the whole form
    // is hidden. A hidden button must not remain the default for Enter.
    if (m_howToCall->isHidden()) m_howToCall->setDefault(false);
}

void CTarvexWhatIf::OnHowToCall() {
    const QString text =
        texts::DialToSave(m_results.howToCall, m_results.dialAroundPlan, m_results.dialAroundPlan);
    ModalBoxes::Get().Message(this, text, ProgramName(), MB_ICONINFORMATION);
}

void CTarvexWhatIf::OnHowToChange() {
    QString phone, c;
    const QString plan = m_results.bestPlan;
    // The details are looked up at the click, by plan name. A nonzero code leaves only a fixed
    // text to show.
    const int rc = CRatingService::Get().GetHowToChange(plan, phone, c);
    QString text;
    if (rc == 0) {
        text = texts::HowToChange(plan, c, phone, plan) + texts::NotAffiliated(c);
    } else {
        text = LoadString(61390);
    }
    ModalBoxes::Get().Message(this, text, ProgramName(), MB_ICONINFORMATION);
}

// ---------------------------------------------------------------- painting and tooltips

QList<CTarvexWhatIf::PaintedLine> CTarvexWhatIf::LayoutResultLines() const {
    // Works out the lines afresh at each call for both the painting and the tooltips, so the areas
    // that react to the mouse match the text drawn.
    QList<PaintedLine> lines;
    const QRect panel = m_resultPanel->geometry();
    const QFont labelFont = font();
    const QFont boldFont = WithWeight(font(), QFont::Bold);
    const QFontMetrics labelMetrics(labelFont), boldMetrics(boldFont);
    // The room of a line: the panel less the "How?" buttons at its right.
    const int left = panel.left() + 10;
    // At scale 1.0 this is 564 - 12 - 66 = 486, and with left at 26 a line has 460 pixels. The
    // buttons start at 492.
    const int right = panel.right() - 12 - kHowWidth;
    const QString best = LoadString(kPlanIsBest);
    struct Source {
        QString label1, plan, label2, cost;
        QColor colour;
    };
    // The order fixes the line numbers 0, 1 and 2 that the tooltips rely on.
    const Source sources[3] = {
        {QStringLiteral("You currently use "), m_results.userPlan,
         m_results.userNoRate ? LoadString(kNoRate) : QStringLiteral(" and your cost is "),
         m_results.userCost, kUserColour},
        {QStringLiteral("Call now with "), m_results.dialAroundPlan, QStringLiteral(" and pay "),
         m_results.dialAroundCost, kSavingColour},
        {QStringLiteral("Change to "), m_results.bestPlan, QStringLiteral(" and pay "),
         m_results.bestCost, kSavingColour},
    };
    for (int k = 0; k < 3; ++k) {
        const Source& s = sources[k];
        // A line without a cost is left out, except the user's own when it says there is no rate.
        if (s.cost.isEmpty() && !(k == 0 && m_results.userNoRate)) continue;
        PaintedLine line;
        line.line = k;
        const int top = panel.top() + 5 + k * kLineHeight;
        // The "plan is best" sentence stands alone in bold. Its labels and plan stay empty, and
        // ResultToolText takes the empty label1 as the sign of this case.
        if (k == 2 && s.cost == best) {
            line.colour = kUserColour;
            line.cost = s.cost;
            line.costRect = QRect(left, top, boldMetrics.horizontalAdvance(s.cost), kLineHeight);
            lines.append(line);
            continue;
        }
        line.colour = s.colour;
        line.label1 = s.label1;
        line.label2 = s.label2;
        line.cost = s.cost;
        // Only the plan name may be shortened; the labels and the cost are kept whole. Each width
        // is measured in the font that OnDraw uses for that piece.
        const int fixed = labelMetrics.horizontalAdvance(s.label1) +
                          labelMetrics.horizontalAdvance(s.label2) +
                          boldMetrics.horizontalAdvance(s.cost);
        QString plan = s.plan;
        // If the fixed parts take 300 of the 460 pixels, a name wider than 160 loses one character
        // at a time until it fits together with its dots. The loop also ends when no character is
        // left, and then only the dots remain.
        if (fixed + boldMetrics.horizontalAdvance(plan) > right - left) {
            QString cut = plan;
            do {
                cut.chop(1);
                plan = cut + QStringLiteral("...");
            } while (!cut.isEmpty() && fixed + boldMetrics.horizontalAdvance(plan) > right - left);
        }
        line.plan = plan;
        const int planX = left + labelMetrics.horizontalAdvance(s.label1);
        line.planRect = QRect(planX, top, boldMetrics.horizontalAdvance(plan), kLineHeight);
        // QRect::right() is the last pixel inside, one less than left plus width. A name at 100
        // that is 50 wide ends at 149, so the next label starts at 150.
        const int costX = line.planRect.right() + 1 + labelMetrics.horizontalAdvance(s.label2);
        line.costRect = QRect(costX, top, boldMetrics.horizontalAdvance(s.cost), kLineHeight);
        lines.append(line);
    }
    return lines;
}

QString CTarvexWhatIf::ResultToolText(int tool) const {
    const QList<PaintedLine> lines = LayoutResultLines();
    for (const PaintedLine& line : lines) {
        if (tool >= 1 && tool <= 3 && line.line == tool - 1) {
            const QString full = tool == 1   ? m_results.userPlan
                                 : tool == 2 ? m_results.dialAroundPlan
                                             : m_results.bestPlan;
            // The full name is offered only when the painted one was cut short.
            return line.plan != full ? full : QString();
        }
        if ((tool == 4 && line.line == 1) || (tool == 5 && line.line == 2)) {
            if (line.label1.isEmpty()) return QString();  // the plan is the best: no saving
            // The user's cost is empty here if their own plan gave no price.
            return SavingsTip(m_results.userCost, line.cost);
        }
    }
    return QString();
}

QRect CTarvexWhatIf::ResultToolRect(int tool) const {
    // An empty rectangle contains no point, so a tool with nothing to say does not react to the
    // mouse.
    if (ResultToolText(tool).isEmpty()) return QRect();
    for (const PaintedLine& line : LayoutResultLines()) {
        if (tool >= 1 && tool <= 3 && line.line == tool - 1) return line.planRect;
        if ((tool == 4 && line.line == 1) || (tool == 5 && line.line == 2)) return line.costRect;
    }
    return QRect();
}

bool CTarvexWhatIf::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int tool = 1; tool <= 5; ++tool) {
            // The mouse position and the rectangles are both in the form's coordinates, so no
            // mapping is needed.
            const QRect r = ResultToolRect(tool);
            if (r.contains(help->pos())) {
                // Given this rectangle, Qt hides the tooltip once the mouse leaves the plan name
                // or cost it belongs to.
                QToolTip::showText(help->globalPos(), ResultToolText(tool), this, r);
                return true;
            }
        }
    }
    return CTarvexBaseForm::event(event);
}

void CTarvexWhatIf::OnDraw(QPainter& painter) {
    // The base class draws first, so the panel is painted over its background.
    CTarvexBaseForm::OnDraw(painter);
    const QRect panel = m_resultPanel->geometry();
    painter.save();
    painter.fillRect(panel, QApplication::palette("QMenu").color(QPalette::Window));
    DrawDouble3dRect(painter, panel, QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0xFF, 0xFF),
                     QColor(0, 0, 0), QColor(0xE0, 0xE0, 0xE0));
    const QFont labelFont = font();
    const QFont boldFont = WithWeight(font(), QFont::Bold);
    for (const PaintedLine& line : LayoutResultLines()) {
        painter.setPen(line.colour);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // The left edge of 10 matches the one in LayoutResultLines. The top comes from costRect
        // because that is the one rectangle every line has.
        const QRect row(panel.left() + 10, line.costRect.top(), panel.width() - 20, kLineHeight);
        painter.setFont(labelFont);
        painter.drawText(row, flags, line.label1);
        painter.setFont(boldFont);
        // The "plan is best" line has no plan and so no valid planRect; the label after it depends
        // on the same rectangle and is skipped too.
        if (!line.plan.isEmpty()) painter.drawText(line.planRect, flags, line.plan);
        painter.setFont(labelFont);
        if (!line.label2.isEmpty())
            painter.drawText(QRect(line.planRect.right() + 1, row.top(), row.width(), kLineHeight),
                             flags, line.label2);
        painter.setFont(boldFont);
        // The advance width is not the inked width, so the last bold character may reach past the
        // rectangle; two more pixels keep it from being clipped.
        painter.drawText(line.costRect.adjusted(0, 0, 2, 0), flags, line.cost);
    }
    painter.restore();
}
