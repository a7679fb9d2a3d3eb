/*
 * Runs a guided tour: a list of steps is shown one at a time through a text window and an arrow
 * placed over a parent widget. SetStep, NextStep and PreviousStep all end in ShowCurrentStep,
 * which places both windows, fills in the text and settles where the keyboard goes. Presses in the
 * text window come back through OnShowButtonPressed and OnControlButtonPressed after the owner has
 * been notified. Create has to succeed before anything can be shown. Each public object owns an
 * implementation pointer that is null if its allocation failed, so methods test it or read a
 * default instead.
 */
#include "grendal/tour.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <new>

#include "grendal/tourwindows.h"

// ---- Arrow -------------------------------------------------------------------

class CTarvexArrowImpl {
public:
    virtual ~CTarvexArrowImpl() = default;
    CTarvexArrow::ArrowDirection direction = CTarvexArrow::ArrowNone;
    QPoint point;
};

void CTarvexArrow::Init() {
    m_impl = new (std::nothrow) CTarvexArrowImpl;
}

// Gives readers a default arrow (ArrowNone at 0,0) when the allocation in Init failed, so copying
// from such an arrow copies plain defaults.
const CTarvexArrowImpl* CTarvexArrow::GetTarvexArrowImpl() const {
    static const CTarvexArrowImpl fallback;
    return m_impl ? m_impl : &fallback;
}

CTarvexArrow::CTarvexArrow() {
    Init();
}

CTarvexArrow::CTarvexArrow(ArrowDirection direction, const QPoint& point) {
    Init();
    SetArrowType(direction);
    SetPoint(point);
}

CTarvexArrow::CTarvexArrow(const CTarvexArrow& other) {
    Init();
    if (m_impl) *m_impl = *other.GetTarvexArrowImpl();
}

CTarvexArrow& CTarvexArrow::operator=(const CTarvexArrow& other) {
    // Copies into the implementation this arrow already owns; if it has none, the assignment is
    // dropped.
    if (m_impl && this != &other) *m_impl = *other.GetTarvexArrowImpl();
    return *this;
}

CTarvexArrow::~CTarvexArrow() {
    delete m_impl;
}

CTarvexArrow::ArrowDirection CTarvexArrow::GetArrowType() const {
    return m_impl ? m_impl->direction : ArrowNone;
}
QPoint CTarvexArrow::GetPoint() const {
    return GetTarvexArrowImpl()->point;
}
void CTarvexArrow::SetArrowType(ArrowDirection direction) {
    if (m_impl) m_impl->direction = direction;
}
void CTarvexArrow::SetPoint(const QPoint& point) {
    if (m_impl) m_impl->point = point;
}

// ---- Step --------------------------------------------------------------------

class CTarvexTourStepImpl {
public:
    virtual ~CTarvexTourStepImpl() = default;
    QString text;
    QList<CTarvexArrow> arrows;
    // Index into arrows of the one shown when the step opens; an index past the end shows none.
    unsigned defaultArrow = 0;
    // Null means that the step sets no coordinate, which differs from a coordinate of (0, 0).
    std::unique_ptr<QPoint> point;
    std::unique_ptr<QRect> border;
    // -1 leaves the text window's present alignment mode as it is; 0 to 4 select one.
    int alignTo = -1;
    QString backName, nextName;
    // Guarded, since a step may outlive the widget it names; it then reads as null and the step is
    // shown without a control.
    QPointer<QWidget> control;
    // In the coordinates of the text window's parent, like the rest of the area that KeepClearOf
    // builds.
    QRect subject;

    // The unique_ptr members rule out a default copy, so the fields are copied by hand; a new
    // field must be added here or copied steps will lack it.
    void CopyFrom(const CTarvexTourStepImpl& o) {
        text = o.text;
        subject = o.subject;
        arrows = o.arrows;
        defaultArrow = o.defaultArrow;
        alignTo = o.alignTo;
        backName = o.backName;
        nextName = o.nextName;
        control = o.control;
        if (o.point) point = std::make_unique<QPoint>(*o.point);
        if (o.border) border = std::make_unique<QRect>(*o.border);
    }
};

void CTarvexTourStep::Init() {
    m_impl = new (std::nothrow) CTarvexTourStepImpl;
}

// The default step is static because several getters return references into it, which must stay
// valid after the call.
const CTarvexTourStepImpl* CTarvexTourStep::GetTarvexTourStepImpl() const {
    static const CTarvexTourStepImpl fallback;
    return m_impl ? m_impl : &fallback;
}

