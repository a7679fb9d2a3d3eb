// Invoice Details as one operation: the calls of lines taken out leave with them, "Create
// calls?" copies the invoice as the sheet leaves it, the call bound's one way out, and OK
// on unchanged details of an unbuilt invoice.

#include <gtest/gtest.h>
#include <orbly/billingperiod.h>
#include <orbly/generator.h>

#include "tarvexcore/callrows.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/invoicerules.h"
#include "tarvexcore/useroperations.h"

namespace {

using namespace tarvex;

const CTarvexPhone kHome("Home", "2012001234", 'R', "AT&T Basic");
const CTarvexPhone kOffice("Office", "2125550100", 'B', "AT&T Basic");

CTarvexCallDetail CallOf(const CTarvexPhone& line, const QDate& day, int hour, unsigned count = 0) {
    CTarvexCallDetail c;
    c.SetCallName(line.GetName());
    c.SetTnFrom(line.GetNumber());
    c.SetBusResInd(line.GetType());
    c.SetUserPlan(line.GetPlanName());
    c.SetTnTo("3105559876");
    c.SetCallType(CallLongDistance);
    c.SetTime(CallLocalTime(day, QTime(hour, 5)));
    c.SetDurationSec(120);
    c.SetEstimateNumOfCalls(count);
    return c;
}

// The questions answered as scripted; what was told is kept.
class Script : public UserQuestions, public DocumentJobs {
public:
    bool UpdateInvoices() override { return true; }
    bool LeaveAnyway(LeaveQuestion, const QString&) override { return true; }
    bool CreateCalls() override {
        ++createAsked;
        return true;
    }
    ShiftAnswer ShiftCalls(const QString&) override { return ShiftAnswer::Shift; }
    bool RemoveOtherCalls(const QString&) override { return false; }
    void Tell(const QString& text) override { told << text; }
    bool StartBuild(CTarvexInvoice& invoice, int) override {
        ++builds;
        CTarvexGm generator{CallPricer()};
        return generator.GenerateInvoice(&invoice, 0) >= 0;
    }
    void SaveInvoice(int, bool) override {}
    void SavePhoneLines() override {}

    int createAsked = 0;
    int builds = 0;
    QStringList told;
};

// An invoice as of 15 March 1998 (15 Feb - 14 Mar) of `lines`, built.
CTarvexInvoiceHandler Invoices(int style, const QList<CTarvexPhone>& lines,
                               const QList<CTarvexCallDetail>& calls) {
    CTarvexInvoice invoice;
    invoice.SetName("March");
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler phones;
    for (const CTarvexPhone& line : lines) phones.Add(line);
    invoice.SetPhoneHandler(phones);
    invoice.SetInvoiceType(style);
    invoice.SetCallDetailHandler(CTarvexCallDetailHandler(calls), style);
    CTarvexGm generator{CallPricer()};
    EXPECT_GE(generator.GenerateInvoice(&invoice, 0), 0);
    CTarvexInvoiceHandler invoices;
    invoices.Add(invoice);
    return invoices;
}

InvoiceSheetValues SheetOf(const CTarvexInvoice& invoice) {
    InvoiceSheetValues v;
    v.name = invoice.GetName();
    const QDate asOf = invoice.GetDateAsOf();
    v.asOfMonth = asOf.month();
    v.asOfDay = asOf.day();
    v.asOfYear = asOf.year();
    v.phones = invoice.GetPhoneHandler();
    v.ldText = "$0.00";
    v.intlText = "$0.00";
    v.fillStyle = invoice.GetInvoiceType();
    return v;
}

// The script with long work: kept for later, the work and what follows it held until the
// test runs them.
class LaterScript : public Script {
public:
    std::shared_ptr<UserQuestions> LaterQuestions() const override {
        return std::shared_ptr<UserQuestions>(std::shared_ptr<void>(),
                                              const_cast<LaterScript*>(this));
    }
    std::shared_ptr<DocumentJobs> LaterJobs() const override {
        return std::shared_ptr<DocumentJobs>(std::shared_ptr<void>(),
                                             const_cast<LaterScript*>(this));
    }
    bool StartWork(const QString& text, std::function<void(const CallProgress&)> run,
                   std::function<void()> then) override {
        what = text;
        work = std::move(run);
        done = std::move(then);
        return true;
    }
    QString what;
    std::function<void(const CallProgress&)> work;
    std::function<void()> done;
};

qint64 Generated(const CTarvexInvoice& invoice) {
    return invoice.GetNumberOfGeneratedCalls();
}

}  // namespace

