// The "Phone Lines" screen and the line dialog offscreen: the five-line limit, default
// names, the dialog's sentences, renames and deletes in place, a line's new values
// carried into the invoices (Yes and No), and names kept apart in every invoice (on each
// road, and in files read at start).
#include <grendal/layout.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QtTest>

#include "entryfixture.h"
#include "savefailures.h"
#include "screens/managerlist.h"
#include "screens/phonemgr.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"
#include "wholetext.h"

using namespace tarvex;
using namespace entrytest;

namespace {

QStringList Labels(QListWidget* list) {
    QStringList labels;
    for (int i = 0; i < list->count(); ++i) labels.append(list->item(i)->text());
    labels.sort();
    return labels;
}

QListWidgetItem* Item(QListWidget* list, const QString& label) {
    const auto found = list->findItems(label, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

CTarvexCallDetail HomeCall(const QString& line, unsigned seconds) {
    CTarvexCallDetail c;
    c.SetCallName(line);
    c.SetTnFrom("2012001234");
    c.SetTnTo("2125551234");
    c.SetUserPlan("AT&T Basic");
    c.SetTime(CallLocalTime(QDate(1998, 3, 2), QTime(9, 0, 30)));
    c.SetDurationSec(seconds);
    return c;
}

}  // namespace

class PhoneLinesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }
    void createsLinesUpToTheLimit();
    void lineDialogTellsWhatIsMissing();
    void lineDialogRefusesBrokenLines_data();
    void lineDialogRefusesBrokenLines();
    void renamesAndDeletesInPlace();
    void lineEditsReachTheInvoices();
    void renameRefusedWhereAnInvoiceHoldsTheName();
    void namesReadFromFilesAreMended();
    void failedSaveIsReported();
    void snapshots();
    void longPlanNameIsCutWithATooltip();
    void cellsAfterEachChangeAreThoseOfAFill();
};

