#pragma once
// "What If I Called...?": the user describes one hypothetical call (own number, called
// number or country, line class, plan, duration, date, time) and the screen asks the
// rating service what it costs under his plan, which dial-around carrier makes it
// cheapest now and which plan to change to. Up to three result lines show the answer;
// "&How?" and "Ho&w?" tell how to dial through the carrier and how to change plans.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

#include "baseform.h"
#include "screens/whatiffields.h"

class CWhatIfResult;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tarvex {
class MaskedEdit;
}

class CTarvexWhatIf : public CTarvexBaseForm {
    Q_OBJECT
public:
    CTarvexWhatIf();
    ~CTarvexWhatIf() override;  // writes the "WhatIf" settings

    // Control ids of the screen's template.
    enum : unsigned {
        IDC_LONG_DISTANCE = 1001,
        IDC_INTERNATIONAL = 1002,
        IDC_FROM = 1003,
        IDC_TO = 1004,
        IDC_DURATION = 1005,
        IDC_DATE = 1006,
        IDC_TIME = 1007,
        IDC_RESIDENTIAL = 1008,
        IDC_BUSINESS = 1009,
        IDC_HOW_TO_CALL = 1010,
        IDC_COUNTRY = 1011,
        IDC_PLAN = 1012,
        IDC_AM_PM = 1013,
        IDC_SPIN = 1014,
        IDC_HOW_TO_CHANGE = 1017,
        IDC_CALCULATE = 1020,
        IDC_FROM_PLACE = 1021,
        IDC_TO_PLACE = 1022,
        IDC_RESULTS = 1023,
        IDC_PLAN_NOT_LISTED = 1225,
    };

    // The answer as the screen shows it: plan names and "$" costs of the three lines
    // (empty when a line does not show; bestCost may say "The plan you have is the
    // BEST!"), and the how-to texts of the last answer.
    struct Results {
        QString userPlan, userCost;
        bool userNoRate = false;  // userPlan has no rate for the call: no cost to show
        QString dialAroundPlan, dialAroundCost;
        QString bestPlan, bestCost;
        QString howToCall, howToChange;
    };
    const Results& GetResults() const { return m_results; }

    // One result line as painted: where, in which colour, and the texts drawn.
    struct PaintedLine {
        int line = 0;  // 0 user, 1 dial-around, 2 best plan
        QColor colour;
        QString label1, plan, label2, cost;
        QRect planRect, costRect;
    };
    QList<PaintedLine> LayoutResultLines() const;
    // The tooltip tools of the result lines: 1-3 the full plan name over a shortened one,
    // 4 and 5 the saving over the dial-around and best-plan costs. An empty text or area
    // shows nothing.
    QString ResultToolText(int tool) const;
    QRect ResultToolRect(int tool) const;

    // The control of an id (for tests and the tour): edits, buttons, combos, labels.
    QWidget* Control(unsigned id) const;
    QRect ResultPanelRect() const;
    // Whether the single-call note is still to come after a successful answer.
    bool IsNotePending() const { return m_bShowNote; }

    // ---- handlers
    void OnCallKindChanged();
    void OnCustomerChanged();
    void OnPlanNotListed();
    void OnSpinDuration(int steps);  // +1: the up arrow
    void MaskDate();
    void FillDate();
    void FillTime();
    void FillDuration();
    void OnCalculateCallCost();
    void ShowWhatIfResult(const CWhatIfResult& result);
    void OnHowToCall();
    void OnHowToChange();
    void ClearResults();
    void UpdateCalculateButton();

    void OnActivateView(bool activate) override;
    void AddToolTips() override;
    void OnDraw(QPainter& painter) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // Names the field that is wrong in a box; false for FieldFault::None.
    bool RefuseField(tarvex::whatif::FieldFault fault);
    void FillCountries();
    void FillPlans(const QString& select);
    QString PlanSent() const;
    bool PlaceKnown(const QLabel* label) const;
    void UpdateResultButtons();
    void ReadSettings();
    void WriteSettings() override;

    // controls
    QLineEdit* m_from = nullptr;
    QRadioButton* m_longDistance = nullptr;
    QRadioButton* m_international = nullptr;
    QLineEdit* m_to = nullptr;
    QComboBox* m_country = nullptr;
    QRadioButton* m_residential = nullptr;
    QRadioButton* m_business = nullptr;
    QComboBox* m_plan = nullptr;
    QCheckBox* m_planNotListed = nullptr;
    QLineEdit* m_duration = nullptr;
    QToolButton* m_spinUp = nullptr;
    QToolButton* m_spinDown = nullptr;
    QWidget* m_spin = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_time = nullptr;
    QComboBox* m_amPm = nullptr;
    QPushButton* m_calculate = nullptr;
    QLabel* m_fromPlace = nullptr;
    QLabel* m_toPlace = nullptr;
    QWidget* m_resultPanel = nullptr;
    QPushButton* m_howToCall = nullptr;
    QPushButton* m_howToChange = nullptr;
    QPushButton* m_mainMenu = nullptr;
    QWidget* m_framed = nullptr;  // 1211

    tarvex::MaskedEdit* m_fromMask = nullptr;
    tarvex::MaskedEdit* m_toMask = nullptr;
    tarvex::MaskedEdit* m_durationMask = nullptr;
    tarvex::MaskedEdit* m_timeMask = nullptr;
    QString m_strDate;  // the date mask's stored text
    int m_dateKey = 0;  // the last key pressed in the date edit

    // settings and exchanged texts
    QString m_strPlan;
    QString m_strCountry;

    Results m_results;
    bool m_bShowNote = true;
};