// Home taken out of an invoice: its calls leave in every style and the user is told; a new
// line of the same name and another number ticked later finds none of them.
TEST(InvoiceDetails, ALineTakenOutTakesItsCallsAlong) {
    CTarvexInvoiceHandler invoices =
        Invoices(FillAllCalls, {kHome, kOffice},
                 {{CallOf(kHome, QDate(1998, 3, 1), 9), CallOf(kOffice, QDate(1998, 3, 2), 10),
                   CallOf(kHome, QDate(1998, 3, 3), 11)}});
    CTarvexInvoice& invoice = invoices.ElementAt(0);
    invoice.SetCallDetailHandler(
        CTarvexCallDetailHandler({CallOf(kHome, QDate(1970, 1, 1), 9, 40)}), FillRoughEstimate);
    Script script;
    InvoiceSheetValues v = SheetOf(invoice);
    v.phones = CTarvexPhoneHandler();
    v.phones.Add(kOffice);
    ASSERT_EQ(ChangeInvoiceDetails(invoices, 0, v, script, script), DetailsResult::Changed);
    EXPECT_EQ(invoice.GetCallDetailHandler(FillAllCalls).GetSize(), 1);
    EXPECT_EQ(invoice.GetCallDetailHandler(FillAllCalls)[0].GetCallName(), "Office");
    EXPECT_TRUE(invoice.GetCallDetailHandler(FillRoughEstimate).IsEmpty());
    ASSERT_EQ(script.told.size(), 1);
    // Two calls and an estimate row of 40 calls a month: 42 calls, not three rows.
    EXPECT_TRUE(script.told[0].contains("42 calls entered (Home)")) << script.told[0].toStdString();
    EXPECT_EQ(StoredCalls(invoice), 2);  // what the screens show: one call, built
    EXPECT_TRUE(InvoiceRuleFaults(invoice, [](CTarvexInvoice* i, int) {
                    return CTarvexGm{CallPricer()}.GenerateInvoice(i, 0);
                }).isEmpty());

    const CTarvexPhone newHome("Home", "2125550199", 'R', "AT&T Basic");
    v.phones.Add(newHome);
    script.told.clear();
    ASSERT_EQ(ChangeInvoiceDetails(invoices, 0, v, script, script), DetailsResult::Changed);
    EXPECT_EQ(invoice.GetCallDetailHandler(FillAllCalls).GetSize(), 1);
    EXPECT_TRUE(script.told.isEmpty());

    // Of one name and another number, in a single sheet: the calls are not the new line's.
    CTarvexInvoiceHandler again =
        Invoices(FillAllCalls, {kHome}, {{CallOf(kHome, QDate(1998, 3, 1), 9)}});
    InvoiceSheetValues swapped = SheetOf(again.GetAt(0));
    swapped.phones = CTarvexPhoneHandler();
    swapped.phones.Add(newHome);
    ChangeInvoiceDetails(again, 0, swapped, script, script);
    EXPECT_TRUE(again.GetAt(0).GetCallDetailHandler(FillAllCalls).IsEmpty());
}