CTarvexTourStep::CTarvexTourStep() {
    Init();
}

CTarvexTourStep::CTarvexTourStep(const CTarvexTourStep& other) {
    Init();
    if (m_impl) m_impl->CopyFrom(*other.GetTarvexTourStepImpl());
}

CTarvexTourStep& CTarvexTourStep::operator=(const CTarvexTourStep& other) {
    if (m_impl && this != &other) m_impl->CopyFrom(*other.GetTarvexTourStepImpl());
    return *this;
}

CTarvexTourStep::CTarvexTourStep(const QString& text, const CTarvexArrow& arrow, QWidget* control,
                                 const QPoint* point, const QString& backName,
                                 const QString& nextName)
    : CTarvexTourStep(text, QList<CTarvexArrow>{arrow}, control, point, backName, nextName, 0) {}

CTarvexTourStep::CTarvexTourStep(const QString& text, const QList<CTarvexArrow>& arrows,
                                 QWidget* control, const QPoint* point, const QString& backName,
                                 const QString& nextName, int defaultArrow) {
    Init();
    if (!m_impl) return;
    m_impl->text = text;
    m_impl->arrows = arrows;
    m_impl->control = control;
    if (point) m_impl->point = std::make_unique<QPoint>(*point);
    m_impl->backName = backName;
    m_impl->nextName = nextName;
    // A negative index turns into a very large unsigned value, so it fails the range test in
    // ShowCurrentStep and the step opens without an arrow.
    m_impl->defaultArrow = static_cast<unsigned>(defaultArrow);
}

CTarvexTourStep::CTarvexTourStep(const QString& text, const CTarvexArrow& arrow, QWidget* control,
                                 int alignTo, const QRect* border, const QString& backName,
                                 const QString& nextName)
    : CTarvexTourStep(text, QList<CTarvexArrow>{arrow}, control, alignTo, border, backName,
                      nextName, 0) {}

// Passing nullptr for the point selects the coordinate constructor but stores no coordinate, so
// that the alignment decides the place. That constructor may have returned without an
// implementation, hence the second test.
CTarvexTourStep::CTarvexTourStep(const QString& text, const QList<CTarvexArrow>& arrows,
                                 QWidget* control, int alignTo, const QRect* border,
                                 const QString& backName, const QString& nextName, int defaultArrow)
    : CTarvexTourStep(text, arrows, control, nullptr, backName, nextName, defaultArrow) {
    if (!m_impl) return;
    m_impl->alignTo = alignTo;
    if (border) m_impl->border = std::make_unique<QRect>(*border);
}

CTarvexTourStep::~CTarvexTourStep() {
    delete m_impl;
}

const QString& CTarvexTourStep::GetTourText() const {
    return GetTarvexTourStepImpl()->text;
}
const QList<CTarvexArrow>& CTarvexTourStep::GetTourArrowArray() const {
    return GetTarvexTourStepImpl()->arrows;
}
unsigned CTarvexTourStep::GetDefaultArrow() const {
    return m_impl ? m_impl->defaultArrow : ~0u;
}
const QPoint* CTarvexTourStep::GetTourCoord() const {
    return m_impl ? m_impl->point.get() : nullptr;
}
const QRect* CTarvexTourStep::GetBorder() const {
    return m_impl ? m_impl->border.get() : nullptr;
}
int CTarvexTourStep::GetAlignTo() const {
    return m_impl ? m_impl->alignTo : -1;
}
const QString& CTarvexTourStep::GetBackButtonName() const {
    return GetTarvexTourStepImpl()->backName;
}
const QString& CTarvexTourStep::GetNextButtonName() const {
    return GetTarvexTourStepImpl()->nextName;
}
QWidget* CTarvexTourStep::GetControlWnd() const {
    return m_impl ? m_impl->control.data() : nullptr;
}
void CTarvexTourStep::SetSubject(const QRect& rect) {
    if (m_impl) m_impl->subject = rect;
}
QRect CTarvexTourStep::GetSubject() const {
    return GetTarvexTourStepImpl()->subject;
}

// ---- Tour --------------------------------------------------------------------

