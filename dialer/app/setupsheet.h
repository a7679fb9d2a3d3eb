// The setup sheet: four pages (personal phone details, calling habits, best
// rate, modem) as tabs, or as a wizard with Back, Next and Finish on a first
// run. A page checks its fields when it is left; one that refuses keeps its
// place and the focus. The values go back to the window only when the sheet
// is accepted.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "app/dialersettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace tarvex {
class MaskedEdit;
}

namespace calderin {

class CSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit CSetupPage(const QString& caption, QWidget* parent = nullptr);
    QString Caption() const { return m_caption; }
    // Checks the fields when the page is to be left: false keeps it.
    virtual bool OnKillActive() = 0;
    // Back, Next, Finish of the wizard: the buttons this page asks for.
    virtual int WizardButtons() const = 0;
    enum { Back = 1, Next = 2, Finish = 4 };

protected:
    bool Refuse(const QString& text, QWidget* focus);

private:
    QString m_caption;
};

class CPersonalDetailsPage : public CSetupPage {
    Q_OBJECT
public:
    CPersonalDetailsPage(const DialerSettings& s, const QStringList& residential,
                         const QStringList& business, QWidget* parent = nullptr);
    bool OnKillActive() override;
    int WizardButtons() const override { return Next; }
    void Store(DialerSettings& s) const;

    QLineEdit* PhoneEdit() const { return m_phone; }
    QLabel* PlaceLabel() const { return m_place; }
    QRadioButton* HomeButton() const { return m_home; }
    QRadioButton* BusinessButton() const { return m_business; }
    QComboBox* PlanList() const { return m_plans; }
    QCheckBox* NotListedBox() const { return m_notListed; }

private:
    void Fill(bool home);

    QString m_number;
    QString m_plan;
    QStringList m_residentialPlans, m_businessPlans;
    int m_homeFlag = 1;
    int m_notListedFlag = 0;
    QLineEdit* m_phone;
    QLabel* m_place;
    QRadioButton* m_home;
    QRadioButton* m_business;
    QComboBox* m_plans;
    QCheckBox* m_notListed;
    tarvex::MaskedEdit* m_mask;
};

class CCallingHabitsPage : public CSetupPage {
    Q_OBJECT
public:
    CCallingHabitsPage(const DialerSettings& s, QWidget* parent = nullptr);
    bool OnKillActive() override;
    int WizardButtons() const override { return Back | Next; }
    void Store(DialerSettings& s) const;
    QLineEdit* LongDistanceEdit() const { return m_ld; }
    QLineEdit* InternationalEdit() const { return m_intl; }

private:
    int m_ldMinutes, m_intlMinutes;
    QLineEdit* m_ld;
    QLineEdit* m_intl;
};

class CBestRatePage : public CSetupPage {
    Q_OBJECT
public:
    CBestRatePage(const DialerSettings& s, QWidget* parent = nullptr);
    bool OnKillActive() override;
    int WizardButtons() const override { return Back | Next; }
    void Store(DialerSettings& s) const;
    QRadioButton* OnButton() const { return m_on; }
    QRadioButton* OffButton() const { return m_off; }
    QRadioButton* RealTimeButton() const { return m_realTime; }
    QRadioButton* CustomButton() const { return m_custom; }
    QLineEdit* SavingEdit() const { return m_saving; }
    QLineEdit* IntervalEdit() const { return m_interval; }

private:
    void EnableSaving(bool on);
    int m_bestRate, m_minSaving, m_realTimeFlag, m_customTime;
    QRadioButton *m_on, *m_off, *m_realTime, *m_custom;
    QLineEdit* m_saving;
    QLineEdit* m_interval;
    QList<QWidget*> m_savingParts;
};

class CModemPage : public CSetupPage {
    Q_OBJECT
public:
    CModemPage(const DialerSettings& s, const QStringList& lines, QWidget* parent = nullptr);
    bool OnKillActive() override;
    int WizardButtons() const override { return Back | Finish; }
    void Store(DialerSettings& s) const;
    QComboBox* LineList() const { return m_lines; }
    QLabel* StatusText() const { return m_status; }
    QLineEdit* PrefixEdit() const { return m_prefix; }

private:
    // A change of the prefix field that adds what no line dials is taken back, with a box
    // that names it.
    void OnPrefixEdited(const QString& text);
    QStringList m_names;
    QString m_prefixValue;
    QString m_prefixAccepted;  // the field's text before the change being looked at
    int m_selected = -1;
    QComboBox* m_lines;
    QLabel* m_status;
    QLineEdit* m_prefix;
};

class CSetupSheet : public QDialog {
    Q_OBJECT
public:
    explicit CSetupSheet(QWidget* parent = nullptr);
    // Copies the values in (CustomTime 0 becomes 5); a sheet for a user
    // without an own number runs as a wizard.
    void SetValues(const DialerSettings& s, const QStringList& residential,
                   const QStringList& business, const QStringList& lines);
    // The values as the pages hold them (after OK or Finish).
    DialerSettings Values() const;
    bool IsWizard() const { return m_wizard; }
    int CurrentPage() const;
    CSetupPage* Page(int index) const { return m_pages.value(index); }
    // Moves to another page (a tab, Next or Back); false when the page refused.
    bool GoTo(int index);
    // OK or Finish: false when the current page refused.
    bool Finish();
    QPushButton* BackButton() const { return m_backButton; }
    QPushButton* NextButton() const { return m_nextButton; }
    QPushButton* FinishButton() const { return m_finishButton; }

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the window's close button: what was entered goes only when the user says so.
    void reject() override;

private:
    // Shows the page; in the wizard the keyboard goes to its first field unless
    // focusFirst is false.
    void ShowPage(int index, bool focusFirst = true);

    DialerSettings m_in;
    bool m_wizard = false;
    QList<CSetupPage*> m_pages;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_finishButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QStringList m_shownValues;  // what the pages showed when the sheet opened
    bool m_shown = false;
};

}  // namespace calderin