// "Create calls?" copies the invoice the sheet leaves: a line renamed in it, a shifted
// period, the typical day's own day; none to copy is said.
TEST(InvoiceDetails, CreatedCallsAreThoseOfTheSheetsInvoice) {
    // An estimate row of 12 calls renamed to "Casa" and the style changed to all calls, the
    // as-of day moved to the 28th (28 Feb - 27 Mar).
    CTarvexInvoiceHandler invoices =
        Invoices(FillRoughEstimate, {kHome}, {{CallOf(kHome, QDate(1970, 1, 1), 9, 12)}});
    Script script;
    InvoiceSheetValues v = SheetOf(invoices.GetAt(0));
    const CTarvexPhone casa("Casa", "2012001234", 'R', "AT&T Basic");
    v.phones = CTarvexPhoneHandler();
    v.phones.Add(casa);
    v.lineEdits = {{"Home", casa}};
    v.asOfDay = 28;
    v.fillStyle = FillAllCalls;
    ASSERT_EQ(ChangeInvoiceDetails(invoices, 0, v, script, script), DetailsResult::Changed);
    const CTarvexInvoice& invoice = invoices.GetAt(0);
    EXPECT_EQ(script.createAsked, 1);
    const CTarvexCallDetailHandler created = invoice.GetCallDetailHandler(FillAllCalls);
    ASSERT_EQ(created.GetSize(), 12);
    const int days = DaysInBillingPeriod(invoice);
    for (const CTarvexCallDetail& call : created.Calls()) {
        EXPECT_EQ(call.GetCallName(), "Casa");
        EXPECT_TRUE(IsInPeriod(invoice, days, call.GetTime().date()))
            << call.GetTime().toString(Qt::ISODate).toStdString();
    }

    // To a typical day: the calls of the sample day (none here: the calls lie on the 1st
    // and the 2nd, the day shown is the 14th), and the user told why there are none.
    CTarvexInvoiceHandler dated =
        Invoices(FillAllCalls, {kHome},
                 {{CallOf(kHome, QDate(1998, 3, 1), 9), CallOf(kHome, QDate(1998, 3, 2), 9)}});
    Script typical;
    InvoiceSheetValues t = SheetOf(dated.GetAt(0));
    t.fillStyle = FillTypicalDay;
    ASSERT_EQ(ChangeInvoiceDetails(dated, 0, t, typical, typical), DetailsResult::Changed);
    EXPECT_EQ(typical.createAsked, 0);
    EXPECT_TRUE(dated.GetAt(0).GetCallDetailHandler(FillTypicalDay).IsEmpty());
    ASSERT_EQ(typical.told.size(), 1);
    EXPECT_TRUE(typical.told[0].contains("03/14/1998")) << typical.told[0].toStdString();
}

// With long work the calls are made after the operation has returned: the sheet's values
// stand at once (the invoice unbuilt), and the question, or the bound's refusal, and the
// build come only once the work has ended, with what the invoice holds then.
TEST(InvoiceDetails, CallsForTheNewStyleAreMadeAsLongWork) {
    const struct {
        qint64 bound;  // 0: the program's
        bool asked;
        int entered;  // the new style's calls in the end
    } cases[] = {{0, true, 12}, {13, false, 0}};
    for (const auto& c : cases) {
        CTarvexGm::SetMaxCalls(c.bound);
        // An estimate row of 12 calls a month to all calls: 12 entered and 12 generated,
        // with the row itself 25 stored calls; a bound of 13 refuses them.
        CTarvexInvoiceHandler invoices =
            Invoices(FillRoughEstimate, {kHome}, {{CallOf(kHome, QDate(1970, 1, 1), 9, 12)}});
        LaterScript script;
        InvoiceSheetValues v = SheetOf(invoices.GetAt(0));
        v.name = "March calls";
        v.fillStyle = FillAllCalls;
        ASSERT_EQ(ChangeInvoiceDetails(invoices, 0, v, script, script), DetailsResult::Changed);
        const CTarvexInvoice& invoice = invoices.ElementAt(0);
        EXPECT_EQ(invoice.GetName(), "March calls");
        EXPECT_EQ(invoice.GetInvoiceType(), int(FillAllCalls));
        EXPECT_EQ(Generated(invoice), 0);
        EXPECT_TRUE(script.what.contains("'March calls'")) << script.what.toStdString();
        EXPECT_EQ(script.createAsked + script.told.size() + script.builds, 0);
        ASSERT_TRUE(script.work && script.done);

        qint64 reached = 0, total = 0;
        script.work([&](qint64 done, qint64 all) {
            reached = done;
            total = all;
        });
        EXPECT_GT(total, 0);
        EXPECT_EQ(reached, total);
        EXPECT_EQ(script.createAsked + script.told.size() + script.builds, 0);
        script.done();
        EXPECT_EQ(script.createAsked, c.asked ? 1 : 0);
        EXPECT_EQ(script.told.size(), c.asked ? 0 : 1);
        if (!c.asked) {
            EXPECT_TRUE(script.told[0].contains(" 13 ")) << script.told[0].toStdString();
        }
        EXPECT_EQ(invoice.GetCallDetailHandler(FillAllCalls).GetSize(), c.entered);
        EXPECT_EQ(script.builds, 1);
        EXPECT_EQ(Generated(invoice), c.entered);
    }
    CTarvexGm::SetMaxCalls(0);
}