namespace {
// What the text window of a step keeps clear of, in the coordinates of `parent`: the
// step's subject, its control and the arrow on show.
QRect KeepClearOf(const CTarvexTourStep& step, const CTarvexArrowWnd* arrow,
                  const QWidget* parent) {
    if (!parent) return QRect();
    // Starts from the subject and grows to the bounding rectangle of all parts; a null rectangle
    // adds nothing. A subject at (10, 10) sized 50x20 and a control at (100, 10) sized 40x20 give
    // (10, 10) sized 130x20.
    QRect clear = step.GetSubject();
    if (const QWidget* control = step.GetControlWnd(); control && control->isVisible())
        clear |= QRect(parent->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))), control->size());
    // An arrow of type ArrowNone still has a geometry although nothing of it is drawn, so it must
    // not reserve space.
    if (arrow && arrow->GetArrowType() != CTarvexArrow::ArrowNone) clear |= arrow->geometry();
    return clear;
}
}  // namespace

class CTarvexTourImpl {
public:
    // Both windows are built here without a parent and get one in Create. As they are widgets, a
    // QApplication must exist before a tour is constructed.
    CTarvexTourImpl() : text(new CTarvexTourText), arrow(new CTarvexArrowWnd) {}
    virtual ~CTarvexTourImpl() {
        // The text window may be inside one of its own handlers (a notification
        // that ends the tour): it goes away once control is back in the event loop.
        if (text) {
            // Hiding also hands the keyboard back if the text window holds it, because its
            // setVisible does so.
            text->hide();
            text->deleteLater();
        }
        delete arrow.data();
    }
    // Closing the text window deletes it (WA_DeleteOnClose), so this can become null at any time
    // during a tour.
    QPointer<CTarvexTourText> text;
    // After Create the arrow is a child of the parent widget and dies with it; the guard keeps the
    // destructor from deleting it twice.
    QPointer<CTarvexArrowWnd> arrow;
    QList<CTarvexTourStep> steps;
    int current = -1;
    // Where the user dragged the text window: kept here as well, since the window dies
    // with a dialog that it was shown over while the tour goes on.
    std::optional<QPoint> userPlace;
};

void CTarvexTour::Init() {
    m_impl = new (std::nothrow) CTarvexTourImpl;
}

// May return null: unlike arrows and steps, a tour has no default object to stand in.
const CTarvexTourImpl* CTarvexTour::GetTarvexTourImpl() const {
    return m_impl;
}

CTarvexTour::CTarvexTour() {
    Init();
}

CTarvexTour::~CTarvexTour() {
    RemoveAll();
    delete m_impl;
}

bool CTarvexTour::Create(QWidget* parent, QWidget* owner, unsigned id, const QString& title) {
    // The two windows are made only with the implementation. Once either has been destroyed,
    // Create fails for this tour.
    if (!m_impl || !parent || !m_impl->arrow || !m_impl->text) return false;
    if (!m_impl->arrow->CreateArrow(QPoint(0, 0), CTarvexArrow::ArrowNone, parent, IDC_TOUR_ARROW))
        return false;
    if (!m_impl->text->CreateBalloon(QPoint(0, 0), parent, owner, id, IDC_TOUR_TEXT, this, title,
                                     QString()))
        return false;
    // The record lives on the stack of SendNotify, which reads its result right after the signal,
    // so the connection has to be direct; a queued one would deliver a dead pointer.
    connect(
        m_impl->text.data(), &CTarvexTourText::notify, this,
        [this](TourNotify* record) {
            // Saved before the signal is passed on, so that handlers already see the new place and
            // nothing here touches the tour after a handler may have ended it.
            if (record->code == TOURN_MOVED && m_impl->text && m_impl->text->GetUserPlace())
                m_impl->userPlace = m_impl->text->GetUserPlace();
            // A handler answers through the record's result: -1 stops the text window from
            // changing step or from closing.
            emit tourNotify(record);
        },
        Qt::DirectConnection);
    m_impl->arrow->hide();
    m_impl->text->hide();
    return true;
}

bool CTarvexTour::Create(const QRect* rect, int alignTo, QWidget* parent, QWidget* owner,
                         unsigned id, const QString& title) {
    if (!Create(parent, owner, id, title)) return false;
    SetAlignWindow(alignTo, rect);
    return true;
}

bool CTarvexTour::Create(const QPoint& point, QWidget* parent, QWidget* owner, unsigned id,
                         const QString& title) {
    if (!Create(parent, owner, id, title)) return false;
    SetWindowCoord(point);
    return true;
}

