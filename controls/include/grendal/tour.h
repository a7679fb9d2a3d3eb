#pragma once
// The guided tour: steps with a text, arrows pointing at places on the screen,
// a control to focus (a field or a choice; a push button is only pointed at: the keyboard
// stays where it was) and two navigation buttons. The tour owns a text window
// (a small tool window) and an arrow window (a shaped child of the parent).

#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>

#include "grendal/export.h"

class QWidget;
class CTarvexArrowImpl;
class CTarvexTourStepImpl;
class CTarvexTourImpl;
class CTarvexTourText;
class CTarvexArrowWnd;

// Command ids of the text window's buttons and control ids of the two windows.
constexpr unsigned ID_TOUR_BACK = 60000;
constexpr unsigned ID_TOUR_CONTINUE = 60001;
constexpr unsigned ID_TOUR_SHOWME_BASE = 10000;  // Show Me n has id 10000 + n; 10000-10999 count
constexpr unsigned IDC_TOUR_ARROW = 50001;
constexpr unsigned IDC_TOUR_TEXT = 50002;

// Notification codes of the text window.
enum TourNotifyCode : int {
    TOURN_OTHER = 0,
    TOURN_CLOSE = 1000,
    TOURN_MOVED = 1001,
    TOURN_BUTTON = 1002,
    TOURN_SHOWME = 1003,
};

// The record of one notification, handed synchronously to the connected slots.
// A slot sets result to -1 to veto the text window's and the tour's own reaction
// where the code allows it.
struct TourNotify {
    QWidget* hwndFrom = nullptr;  // the text window
    unsigned idFrom = 0;          // the notification id
    int code = TOURN_OTHER;
    int data[2] = {0, 0};  // MOVED: x, y; BUTTON: 0 back / 1 continue; SHOWME: n; OTHER: command id
    QWidget* target = nullptr;  // the owner when it is alive, else the text window's parent
    int result = 0;
};
Q_DECLARE_METATYPE(TourNotify*)

class GRENDAL_API CTarvexArrow {
public:
    enum ArrowDirection : int {
        ArrowDown = 0,
        ArrowDownLeft = 1,
        ArrowLeft = 2,
        ArrowUpLeft = 3,
        ArrowUp = 4,
        ArrowUpRight = 5,
        ArrowRight = 6,
        ArrowDownRight = 7,
        ArrowNone = 999,
    };

    CTarvexArrow();
    CTarvexArrow(ArrowDirection direction, const QPoint& point);
    CTarvexArrow(const CTarvexArrow& other);
    CTarvexArrow& operator=(const CTarvexArrow& other);
    virtual ~CTarvexArrow();

    ArrowDirection GetArrowType() const;
    QPoint GetPoint() const;
    void SetArrowType(ArrowDirection direction);
    void SetPoint(const QPoint& point);

    static CTarvexArrow* CreateObject() { return new CTarvexArrow; }
    static const char* GetRuntimeClass() { return "CTarvexArrow"; }

private:
    void Init();
    const CTarvexArrowImpl* GetTarvexArrowImpl() const;
    CTarvexArrowImpl* m_impl = nullptr;
};

class GRENDAL_API CTarvexTourStep {
public:
    CTarvexTourStep();
    CTarvexTourStep(const CTarvexTourStep& other);
    CTarvexTourStep& operator=(const CTarvexTourStep& other);
    // One arrow, the text window at an explicit offset from the parent (may be null).
    CTarvexTourStep(const QString& text, const CTarvexArrow& arrow, QWidget* control,
                    const QPoint* point, const QString& backName, const QString& nextName);
    CTarvexTourStep(const QString& text, const QList<CTarvexArrow>& arrows, QWidget* control,
                    const QPoint* point, const QString& backName, const QString& nextName,
                    int defaultArrow);
    // The text window aligned (mode 0-4) against a rectangle in screen coordinates (null: keep the
    // last).
    CTarvexTourStep(const QString& text, const CTarvexArrow& arrow, QWidget* control, int alignTo,
                    const QRect* border, const QString& backName, const QString& nextName);
    CTarvexTourStep(const QString& text, const QList<CTarvexArrow>& arrows, QWidget* control,
                    int alignTo, const QRect* border, const QString& backName,
                    const QString& nextName, int defaultArrow);
    virtual ~CTarvexTourStep();

    const QString& GetTourText() const;
    const QList<CTarvexArrow>& GetTourArrowArray() const;
    unsigned GetDefaultArrow() const;
    const QPoint* GetTourCoord() const;
    const QRect* GetBorder() const;
    int GetAlignTo() const;
    const QString& GetBackButtonName() const;
    const QString& GetNextButtonName() const;
    QWidget* GetControlWnd() const;
    // What the step names when that is more than its control (a picture, a painted
    // line, a control that does not take the focus), in the tour parent's coordinates.
    // The text window stays clear of it, of the control and of the arrow.
    void SetSubject(const QRect& rect);
    QRect GetSubject() const;

private:
    void Init();
    const CTarvexTourStepImpl* GetTarvexTourStepImpl() const;
    CTarvexTourStepImpl* m_impl = nullptr;
};

class GRENDAL_API CTarvexTour : public QObject {
    Q_OBJECT
public:
    CTarvexTour();
    ~CTarvexTour() override;

    // Makes the arrow window (a child of parent) and the text window, both hidden.
    // Notifications go to the owner when it is alive, else to the parent; the
    // notification id is id, or IDC_TOUR_TEXT when id is 0.
    bool Create(QWidget* parent, QWidget* owner, unsigned id, const QString& title);
    bool Create(const QRect* rect, int alignTo, QWidget* parent, QWidget* owner, unsigned id,
                const QString& title);
    bool Create(const QPoint& point, QWidget* parent, QWidget* owner, unsigned id,
                const QString& title);

    bool ShowWindow(bool show);
    int AddStep(const CTarvexTourStep& step);
    void RemoveAll();
    bool SetStep(int i);
    bool NextStep(int n);
    bool PreviousStep(int n);
    int GetCurrentStep() const;
    void SetAlignWindow(int alignTo, const QRect* rect);
    QPoint GetWindowCoord() const;
    bool SetWindowCoord();
    bool SetWindowCoord(const QPoint& point);
    void SetFont(const QFont& font);
    // Where the user dragged the text window (screen coordinates), kept from one tour
    // window to the next of the same tour; none until the user moves it.
    std::optional<QPoint> GetUserPlace() const;
    void SetUserPlace(std::optional<QPoint> place);
    virtual bool OnShowButtonPressed(int n);
    virtual bool OnControlButtonPressed(int which);

    // The two windows; null before Create and after they were destroyed.
    CTarvexTourText* GetTextWindow() const;
    CTarvexArrowWnd* GetArrowWindow() const;

signals:
    // Every notification of the text window, relayed synchronously.
    void tourNotify(TourNotify* record);

private:
    void Init();
    const CTarvexTourImpl* GetTarvexTourImpl() const;
    bool ShowCurrentStep();
    CTarvexTourImpl* m_impl = nullptr;
};