void PhoneLinesTest::createsLinesUpToTheLimit() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    QVERIFY(screen);
    QCOMPARE(Labels(screen->List()), QStringList({"Add New Phone Line"}));
    QVERIFY(!screen->Button(1213)->isEnabled());
    QVERIFY(!screen->Button(1214)->isEnabled());

    // Three lines with the default name, one named as an existing one.
    for (int i = 0; i < 3; ++i) {
        app.boxes.ExpectDialog("Line Information", Line(QString(), "2012001234"));
        screen->OnCreateNew();
    }
    app.boxes.ExpectDialog("Line Information", Line("My Phone", "3125551234", true));
    screen->OnCreateNew();
    QCOMPARE(Labels(screen->List()), QStringList({"Add New Phone Line", "My Phone", "My Phone (2)",
                                                  "My Phone (3)", "My Phone (4)"}));
    const CTarvexPhoneHandler& phones = app.Document().GetPhoneHandler();
    QCOMPARE(phones.GetSize(), 4);
    QCOMPARE(phones[3].GetNumber(), QString("3125551234"));
    QCOMPARE(phones[3].GetType(), 'B');
    QCOMPARE(phones[0].GetPlanName(), QString("AT&T Basic"));
    // Each change is on disk at once.
    CTarvexPhoneHandler stored;
    QCOMPARE(stored.Load(), 4);

    // A cancelled dialog adds nothing; the fifth line is the last.
    app.boxes.ExpectDialog("Line Information", Cancel());
    screen->OnCreateNew();
    QCOMPARE(phones.GetSize(), 4);
    app.boxes.ExpectDialog("Line Information", Line("Office", "2125551234", false, ""));
    screen->OnCreateNew();
    QCOMPARE(phones[4].GetPlanName(), QString(" Don't know"));
    app.boxes.Expect("Sorry, this version of Tarvex!Ovra only supports 5 phone lines.", IDOK);
    screen->OnCreateNew();  // no dialog
    QCOMPARE(app.boxes.History().last().title, QString("Phone limit"));
    QCOMPARE(phones.GetSize(), 5);

    // Selection: the buttons and Enter's default command.
    screen->List()->setCurrentItem(Item(screen->List(), "Office"));
    QVERIFY(screen->Button(1213)->isEnabled());
    QCOMPARE(screen->GetDefaultCommand(), 1064u);
    screen->List()->setCurrentItem(Item(screen->List(), "Add New Phone Line"));
    QVERIFY(!screen->Button(1214)->isEnabled());
    QCOMPARE(screen->GetDefaultCommand(), 1063u);
    QVERIFY(!frame.GetMenuAction(1214)->isEnabled());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void PhoneLinesTest::lineDialogTellsWhatIsMissing() {
    AppFixture app;
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    const QString carrier = "choose your Carrier and Plan or check 'My plan is not listed.'";
    app.boxes.ExpectDialog("Line Information", [&](QDialog& d) -> int {
        int result = QDialog::Rejected;
        [&] {
            auto& dialog = static_cast<PhoneLineDialog&>(d);
            QCOMPARE(dialog.windowTitle(), QString("Tarvex!Ovra - Line Information"));
            QCOMPARE(dialog.NameEdit()->text(), QString("My Phone"));
            QCOMPARE(dialog.PlanCombo()->currentText(),
                     QString(" ( Choose your Carrier and Plan here )"));
            QCOMPARE(dialog.PlanCombo()->itemText(2), QString("MCI Basic"));  // residential
            dialog.BusinessRadio()->click();
            QCOMPARE(dialog.PlanCombo()->itemText(2), QString("Sprint Basic"));  // business
            dialog.HomeRadio()->click();
            dialog.NotListedCheck()->click();
            QVERIFY(!dialog.PlanCombo()->isEnabled());
            dialog.NotListedCheck()->click();
            // An unknown place and no plan: one box naming both.
            app.boxes.Expect("You must enter a valid Phone Number and " + carrier, IDOK);
            FillLine(d, QString(), "7185551234", false, " ( Choose your Carrier and Plan here )");
            // No number with a plan: only the number.
            app.boxes.Expect("You must enter your Phone Number", IDOK);
            FillLine(d, QString(), "", false, "AT&T Basic");
            QCOMPARE(app.boxes.History().last().text, QString("You must enter your Phone Number"));
            QCOMPARE(app.boxes.History().last().title, dialog.windowTitle());
            // A name emptied gets back the name given at open.
            dialog.NameEdit()->setFocus();
            dialog.NameEdit()->clear();
            dialog.PlanCombo()->setFocus();
            QCOMPARE(dialog.NameEdit()->text(), QString("My Phone"));
            result = FillLine(d, QString(), "4155551234", false, "MCI Basic");
            QCOMPARE(dialog.LocationLabel()->text(), QString("San Francisco,CA"));
        }();
        return result;
    });
    screen->OnCreateNew();
    QCOMPARE(app.Document().GetPhoneHandler()[0].GetPlanName(), QString("MCI Basic"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void PhoneLinesTest::lineDialogRefusesBrokenLines_data() {
    QTest::addColumn<bool>("edit");  // Phone Details of "Home", else Create New
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("digits");   // typed over the number (null: left as it is)
    QTest::addColumn<QString>("refusal");  // empty: stored
    const QString noName = "You must enter a name for this phone line";
    const QString shortNumber = "You must enter a valid Phone Number";
    auto row = [](const char* tag, bool edit, const QString& name, const QString& digits,
                  const QString& refusal) {
        QTest::newRow(tag) << edit << name << digits << refusal;
    };
    row("create, name emptied", false, "", "3127441234", noName);
    row("create, name of blanks", false, "   ", "3127441234", noName);
    row("edit, name emptied", true, "", QString(), noName);
    row("create, six digits", false, "Shop", "312744", shortNumber);
    row("create, nine digits", false, "Shop", "312744123", shortNumber);
    row("edit, six digits", true, "Home", "312744", shortNumber);
    // Pasted line breaks and tabs: they would cut the name in every list.
    const QString control = LoadString(61411);
    row("create, a tab in the name", false, "Shop\tFront", "3127441234", control);
    row("edit, a line break in the name", true, "Home\nOffice", QString(), control);
    row("create, ten digits", false, "Shop", "3127441234", QString());
    row("edit, ten digits", true, "Home", "3127441234", QString());
}

// OK pressed with Enter while the cursor is still in the name field: a name emptied
// there gets back the name given at open and is refused like a number cut short; nothing
// is stored then.
void PhoneLinesTest::lineDialogRefusesBrokenLines() {
    QFETCH(bool, edit);
    QFETCH(QString, name);
    QFETCH(QString, digits);
    QFETCH(QString, refusal);
    AppFixture app;
    CTarvexPhoneHandler& phones = app.Document().GetPhoneHandler();
    const CTarvexPhone home("Home", "2012001234", 'R', "AT&T Basic");
    if (edit) phones.Add(home);
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    app.boxes.ExpectDialog("Line Information", [&](QDialog& d) -> int {
        auto& dialog = static_cast<PhoneLineDialog&>(d);
        const QString opened = dialog.NameEdit()->text();
        if (!digits.isNull()) {
            dialog.NumberEdit()->setFocus();
            dialog.NumberEdit()->selectAll();
            QTest::keyClick(dialog.NumberEdit(), Qt::Key_Delete);
            QTest::keyClicks(dialog.NumberEdit(), digits);
        }
        if (dialog.PlanCombo()->currentIndex() == 0) dialog.PlanCombo()->setCurrentIndex(1);
        dialog.NameEdit()->setFocus();
        dialog.NameEdit()->selectAll();
        QTest::keyClick(dialog.NameEdit(), Qt::Key_Delete);
        if (CheckName(name) == NameFault::ControlCharacter)
            dialog.NameEdit()->insert(name);  // as a paste puts it
        else
            QTest::keyClicks(dialog.NameEdit(), name);
        if (!refusal.isEmpty()) app.boxes.Expect(refusal, IDOK);
        QTest::keyClick(dialog.NameEdit(), Qt::Key_Return);
        if (refusal.isEmpty()) return dialog.result();
        const bool open = dialog.result() == 0 && dialog.isVisible();
        const bool nameBack = IsBlankName(name) ? dialog.NameEdit()->text() == opened : true;
        return open && nameBack ? int(QDialog::Rejected) : 99;
    });
    if (edit) {
        screen->List()->setCurrentItem(Item(screen->List(), "Home"));
        screen->OnPhoneDetails();
    } else {
        screen->OnCreateNew();
    }
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(app.boxes.History().last().answer, refusal.isEmpty() ? 1 : int(QDialog::Rejected));
    if (!refusal.isEmpty()) {
        QCOMPARE(app.boxes.History().at(app.boxes.History().size() - 2).title,
                 QString("Tarvex!Ovra - Line Information"));
        QCOMPARE(phones.GetSize(), edit ? 1 : 0);
        if (edit) QCOMPARE(phones[0], home);
        return;
    }
    QCOMPARE(phones.GetSize(), 1);
    QCOMPARE(phones[0].GetName(), name);
    QCOMPARE(phones[0].GetNumber(), digits);
}

void PhoneLinesTest::renamesAndDeletesInPlace() {
    AppFixture app;
    CTarvexPhoneHandler& phones = app.Document().GetPhoneHandler();
    phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("Office", "3125551234", 'B', "Sprint Basic"));
    app.Frame();
    RecordingJobs* jobs = InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    ManagerList* list = screen->List();

    // "Add New Phone Line" is never edited, and Delete on it does nothing.
    list->setCurrentItem(Item(list, "Add New Phone Line"));
    list->EditLabel(list->currentItem());
    QVERIFY(!list->IsEditing());
    screen->OnDelete();

    auto rename = [&](const QString& from, const QString& to) { RenameInList(list, from, to); };
    // The same text again: no rename and no error.
    rename("Home", "Home");
    QCOMPARE(phones[0].GetName(), QString("Home"));
    // A name in use: the error, and the edit opens again.
    app.boxes.Expect(
        "Cannot rename 'Home': A phone with the name you specified already exists. "
        "Specify a different name.",
        IDOK);
    rename("Home", "Office");
    QCOMPARE(app.boxes.History().last().title, QString("Error Renaming Phone"));
    QTRY_VERIFY(list->IsEditing());
    QTest::keyClick(list->findChild<QLineEdit*>(), Qt::Key_Escape);
    AppFixture::ProcessEvents();
    QCOMPARE(phones[0].GetName(), QString("Home"));
    // Blanks, or more than the dialogs take: the old name stays, the box says why, the
    // edit opens again.
    const struct {
        QString to;
        const char* why;
    } refused[] = {
        {"   ", "Cannot rename 'Home': a name cannot be only blanks. Specify a different name."},
        {QString(kMaxNameLength + 1, QLatin1Char('h')),
         "Cannot rename 'Home': a name has at most 64 characters. Specify a shorter name."},
    };
    for (const auto& r : refused) {
        app.boxes.Expect(r.why, IDOK);
        rename("Home", r.to);
        QCOMPARE(app.boxes.History().last().title, QString("Error Renaming Phone"));
        QTRY_VERIFY(list->IsEditing());
        QTest::keyClick(list->findChild<QLineEdit*>(), Qt::Key_Escape);
        AppFixture::ProcessEvents();
        QCOMPARE(phones[0].GetName(), QString("Home"));
        QVERIFY(Item(list, "Home"));
    }
    // A free name: relabelled and stored, trimmed as the line dialog stores it.
    rename("Home", "  House ");
    QCOMPARE(phones[0].GetName(), QString("House"));
    QVERIFY(Item(list, "House"));
    CTarvexPhoneHandler stored;
    stored.Load();
    QCOMPARE(stored[0].GetName(), QString("House"));
    QVERIFY(jobs->builds.isEmpty());  // no invoice holds it

    // Delete asks; No keeps, Yes deletes.
    list->setCurrentItem(Item(list, "Office"));
    app.boxes.Expect("Are you sure you want to delete 'Office'?", IDNO);
    screen->OnDelete();
    QCOMPARE(phones.GetSize(), 2);
    QCOMPARE(app.boxes.History().last().title, QString("Confirm Phone Delete"));
    app.boxes.Expect("Are you sure you want to delete 'Office'?", IDYES);
    screen->OnDelete();
    QCOMPARE(phones.GetSize(), 1);
    QVERIFY(!Item(list, "Office"));
    // Nothing selected: a beep.
    list->clearSelection();
    const int beeps = app.beeper.beeps;
    screen->OnDelete();
    screen->OnPhoneDetails();
    QCOMPARE(app.beeper.beeps, beeps + 2);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void PhoneLinesTest::lineEditsReachTheInvoices() {
    AppFixture app;
    CTarvexDoc& doc = app.Document();
    doc.GetPhoneHandler().Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    CTarvexPhoneHandler withHome;
    withHome.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    CTarvexPhoneHandler otherHome;  // a copy already different: it is updated as well
    otherHome.Add(CTarvexPhone("Home", "2012001234", 'R', "MCI Basic"));
    CTarvexPhoneHandler noHome;
    noHome.Add(CTarvexPhone("Shop", "3125551234", 'B', "Sprint Basic"));
    for (const auto& [name, lines] :
         {std::pair{"March", withHome}, std::pair{"April", otherHome}, std::pair{"May", noHome}}) {
        CTarvexInvoice invoice;
        invoice.SetName(name);
        invoice.SetDateAsOf(3, 15, 1998);
        invoice.SetPhoneHandler(lines);
        for (int style = 0; style <= 2; ++style) {
            CTarvexCallDetailHandler calls;
            calls.Add(HomeCall(lines[0].GetName(), 61));
            invoice.SetCallDetailHandler(calls, style);
        }
        doc.GetInvoiceHandler().Add(invoice);
    }
    app.Frame();
    RecordingJobs* jobs = InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    screen->List()->setCurrentItem(Item(screen->List(), "Home"));
    const CTarvexInvoice before = doc.GetInvoiceHandler()[0];

    // No: the document's line changes, no invoice does, nothing is rebuilt.
    app.boxes.ExpectDialog("Line Information", Line(QString(), QString(), false, "MCI Basic"));
    app.boxes.Expect(
        "This phone is being used in one or more invoices,\nWould you like to update "
        "the phones in them as well?",
        IDNO);
    screen->OnPhoneDetails();
    QCOMPARE(doc.GetPhoneHandler()[0].GetPlanName(), QString("MCI Basic"));
    QCOMPARE(doc.GetInvoiceHandler()[0], before);
    QVERIFY(jobs->builds.isEmpty());

    // Yes, with a new name and plan: every invoice holding the line follows, calls too.
    app.boxes.ExpectDialog("Line Information", Line("House", QString(), true, "Sprint Basic"));
    app.boxes.Expect("Update phones", IDYES);
    screen->OnPhoneDetails();
    QCOMPARE(app.boxes.Titles().count("Update phones"), 2);  // asked once per edit
    QCOMPARE(jobs->builds.size(), 2);
    QCOMPARE(jobs->builds[0].invoiceName, QString("March"));
    QCOMPARE(jobs->builds[1].invoiceName, QString("April"));
    for (const auto& build : jobs->builds) {
        QCOMPARE(build.command, 0u);
        QVERIFY(build.showError);  // a build that fails says so, and why
        QVERIFY(build.keep);
        QVERIFY(!build.resultWindow);
    }
    for (int i = 0; i < 2; ++i) {
        const CTarvexInvoice invoice = doc.GetInvoiceHandler()[i];
        QCOMPARE(invoice.GetPhoneHandler()[0], doc.GetPhoneHandler()[0]);
        for (int style = 0; style <= 2; ++style) {
            const CTarvexCallDetail call = invoice.GetCallDetailHandler(style)[0];
            QCOMPARE(call.GetCallName(), QString("House"));
            QCOMPARE(call.GetUserPlan(), QString("Sprint Basic"));
            QCOMPARE(call.GetBusResInd(), 'B');
            QCOMPARE(call.GetDurationSec(), 61u);
        }
    }
    QCOMPARE(doc.GetInvoiceHandler()[2].GetPhoneHandler()[0].GetName(), QString("Shop"));

    // A rename in place reaches them the same way.
    jobs->builds.clear();
    app.boxes.Expect("Update phones", IDYES);
    RenameInList(screen->List(), "House", "Villa");
    QCOMPARE(jobs->builds.size(), 2);
    QCOMPARE(doc.GetInvoiceHandler()[1].GetCallDetailHandler(0)[0].GetCallName(), QString("Villa"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// An invoice holds Home and Office; Office is deleted from the phone lines (the invoice
// keeps its copy). Home cannot take the name Office, in place or in Phone Details: the
// box names the invoice and nothing changes; another name reaches the invoice, and its
// files hold both lines and both calls.
void PhoneLinesTest::renameRefusedWhereAnInvoiceHoldsTheName() {
    AppFixture app;
    CTarvexDoc& doc = app.Document();
    const CTarvexPhone home("Home", "2012001234", 'R', "AT&T Basic");
    const CTarvexPhone office("Office", "3127441000", 'B', "Sprint Basic");
    doc.GetPhoneHandler().Add(home);
    doc.GetPhoneHandler().Add(office);
    CTarvexInvoice march;
    march.SetName("March");
    march.SetDateAsOf(3, 15, 1998);
    march.SetInvoiceType(FillAllCalls);
    CTarvexPhoneHandler lines;
    lines.Add(home);
    lines.Add(office);
    march.SetPhoneHandler(lines);
    CTarvexCallDetail businessCall = HomeCall("Office", 62);
    businessCall.SetTnFrom(office.GetNumber());
    CTarvexCallDetailHandler calls;
    calls.Add(HomeCall("Home", 61));
    calls.Add(businessCall);
    march.SetCallDetailHandler(calls, FillAllCalls);
    SaveInvoice(doc, doc.GetInvoiceHandler().Add(march), nullptr);
    app.Frame();
    RecordingJobs* jobs = InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    ManagerList* list = screen->List();
    list->setCurrentItem(Item(list, "Office"));
    app.boxes.Expect("Are you sure you want to delete 'Office'?", IDYES);
    screen->OnDelete();
    const CTarvexInvoice before = doc.GetInvoiceHandler()[0];

    const QString refused = InvoicesRefusingText("Home", "Office", {"March"});
    QVERIFY(refused.contains("the invoice 'March'"));
    // In place, the name whole or with a pasted tab: refused, and the edit opens again.
    for (const QString& to : {QString("Office"), QString("Home\tOffice")}) {
        app.boxes.Expect(to == "Office" ? refused : LoadString(61410).arg("Home"), IDOK);
        RenameInList(list, "Home", to);
        QCOMPARE(app.boxes.History().last().title, QString("Error Renaming Phone"));
        QTRY_VERIFY(list->IsEditing());
        QTest::keyClick(list->findChild<QLineEdit*>(), Qt::Key_Escape);
        AppFixture::ProcessEvents();
        QCOMPARE(doc.GetPhoneHandler()[0], home);
        QCOMPARE(doc.GetInvoiceHandler()[0], before);
    }
    // Phone Details: the same box over the dialog, which stays open; another name is
    // taken and reaches the invoice.
    list->setCurrentItem(Item(list, "Home"));
    bool keptOpen = false;
    app.boxes.ExpectDialog("Line Information", [&](QDialog& d) {
        auto& dialog = static_cast<PhoneLineDialog&>(d);
        dialog.NameEdit()->setText("Office");
        app.boxes.Expect(refused, IDOK);
        dialog.OkButton()->click();
        keptOpen = dialog.isVisible() && dialog.result() == 0 &&
                   dialog.NameEdit()->selectedText() == "Office";
        app.boxes.Expect("Update phones", IDYES);
        return FillLine(d, "Shop", QString(), false, "AT&T Basic");
    });
    screen->OnPhoneDetails();
    QVERIFY(keptOpen);
    QCOMPARE(app.boxes.History().at(app.boxes.History().size() - 3).title,
             QString("Tarvex!Ovra - Line Information"));  // then the dialog, the question
    QCOMPARE(jobs->builds.size(), 1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

    app.Close();
    CTarvexInvoiceHandler stored;
    QList<unsigned> failed;
    QCOMPARE(stored.Load(failed), 1);
    const CTarvexPhoneHandler storedLines = stored[0].GetPhoneHandler();
    QCOMPARE(storedLines.GetSize(), 2);
    QCOMPARE(storedLines[0].GetName(), QString("Shop"));
    QCOMPARE(storedLines[1], office);
    const CTarvexCallDetailHandler storedCalls = stored[0].GetCallDetailHandler(FillAllCalls);
    QCOMPARE(storedCalls.GetSize(), 2);
    QCOMPARE(storedCalls[0].GetCallName(), QString("Shop"));
    QCOMPARE(storedCalls[1], businessCall);
    CTarvexPhoneHandler storedPhones;
    QCOMPARE(storedPhones.Load(), 1);
    QCOMPARE(storedPhones[0].GetName(), QString("Shop"));
}

// Files that break the name rule (as an earlier version could leave them: two lines of
// one name in an invoice, a pasted line break) are mended as they are read, told once at
// the first data screen, and written back mended; no line or call is lost.
void PhoneLinesTest::namesReadFromFilesAreMended() {
    AppFixture app;
    {
        CTarvexPhoneHandler phones;
        phones.Add(CTarvexPhone("Office", "3127441000", 'B', "Sprint Basic"));
        phones.Add(CTarvexPhone("Fax\nLine", "2012005555", 'R', "AT&T Basic"));
        QCOMPARE(phones.Save(), 0);
        CTarvexInvoice march;
        march.SetName("March");
        march.SetDateAsOf(3, 15, 1998);
        march.SetInvoiceType(FillAllCalls);
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone("Office", "2012001234", 'R', "AT&T Basic"));  // Home, renamed
        lines.Add(phones[0]);
        march.SetPhoneHandler(lines);
        CTarvexCallDetail business = HomeCall("Office", 62);
        business.SetTnFrom("3127441000");
        CTarvexCallDetailHandler calls;
        calls.Add(HomeCall("Office", 61));
        calls.Add(business);
        march.SetCallDetailHandler(calls, FillAllCalls);
        CTarvexInvoiceHandler invoices;
        invoices.Add(march);
        QCOMPARE(invoices.Save(), 0);
    }
    app.Frame();
    app.boxes.Expect(QString(LoadString(61414) +
                             "\n   Phone line 'Fax%1Line' is now 'Fax Line'."
                             "\n   Invoice 'March': its phone line 'Office' is now 'Office (2)'.")
                         .arg(QChar(0x00B7)),
                     IDOK);
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QCOMPARE(Labels(app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->List()),
             QStringList({"Add New Phone Line", "Fax Line", "Office"}));
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));  // told once
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

    app.Close();
    CTarvexPhoneHandler phones;
    QCOMPARE(phones.Load(), 2);
    QCOMPARE(phones[1].GetName(), QString("Fax Line"));
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    QCOMPARE(invoices.Load(failed), 1);
    const CTarvexInvoice march = invoices[0];
    QCOMPARE(march.GetPhoneHandler()[0].GetName(), QString("Office (2)"));
    QCOMPARE(march.GetPhoneHandler()[1].GetName(), QString("Office"));
    const CTarvexCallDetailHandler calls = march.GetCallDetailHandler(FillAllCalls);
    QCOMPARE(calls.GetSize(), 2);
    QCOMPARE(calls[0].GetCallName(), QString("Office (2)"));  // placed from 2012001234
    QCOMPARE(calls[1].GetCallName(), QString("Office"));
}

void PhoneLinesTest::failedSaveIsReported() {
    AppFixture app;
    {  // a phone-line file that cannot be read: saves are refused
        QFile damaged(QDir(app.DataFolder()).filePath("phones.json"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a phone-line file");
    }
    QVERIFY(app.Document().GetPhoneHandler().GetLoadError() != 0);
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.ExpectDialog("Line Information", Line("Home", "2012001234"));
    app.boxes.Expect("Tarvex!Ovra could not save your phone lines.", IDOK);
    app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->OnCreateNew();
    QCOMPARE(app.Document().GetPhoneHandler().GetSize(), 1);  // kept while the program runs
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void PhoneLinesTest::snapshots() {
    AppFixture app;
    CTarvexPhoneHandler& phones = app.Document().GetPhoneHandler();
    phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("Office", "3125551234", 'B', "Sprint Basic"));
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    screen->List()->setCurrentItem(Item(screen->List(), "Office"));
    AppFixture::ProcessEvents();
    TARVEX_COMPARE_SNAPSHOT(render(screen), "phonelines");
    app.boxes.ExpectDialog("Line Information", [&](QDialog& d) {
        auto& dialog = static_cast<PhoneLineDialog&>(d);
        AppFixture::ProcessEvents();
        [&] { TARVEX_COMPARE_SNAPSHOT(render(&dialog), "linedialog_business"); }();
        return int(QDialog::Rejected);
    });
    screen->OnPhoneDetails();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// A plan name longer than the plan box: cut with "...", whole in the box's tooltip and in
// its list, which opens as wide as its widest plan.
void PhoneLinesTest::longPlanNameIsCutWithATooltip() {
    AppFixture::Options options;
    options.realRating = true;
    AppFixture app(options);
    const QString plan = "MCI Friends and Family - Non Calling Circle";
    app.Document().GetPhoneHandler().Add(CTarvexPhone("Home", "2012001234", 'R', plan));
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    screen->List()->setCurrentItem(Item(screen->List(), "Home"));
    app.boxes.ExpectDialog("Line Information", [&](QDialog& d) {
        auto& dialog = static_cast<PhoneLineDialog&>(d);
        AppFixture::ProcessEvents();
        [&] {
            QComboBox* combo = dialog.PlanCombo();
            QCOMPARE(combo->currentText(), plan);
            QVERIFY(ShowsCurrentCut(combo));
            QVERIFY(combo->property(grendal::kWholeTextTips).toBool());
            QCOMPARE(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString(), plan);
            QVERIFY(combo->view()->minimumWidth() >
                    combo->view()->fontMetrics().horizontalAdvance(plan));
            TARVEX_COMPARE_SNAPSHOT(render(&dialog), "linedialog_longplan");
        }();
        return int(QDialog::Rejected);
    });
    screen->OnPhoneDetails();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// What the list shows: its cells, and each label's size and place.
QStringList ListGeometry(ManagerList* list) {
    AppFixture::ProcessEvents();
    QStringList rows{
        QString("cells %1 x %2").arg(list->gridSize().width()).arg(list->gridSize().height())};
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QRect place = list->visualItemRect(item);
        rows << QString("'%1': %2 x %3 at %4, %5, %6 x %7")
                    .arg(item->text())
                    .arg(item->sizeHint().width())
                    .arg(item->sizeHint().height())
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height());
    }
    return rows;
}

// An add, a rename (in place or in Phone Details) or a delete lays out only its own label,
// yet the list looks as a fill of the same labels makes it: the cells widen and narrow with
// the widest word, grow and shrink with the label of most lines, and a word wider than any
// cell takes a whole cell. Checked after each change (each from a fill), and once after all
// of them in a row. (The list keeps within its height here: the cells' width also follows
// whether the scroll bar shows when they are fitted.)
void PhoneLinesTest::cellsAfterEachChangeAreThoseOfAFill() {
    const QString unbroken(kMaxNameLength, QLatin1Char('x'));
    // Four wide words, a line each in the widest cells.
    const QString manyLines = "WWWWWWWWWWWWW MMMMMMMMMMMMM WWWWWWWWWWWWW MMMMMMMMMMMMM";
    for (const bool everyStep : {true, false}) {
        AppFixture app;
        CTarvexPhoneHandler& phones = app.Document().GetPhoneHandler();
        phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
        phones.Add(CTarvexPhone("Office", "3125551234", 'B', "Sprint Basic"));
        app.Frame();
        InstallJobs(app.Frame());
        QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
        auto* screen = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
        ManagerList* list = screen->List();
        const auto add = [&](const QString& name) {
            app.boxes.ExpectDialog("Line Information", Line(name, "2012001234"));
            screen->OnCreateNew();
        };
        const auto details = [&](const QString& from, const QString& to) {
            list->setCurrentItem(Item(list, from));
            app.boxes.ExpectDialog("Line Information", Line(to, QString(), true));
            screen->OnPhoneDetails();
        };
        const auto remove = [&](const QString& name) {
            list->setCurrentItem(Item(list, name));
            app.boxes.Expect(QString("Are you sure you want to delete '%1'?").arg(name), IDYES);
            screen->OnDelete();
        };
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"a word wider than the cells", [&] { add("Telephone-and-fax-line-bills"); }},
            {"renamed to a word wider than any cell",
             [&] { RenameInList(list, "Home", unbroken); }},
            {"a wide word deleted beside it", [&] { remove("Telephone-and-fax-line-bills"); }},
            {"a label of more lines beside it", [&] { add(manyLines); }},
            {"the widest word renamed away", [&] { RenameInList(list, unbroken, "Home again"); }},
            {"the label of most lines renamed short", [&] { details(manyLines, "Fax"); }},
            {"a short label", [&] { add("A"); }},
            {"a wide word in Phone Details",
             [&] { details("Fax", "Office-and-fax-line-of-the-shop"); }},
            {"the widest word deleted", [&] { remove("Office-and-fax-line-of-the-shop"); }},
        };
        for (const auto& [what, step] : steps) {
            step();
            if (!everyStep) continue;
            const QStringList changed = ListGeometry(list);
            QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
            QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));  // the list filled again
            QCOMPARE(ListGeometry(list).join('\n') + '\n' + what, changed.join('\n') + '\n' + what);
        }
        if (!everyStep) {
            const QStringList changed = ListGeometry(list);
            QVERIFY(app.SwitchTo(ID_SCREEN_MAIN_MENU));
            QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
            QCOMPARE(ListGeometry(list).join('\n'), changed.join('\n'));
        }
        QCOMPARE(phones.GetSize(), 3);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    }
}

QTEST_MAIN(PhoneLinesTest)
#include "phonelines_test.moc"
