#pragma once
// What the tests of the phone-line, invoice and call-entry screens share: frame jobs
// that record what the screens ask of them, call sources of the tests' choosing, and
// handlers that fill the line dialog the way a user does.

#include <grendal/listctrl.h>
#include <orbly/document.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

#include "framejobs.h"
#include "mainframe.h"
#include "screens/linedialog.h"
#include "tarvexapp.h"
#include "tarvexcore/importcalls.h"
#include "tarvexfakes/scriptedboxes.h"
#include "tarvextestsupport/appfixture.h"

namespace entrytest {

// Jobs that start nothing: each build is recorded and ends at once (its pending command
// is posted, as the real build does when it ends); each check answers `checkAnswer`.
class RecordingJobs : public CFrameJobs {
public:
    struct Build {
        QWidget* requester;
        QWidget* resultWindow;
        CTarvexInvoice* invoice;
        QString invoiceName;
        unsigned command;
        bool showError;
        bool keep;
    };
    struct Check {
        QString minutes;
        char customer;
        QString plan, time;
        bool pm;
        QString date, from, to;
        bool longDistance;
    };
    explicit RecordingJobs(CMainFrame& frame) : m_frame(frame) {}
    bool StartInvoiceBuild(QWidget* requester, QWidget* resultWindow, CTarvexInvoice* invoice,
                           unsigned pendingCommand, bool showError, bool keep) override {
        builds.append({requester, resultWindow, invoice, invoice ? invoice->GetName() : QString(),
                       pendingCommand, showError, keep});
        if (pendingCommand) m_frame.PostCommand(pendingCommand);
        return invoice != nullptr;
    }
    bool StartRatingJob(QObject*, RatingResultHandler, const CTarvexCallDetailHandler&,
                        const QString&, const QString&, const CTarvexCallDetailHandler*) override {
        return false;
    }
    int CheckCall(const QString& minutes, char customer, const QString& plan, const QString& time,
                  bool pm, const QString& date, const QString& from, const QString& to,
                  bool longDistance, QString* errorText) override {
        checks.append({minutes, customer, plan, time, pm, date, from, to, longDistance});
        if (checkAnswer != 0 && errorText) *errorText = checkError;
        return checkAnswer;
    }
    // Recorded, and left to the caller, which saves at once.
    bool StartSave(int index, bool) override {
        workerSaves.append(index);
        return false;
    }
    bool IsBusy() const override { return false; }
    void WaitUntilIdle() override {}

