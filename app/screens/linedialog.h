#pragma once
// The line dialog ("Tarvex!Ovra - Line Information") and the two operations that run it
// for the phone-line screen and the invoice wizard: CreatePhone adds a line to the
// document, EditPhone changes a line of any list of lines.

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "tarvexshared/masks.h"
#include "tarvexshared/resourcedib.h"

class CMainFrame;
class CTarvexDoc;
class CTarvexPhoneHandler;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvex {
class TourStepProxy;
}

class PhoneLineDialog : public QDialog {
    Q_OBJECT
public:
    // document: its plan lists fill the plan combo; frame: the tour's steps (may be null).
    PhoneLineDialog(CTarvexDoc* document, CMainFrame* frame, QWidget* parent = nullptr);
    ~PhoneLineDialog() override;

    // The values exchanged with the controls: set before the dialog runs, read after.
    QString m_strName;
    QString m_strNumber;
    int m_nLineType = 0;  // 0 Home, 1 Business
    QString m_strPlan;
    bool m_bNotListed = false;
    // Asked at OK with the name typed (trimmed): the box's text when the name cannot be
    // taken, else empty. Null: any name the name rule takes.
    std::function<QString(const QString&)> m_nameRefusal;

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* NumberEdit() const { return m_number; }
    QLabel* LocationLabel() const { return m_location; }
    QRadioButton* HomeRadio() const { return m_home; }
    QRadioButton* BusinessRadio() const { return m_business; }
    QComboBox* PlanCombo() const { return m_plan; }
    QCheckBox* NotListedCheck() const { return m_notListed; }
    QPushButton* OkButton() const { return m_ok; }

    // Sets up the controls from the values (done when the dialog is shown).
    void Initialize();
    // OK: checks name, number and plan; accepts or tells what is missing.
    void OnOK();
    int OnTourStep(int step);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Esc and the window's close button: what was typed goes only when the user says so.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillPlanList();
    void OnLineType();
    // A blank name gets back the name given at open: false then.
    bool KeepName();

    CTarvexDoc* m_document;
    QPointer<CMainFrame> m_frame;
    QLineEdit* m_name;
    QLineEdit* m_number;
    QLabel* m_location;
    QRadioButton* m_home;
    QRadioButton* m_business;
    QComboBox* m_plan;
    QCheckBox* m_notListed;
    QPushButton* m_ok;
    QWidget* m_pictureFrame;  // 1074: the picture's place
    QWidget* m_iconPlace;     // 1072: the line type's icon is centred here
    tarvex::MaskedEdit* m_numberMask;
    tarvex::ResourceDib m_picture;
    QList<QPixmap> m_images;
    tarvex::TourStepProxy* m_tour;
    QString m_openedName;
    QStringList m_openedEntries;
    bool m_initialized = false;
};

// Adds a line to the document through the dialog: 1 when added (name and type then hold
// the stored values), else 0. At most 5 lines; a name in use gets a counter.
int CreatePhone(CTarvexDoc* document, CMainFrame* frame, QString& name, char& type);
// Changes line `name` of `phones` through the dialog: 1 when changed (name and type then
// hold the stored values), else 0. A new name in use gets a counter; `alsoUnique`, when
// given, is a second list of lines whose names the new name avoids as well.
// `refuseName`, when given, is asked at OK with the new name the line would take (its
// counter included): a text refuses it, in a box, and the dialog stays open.
int EditPhone(CTarvexPhoneHandler& phones, CTarvexDoc* document, CMainFrame* frame, QString& name,
              char& type, const CTarvexPhoneHandler* alsoUnique = nullptr,
              const std::function<QString(const QString&)>& refuseName = {});
// Saves the document's phone lines; a failure is reported in a box. True when saved.
bool SavePhoneLines(CTarvexDoc* document, QWidget* owner);