// The bound's one way out: an invoice an older program let past it takes any change that
// adds no calls, and no other that passes the bound.
TEST(InvoiceDetails, TheBoundAllowsAChangeThatAddsNoCalls) {
    CTarvexGm::SetMaxCalls(6);
    const struct {
        qint64 after, before;
        bool allowed;
    } cases[] = {{6, 0, true}, {7, 0, false}, {6, 6, true}, {7, 6, false},
                 {8, 8, true}, {7, 8, true},  {9, 8, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CallBoundAllows(c.after, c.before), c.allowed) << c.after << " " << c.before;
    CTarvexGm::SetMaxCalls(0);
}

// OK on details that did not change builds an unbuilt invoice, and leaves a built one.
TEST(InvoiceDetails, UnchangedDetailsBuildAnUnbuiltInvoice) {
    CTarvexInvoiceHandler invoices =
        Invoices(FillAllCalls, {kHome}, {{CallOf(kHome, QDate(1998, 3, 1), 9)}});
    Script script;
    InvoiceSheetValues v;
    v.unchanged = true;
    EXPECT_EQ(ChangeInvoiceDetails(invoices, 0, v, script, script), DetailsResult::Unchanged);
    EXPECT_EQ(script.builds, 0);
    invoices.ElementAt(0).SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
    EXPECT_EQ(ChangeInvoiceDetails(invoices, 0, v, script, script), DetailsResult::Unchanged);
    EXPECT_EQ(script.builds, 1);
    EXPECT_EQ(Generated(invoices.GetAt(0)), 1);
}

// A failed build says the cause it found; only calls past the bound are the user's to
// remove (or to split into two invoices), any other cause passes with the next build.
TEST(InvoiceDetails, AFailedBuildSaysItsOwnCause) {
    CTarvexInvoiceHandler invoices =
        Invoices(FillAllCalls, {kHome}, {{CallOf(kHome, QDate(1998, 3, 1), 9)}});
    const CTarvexInvoice invoice = invoices.GetAt(0);
    const struct {
        int result;
        const char* cause;
        bool removeCalls;
    } cases[] = {{CTarvexGm::ErrTooManyCalls, "would hold 2 calls", true},
                 {CTarvexGm::ErrNoPeriod, "has no \"as of\" date", false},
                 {kBuildNoCalls, "No calls for the analysis could be made", false},
                 {-1, "could not be made", false}};
    for (const auto& c : cases) {
        const QString text = BuildFailureReason(invoice, c.result);
        EXPECT_TRUE(text.contains(c.cause)) << text.toStdString();
        EXPECT_EQ(text.contains("split the bill"), c.removeCalls) << text.toStdString();
        EXPECT_EQ(text.contains("when you analyze it"), !c.removeCalls) << text.toStdString();
    }
}