bool CTarvexTour::ShowWindow(bool show) {
    if (!m_impl) return false;
    // An arrow without a parent is skipped, since making it visible would open it as a window of
    // its own.
    if (m_impl->arrow && m_impl->arrow->parentWidget()) m_impl->arrow->setVisible(show);
    // A request to show may be deferred: the text window stays hidden while a modal box of the
    // program is open.
    if (m_impl->text && m_impl->text->IsCreated()) m_impl->text->setVisible(show);
    return true;
}

int CTarvexTour::AddStep(const CTarvexTourStep& step) {
    if (!m_impl) return -1;
    m_impl->steps.append(step);
    return static_cast<int>(m_impl->steps.size()) - 1;
}

void CTarvexTour::RemoveAll() {
    if (!m_impl) return;
    // Steps and index are reset before the windows are hidden, so code that runs during the hiding
    // finds no current step.
    m_impl->steps.clear();
    m_impl->current = -1;
    ShowWindow(false);
}

bool CTarvexTour::SetStep(int i) {
    if (!m_impl) return false;
    // The index is stored unchecked; ShowCurrentStep turns one out of range into -1 and hides the
    // tour.
    m_impl->current = i;
    return ShowCurrentStep();
}

bool CTarvexTour::NextStep(int n) {
    // Stepping past the end closes the tour. With three steps and current at 2, NextStep(1) tries
    // 3, which hides the windows and leaves -1; another NextStep(1) then opens step 0.
    return m_impl ? SetStep(m_impl->current + n) : false;
}
bool CTarvexTour::PreviousStep(int n) {
    return m_impl ? SetStep(m_impl->current - n) : false;
}
int CTarvexTour::GetCurrentStep() const {
    return m_impl ? m_impl->current : -1;
}

// Needs a non-null implementation, which SetStep checks before calling.
bool CTarvexTour::ShowCurrentStep() {
    CTarvexTourImpl* d = m_impl;
    if (d->current < 0 || d->current >= d->steps.size()) {
        ShowWindow(false);
        d->current = -1;
        return false;
    }
    const CTarvexTourStep& step = d->steps[d->current];
    // Windows that were never made (or are gone) are left alone.
    CTarvexArrowWnd* arrow = (d->arrow && d->arrow->parentWidget()) ? d->arrow.data() : nullptr;
    CTarvexTourText* text = d->text;
    if (!arrow && (!text || !text->IsCreated())) return false;
    bool positioned = true;
    const QList<CTarvexArrow>& arrows = step.GetTourArrowArray();
    if (arrow) {
        if (step.GetDefaultArrow() < static_cast<unsigned>(arrows.size())) {
            const CTarvexArrow& a = arrows[static_cast<int>(step.GetDefaultArrow())];
            // The type goes first because SetPoint subtracts the tip of the current shape: with a
            // tip at (12, 0) and a point at (100, 50), the arrow window moves to (88, 50).
            if (arrow->SetArrowType(a.GetArrowType(), true))
                positioned = arrow->SetPoint(a.GetPoint());
        } else {
            arrow->SetArrowType(CTarvexArrow::ArrowNone, true);
        }
    }
    if (!text || !text->IsCreated()) {
        // The text window was closed by the user: only the arrow is left to show.
        if (positioned && arrow) arrow->show();
        return positioned;
    }
    // Everything that affects size and place is handed over before SetTourText, which measures the
    // captions, resizes the window and aligns it again. The area to keep clear comes before
    // SetAlign, which aligns at once.
    text->SetKeepClear(KeepClearOf(step, arrow, text->parentWidget()));
    text->SetButtonNames(step.GetBackButtonName(), step.GetNextButtonName());
    // If either length is non-zero, SetTourText adds a row for the buttons to the window's height.
    text->SetButtonLengths(step.GetBackButtonName().size(), step.GetNextButtonName().size());
    text->SetAlign(step.GetAlignTo(), step.GetBorder());
    // A coordinate wins over alignment: MoveToOffset sets the mode to -1, and Align then does
    // nothing until a step or caller names a mode again. A step with neither, reached in that
    // mode, is placed at the window's present coordinate.
    if (const QPoint* p = step.GetTourCoord())
        positioned = text->MoveToOffset(*p);
    else if (text->GetAlignMode() == -1)
        positioned = text->MoveToOffset(text->GetWindowCoord());
    if (!positioned) return false;
    text->SetTourText(step.GetTourText());
    // The keyboard goes to the step's field (a choice among buttons too), else stays where
    // it was. A push button the step asks for is pointed at, never given the keyboard here:
    // typing in a field must not press it. Only when this step was reached from the tour
    // window's buttons does the keyboard go back to the button's window (see SetStepButton).
    QWidget* control = step.GetControlWnd();
    // A hidden or disabled control cannot take the keyboard, so the step is treated as naming
    // none. KeepClearOf still keeps a visible but disabled one uncovered.
    if (control && !(control->isVisible() && control->isEnabled())) control = nullptr;
    auto* button = qobject_cast<QPushButton*>(control);
    text->SetStepButton(button);
    if (button) control = nullptr;
    QWidget* keyboard = control ? control : QApplication::focusWidget();
    // A widget inside the text window is never recorded as the place to return to, or the keyboard
    // would be sent back to the tour itself.
    text->SetFocusReturn(keyboard && keyboard->window() != text ? keyboard : nullptr);
    ShowWindow(true);
    if (control) CTarvexTourText::FocusAsTabbed(control);
    return true;
}

