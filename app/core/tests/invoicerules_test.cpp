// The rules of an invoice as InvoiceRuleFaults reads them: a sound invoice, built or not,
// breaks none; each broken one is said in its own line, where the call lies and why.
#include "tarvexcore/invoicerules.h"

#include <gtest/gtest.h>
#include <orbly/calldetail.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>

#include <functional>

using namespace tarvex;

namespace {

// A call belongs to a line only when name and number both match, so the cases below can pair one
// line's name with the other line's number to break the rule.
const QString kHome = QStringLiteral("2012001234");
const QString kOffice = QStringLiteral("3125551234");

// Type 'R' and the plan are set whatever the line, also for Office, which the invoice holds as
// 'B'. The sound invoice still shows no fault, so a differing type breaks no rule here.
CTarvexCallDetail Call(const QString& line, const QString& from, const QDate& day,
                       const QTime& time = QTime(9, 0)) {
    CTarvexCallDetail call;
    call.SetCallName(line);
    call.SetTnFrom(from);
    call.SetTnTo(QStringLiteral("2125551234"));
    call.SetCallType(CallLongDistance);
    call.SetBusResInd('R');
    call.SetUserPlan(QStringLiteral("AT&T Basic"));
    call.SetTime(CallLocalTime(day, time));
    call.SetDurationSec(61);
    return call;
}

// Has the signature the rule check expects of a build. The second argument is ignored and the
// generator is given 0.
int Generate(CTarvexInvoice* invoice, int) {
    CTarvexGm generator{CallPricer()};
    return generator.GenerateInvoice(invoice, 0);
}
// A build that fails at once and leaves the invoice untouched. Calls generated earlier by a real
// build then have nothing to match.
int FailToGenerate(CTarvexInvoice*, int) {
    return CTarvexGm::ErrTooManyCalls;
}

// As of 15 March 1998: its billing period runs from 15 February to 14 March. Two lines,
// calls in every fill style (the typical day's on its sample day, 10 March), all calls.
CTarvexInvoice Sound() {
    CTarvexInvoice invoice;
    invoice.SetName(QStringLiteral("March"));
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetSampleDayDate(3, 10, 1998);
    invoice.SetInvoiceType(FillAllCalls);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(QStringLiteral("Home"), kHome, 'R', QStringLiteral("AT&T Basic")));
    lines.Add(CTarvexPhone(QStringLiteral("Office"), kOffice, 'B', QStringLiteral("AT&T Basic")));
    invoice.SetPhoneHandler(lines);
    // The row lies on 1 January 1970, far outside the period, yet the sound invoice has no fault:
    // the period rule is not applied to rough estimate rows.
    CTarvexCallDetail row = Call(QStringLiteral("Home"), kHome, QDate(1970, 1, 1), QTime(10, 0));
    row.SetEstimateNumOfCalls(4);
    CTarvexCallDetailHandler rows, typical, all;
    rows.Add(row);
    // The two typical calls take the first and last second of the sample day. Their order matters,
    // since the cases pick calls by index: 0 is Office, 1 is Home.
    typical.Add(Call(QStringLiteral("Office"), kOffice, QDate(1998, 3, 10), QTime(0, 0)));
    typical.Add(Call(QStringLiteral("Home"), kHome, QDate(1998, 3, 10), QTime(23, 59, 59)));
    // The first and the last moment of the period.
    all.Add(Call(QStringLiteral("Home"), kHome, QDate(1998, 2, 15), QTime(0, 0)));
    all.Add(Call(QStringLiteral("Office"), kOffice, QDate(1998, 3, 14), QTime(23, 59, 59)));
    invoice.SetCallDetailHandler(rows, FillRoughEstimate);
    invoice.SetCallDetailHandler(typical, FillTypicalDay);
    invoice.SetCallDetailHandler(all, FillAllCalls);
    return invoice;
}

// Works on its own copy. The check is EXPECT because ASSERT cannot be used in a function that
// returns a value, so after a failed build the invoice is still returned.
CTarvexInvoice Built(CTarvexInvoice invoice) {
    EXPECT_GT(Generate(&invoice, 0), 0);
    return invoice;
}

// The invoice with call `index` of fill style `style` (3: the generated calls) changed.
CTarvexInvoice WithCall(CTarvexInvoice invoice, int style, int index,
                        const std::function<void(CTarvexCallDetail&)>& change) {
    // This is a copy of the list, so the change reaches the invoice only through the setter below.
    // Replacing entered calls leaves the generated ones as they were, which is how a case gets
    // outdated calls. The index must lie within the list.
    CTarvexCallDetailHandler calls =
        style == 3 ? invoice.GetGeneratedCallDetailHandler() : invoice.GetCallDetailHandler(style);
    change(calls.ElementAt(index));
    if (style == 3)
        invoice.SetGeneratedCallDetailHandler(calls);
    else
        invoice.SetCallDetailHandler(calls, style);
    return invoice;
}