    QList<Build> builds;
    QList<int> workerSaves;  // the saves asked of the job worker
    QList<Check> checks;
    int checkAnswer = 0;
    QString checkError = QStringLiteral("Sorry, the rate tables cannot rate this call.");

private:
    CMainFrame& m_frame;
};

inline RecordingJobs* InstallJobs(CMainFrame& frame) {
    auto jobs = std::make_unique<RecordingJobs>(frame);
    RecordingJobs* raw = jobs.get();
    frame.SetJobs(std::move(jobs));
    return raw;
}

// Call sources of the test's choosing, installed while it lives.
class TestSources : public tarvex::CallSources {
public:
    TestSources() { Install(this); }
    ~TestSources() override { Install(nullptr); }
    int GetImportFromTypeList(QStringList& out) override {
        out = names;
        return static_cast<int>(names.size());
    }
    int HasSingleFile(const QString&) override { return 1; }
    int ReadCalls(CTarvexCallDetailHandler& calls, const QString& source, const QString& path,
                  const std::atomic<bool>*, int* unreadableOut, const CallProgress&) override {
        asked.append(source + "|" + path);
        if (result < 0) return result;
        calls.Append(recorded);
        if (unreadableOut) *unreadableOut = unreadable;
        return recorded.GetSize();
    }
    QStringList names = {CTarvexImport::CalderinSourceName()};
    CTarvexCallDetailHandler recorded;
    int unreadable = 0;  // records the file holds that could not be read
    int result = 0;
    QStringList asked;
};

// Fills the line dialog and presses OK: the dialog's result (1 accepted, 0 when it
// refused and is still open).
inline int FillLine(QDialog& d, const QString& name, const QString& digits, bool business,
                    const QString& plan) {
    auto& dialog = static_cast<PhoneLineDialog&>(d);
    if (!name.isNull()) dialog.NameEdit()->setText(name);
    if (!digits.isNull()) {
        dialog.NumberEdit()->selectAll();
        QTest::keyClick(dialog.NumberEdit(), Qt::Key_Delete);
        QTest::keyClicks(dialog.NumberEdit(), digits);
    }
    if (business) dialog.BusinessRadio()->click();
    if (plan.isEmpty()) {
        if (!dialog.NotListedCheck()->isChecked()) dialog.NotListedCheck()->click();
    } else {
        dialog.PlanCombo()->setCurrentIndex(dialog.PlanCombo()->findText(plan));
    }
    dialog.OkButton()->click();
    return dialog.result();
}

inline tarvex::ScriptedBoxes::DialogHandler Line(const QString& name, const QString& digits,
                                                 bool business = false,
                                                 const QString& plan = "AT&T Basic") {
    return [=](QDialog& d) { return FillLine(d, name, digits, business, plan); };
}

// Edits a manager list's label from `from` to `to` and presses Enter.
template <class List>
void RenameInList(List* list, const QString& from, const QString& to) {
    const auto found = list->findItems(from, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
    list->EditLabel(found.first());
    QTRY_VERIFY(list->IsEditing());
    auto* editor = list->template findChild<QLineEdit*>();
    editor->setText(to);
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {  // the closed editor goes too
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A document with the lines Home and Office and the invoice "March" (as of 15 March
// 1998) of a fill style, handed to the next entry screen.
inline CTarvexInvoice& SetupMarch(
    CTarvexDoc& doc, int style, double ld = 20.0, double intl = 5.0,
    const CTarvexCallDetailHandler& calls = CTarvexCallDetailHandler()) {
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    lines.Add(CTarvexPhone("Office", "3125551234", 'B', "Sprint Basic"));
    for (int i = 0; i < lines.GetSize(); ++i) doc.GetPhoneHandler().Add(lines[i]);
    CTarvexInvoice march;
    march.SetName("March");
    march.SetDateAsOf(3, 15, 1998);
    march.SetLdTotalCharges(ld);
    march.SetIntlTotalCharges(intl);
    march.SetPhoneHandler(lines);
    march.SetInvoiceType(style);
    march.SetCallDetailHandler(calls, style);
    CTarvexInvoiceHandler& invoices = doc.GetInvoiceHandler();
    CTarvexInvoice& invoice = invoices.ElementAt(invoices.Add(march));
    doc.SetCurrentInvoice(&invoice);
    return invoice;
}

// The whole program started as a user starts it, over the data folder of the test's
// AppFixture; handleSignals: a termination signal raised ends it as a logout does.
class StartedProgram {
public:
    explicit StartedProgram(bool handleSignals) {
        CTarvexApp::Options options;
        options.instanceFolder = m_runtime.path();
        options.handleSignals = handleSignals;
        m_app = std::make_unique<CTarvexApp>(options);
    }
    bool Start() {
        if (!m_app->InitInstance({"--no-splash"})) return false;
        tarvex::AppFixture::ProcessEvents();
        return true;
    }
    CTarvexApp& App() { return *m_app; }
    CMainFrame& Frame() { return *m_app->GetMainFrame(); }
    // Raises a termination signal and waits until the program has ended, its last save
    // made: false when it did not end.
    bool EndBySignal() {
        ::raise(SIGTERM);
        if (!QTest::qWaitFor([this] { return !Frame().isVisible(); }, 20000)) return false;
        tarvex::AppFixture::ProcessEvents();
        m_app->ExitInstance();
        return true;
    }

private:
    QTemporaryDir m_runtime;
    std::unique_ptr<CTarvexApp> m_app;
};

inline tarvex::ScriptedBoxes::DialogHandler Cancel() {
    return [](QDialog&) { return int(QDialog::Rejected); };
}

}  // namespace entrytest