std::optional<QPoint> CTarvexTour::GetUserPlace() const {
    if (!m_impl) return std::nullopt;
    // The live window knows the latest place; the tour's copy answers once that window is gone or
    // has none.
    if (m_impl->text && m_impl->text->GetUserPlace()) return m_impl->text->GetUserPlace();
    return m_impl->userPlace;
}

void CTarvexTour::SetUserPlace(std::optional<QPoint> place) {
    if (!m_impl) return;
    // Both copies are written, because GetUserPlace asks the window first.
    m_impl->userPlace = place;
    if (m_impl->text) m_impl->text->SetUserPlace(place);
}

void CTarvexTour::SetAlignWindow(int alignTo, const QRect* rect) {
    // A null rectangle keeps the one set earlier and -1 keeps the mode. Mode 0 centres the window;
    // 1 to 4 are top left, top right, bottom left and bottom right.
    if (m_impl && m_impl->text) m_impl->text->SetAlign(alignTo, rect);
}

QPoint CTarvexTour::GetWindowCoord() const {
    return (m_impl && m_impl->text) ? m_impl->text->GetWindowCoord() : QPoint();
}

bool CTarvexTour::SetWindowCoord() {
    if (!m_impl || !m_impl->text) return false;
    // Applies the same offset again from where the parent is now, which brings the window along
    // after the parent has moved. It also turns alignment off.
    return SetWindowCoord(m_impl->text->GetWindowCoord());
}

bool CTarvexTour::SetWindowCoord(const QPoint& point) {
    if (!m_impl || !m_impl->text || !m_impl->text->IsCreated()) return false;
    // The point is an offset from the parent's top left corner on screen: with the parent at (200,
    // 100), (30, 40) puts the window at (230, 140).
    return m_impl->text->MoveToOffset(point);
}

void CTarvexTour::SetFont(const QFont& font) {
    // The font reaches the text window only once that window exists.
    if (m_impl && m_impl->text && m_impl->text->IsCreated()) m_impl->text->SetTextFont(font);
}

bool CTarvexTour::OnShowButtonPressed(int n) {
    if (!m_impl || m_impl->current < 0 || m_impl->current >= m_impl->steps.size() || !m_impl->arrow)
        return false;
    const QList<CTarvexArrow>& arrows = m_impl->steps[m_impl->current].GetTourArrowArray();
    // n is the number in the text's marker and counts from zero: "<B:1>" shows the step's second
    // arrow. A number without an arrow clears the one on show.
    if (n < 0 || n >= arrows.size()) {
        m_impl->arrow->SetArrowType(CTarvexArrow::ArrowNone, true);
        return false;
    }
    if (!m_impl->arrow->SetArrowType(arrows[n].GetArrowType(), true)) return false;
    return m_impl->arrow->SetPoint(arrows[n].GetPoint());
}

bool CTarvexTour::OnControlButtonPressed(int which) {
    // 0 is the back button and any other value goes forward. The result is always false and does
    // not tell whether a step was shown.
    if (which == 0)
        PreviousStep(1);
    else
        NextStep(1);
    return false;
}

CTarvexTourText* CTarvexTour::GetTextWindow() const {
    // Null before Create and after the user has closed the window, so callers must test it each
    // time. The tour keeps ownership.
    return (m_impl && m_impl->text && m_impl->text->IsCreated()) ? m_impl->text.data() : nullptr;
}

CTarvexArrowWnd* CTarvexTour::GetArrowWindow() const {
    return m_impl ? m_impl->arrow.data() : nullptr;
}