TEST(InvoiceRules, EachBrokenRuleIsSaidOnce) {
    // Name and number are captured by value because the returned function runs after these
    // parameters are gone.
    const auto line = [](const QString& name, const QString& number) {
        return [name, number](CTarvexCallDetail& call) {
            call.SetCallName(name);
            call.SetTnFrom(number);
        };
    };
    const auto on = [](const QDate& day, const QTime& time) {
        return [day, time](CTarvexCallDetail& call) { call.SetTime(CallLocalTime(day, time)); };
    };
    const QString stale =
        QStringLiteral("made for the analysis: not what a build makes now of the calls entered");
    // The period cases step just over its edges: call 0 goes from 15 February 00:00:00 to 14
    // February 23:59:59, and call 1 from 14 March 23:59:59 to 15 March 00:00:00.
    const struct {
        const char* what;
        CTarvexInvoice invoice;
        QStringList faults;
        // Cases that name no build get the real one; only the last replaces it.
        InvoiceGenerator generate = Generate;
    } cases[] = {
        {"sound, unbuilt", Sound(), {}},
        {"sound, built", Built(Sound()), {}},
        {"an estimate row of a line the invoice does not hold",
         WithCall(Sound(), FillRoughEstimate, 0, line("Shop", kHome)),
         {"rough estimate: a call of Shop 2012001234, which is no line of the invoice"}},
        {"a typical day's call of a line's name with another number",
         WithCall(Sound(), FillTypicalDay, 1, line("Home", kOffice)),
         {"typical day: a call of Home 3125551234, which is no line of the invoice"}},
        {"a call of all calls with another line's number",
         WithCall(Sound(), FillAllCalls, 0, line("Office", kHome)),
         {"all calls: a call of Office 2012001234, which is no line of the invoice"}},
        {"a call made for the analysis of no line (and so not what a build makes)",
         WithCall(Built(Sound()), 3, 0, line("Cell", QStringLiteral("4155550000"))),
         {"made for the analysis: a call of Cell 4155550000, which is no line of the invoice",
          stale}},
        {"a call of all calls the day before the period",
         WithCall(Sound(), FillAllCalls, 0, on(QDate(1998, 2, 14), QTime(23, 59, 59))),
         {"all calls: a call on 1998-02-14, outside the billing period"}},
        {"a call of all calls on the as-of day",
         WithCall(Sound(), FillAllCalls, 1, on(QDate(1998, 3, 15), QTime(0, 0))),
         {"all calls: a call on 1998-03-15, outside the billing period"}},
        {"a typical day's call on the day after the sample day",
         WithCall(Sound(), FillTypicalDay, 1, on(QDate(1998, 3, 11), QTime(0, 0))),
         {"typical day: a call on 1998-03-11, not on the sample day 1998-03-10"}},
        {"calls made for the analysis before an entered call changed",
         WithCall(Built(Sound()), FillAllCalls, 1,
                  [](CTarvexCallDetail& c) { c.SetDurationSec(62); }),
         {stale}},
        {"calls made for the analysis that a build no longer makes",
         Built(Sound()),
         {stale},
         FailToGenerate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists are compared whole, so an extra, missing or reordered line fails. A generated
        // call of an unknown line gives two, the line fault first.
        EXPECT_EQ(InvoiceRuleFaults(c.invoice, c.generate), c.faults);
    }
}

// The sample day outside the period: the typical day is the period's last day, as the
// screen shows it, and its calls are to lie there.
TEST(InvoiceRules, ATypicalDayOutsideThePeriodIsItsLastDay) {
    CTarvexInvoice invoice = Sound();
    // 1 February is before the period's start on 15 February, so 14 March counts instead and both
    // calls on 10 March are wrong.
    invoice.SetSampleDayDate(2, 1, 1998);
    // Each call gets its own line, even when the texts are identical.
    EXPECT_EQ(InvoiceRuleFaults(invoice, Generate),
              QStringList({"typical day: a call on 1998-03-10, not on the sample day 1998-03-14",
                           "typical day: a call on 1998-03-10, not on the sample day 1998-03-14"}));
    // Only the Office call moves to 14 March; the Home call stays on 10 March and leaves one
    // fault.
    invoice = WithCall(invoice, FillTypicalDay, 0, [](CTarvexCallDetail& call) {
        call.SetTime(CallLocalTime(QDate(1998, 3, 14), QTime(8, 0)));
    });
    EXPECT_EQ(InvoiceRuleFaults(invoice, Generate).size(), 1);
}

}  // namespace
