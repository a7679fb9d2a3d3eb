// Phone lines and the invoice wizard without windows: unique names, the line dialog's
// sentence, a line's values carried into invoices, the Basic Setup date lists and the
// wizard's write-back.
#include <gtest/gtest.h>

#include <random>

#include "tarvexcore/callrows.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/useroperations.h"
#include "tarvexcore/wizarddates.h"
#include "tarvexcore/wizardwriteback.h"
#include "tarvexshared/boxcodes.h"

using namespace tarvex;

namespace {

// Fixtures and expected times both go through CallLocalTime, so they are made in the same way and
// can be compared directly.
QDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    return CallLocalTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The calling number and the plan are those of Home whatever line is named. A test that needs a
// call from another number must set it afterwards, and a call named Office still carries AT&T
// Basic unless changed.
CTarvexCallDetail Call(const QString& line, const QDateTime& start, unsigned seconds = 60) {
    CTarvexCallDetail c;
    c.SetTnTo("2125551234");
    c.SetTnFrom("2012001234");
    c.SetCallName(line);
    c.SetUserPlan("AT&T Basic");
    c.SetTime(start);
    c.SetDurationSec(seconds);
    return c;
}

// The line of the calls Call makes.
const CTarvexPhone kHome("Home", "2012001234", 'R', "AT&T Basic");

// The sheet's values of an invoice of Home as of a day of 1998.
InvoiceSheetValues HomeAsOf(int month, int day) {
    // The name is left blank, so a write-back with these values keeps the name the invoice already
    // has.
    InvoiceSheetValues v;
    v.phones.Add(kHome);
    v.asOfMonth = month;
    v.asOfDay = day;
    v.asOfYear = 1998;
    return v;
}

CTarvexCallDetailHandler Calls(std::initializer_list<CTarvexCallDetail> list) {
    CTarvexCallDetailHandler h;
    for (const CTarvexCallDetail& c : list) h.Add(c);
    return h;
}

}  // namespace

// ---------------------------------------------------------------- names and lines

TEST(PhoneRules, UniqueNamesTakeTheFirstFreeCounter) {
    CTarvexPhoneHandler phones;
    // The name is worked out from the list as it stands before the new line is added. The first
    // pass finds no clash, the second finds "My Phone" and takes 2, the third finds both and takes
    // 3.
    for (int i = 0; i < 3; ++i)
        phones.Add(CTarvexPhone(UniquePhoneName("My Phone", phones), "1", 'R', "AT&T Basic"));
    EXPECT_EQ(phones[0].GetName(), "My Phone");
    EXPECT_EQ(phones[1].GetName(), "My Phone (2)");
    EXPECT_EQ(phones[2].GetName(), "My Phone (3)");
    // This leaves "My Phone" and "My Phone (3)". The gap at 2 is filled again, so the counter is
    // the lowest free one and not the highest plus one.
    phones.RemoveAt(1);
    EXPECT_EQ(UniquePhoneName("My Phone", phones), "My Phone (2)");
    EXPECT_EQ(UniquePhoneName("Office", phones), "Office");
    // The counter is put after the given name, never after a suffix of its own.
    EXPECT_EQ(UniquePhoneName("My Phone (3)", phones), "My Phone (3) (2)");

    CTarvexInvoiceHandler invoices;
    CTarvexInvoice march;
    march.SetName("March");
    invoices.Add(march);
    EXPECT_EQ(UniqueInvoiceName("March", invoices), "March (2)");
    EXPECT_EQ(UniqueInvoiceName("April", invoices), "April");
}

TEST(PhoneRules, OneNameRuleForDialogsAndRenaming) {
    const QString longest(kMaxNameLength, QLatin1Char('n'));
    // The length is judged after trimming: the longest name with a blank at either end is two
    // characters over and still passes. A control character is reported ahead of the length, as
    // the last row breaks both rules. The Unicode line separator counts as a control character
    // too.
    const struct {
        QString name;
        NameFault fault;
    } rows[] = {
        {"Home", NameFault::None},
        {"  Home  ", NameFault::None},
        {"", NameFault::Blank},
        {"   ", NameFault::Blank},
        {"\t \n", NameFault::Blank},
        {longest, NameFault::None},
        {longest + "n", NameFault::TooLong},
        {" " + longest + " ", NameFault::None},
        // A pasted line break or tab inside the name; at its ends they are trimmed.
        {"Home\tOffice", NameFault::ControlCharacter},
        {"Home\nOffice", NameFault::ControlCharacter},
        {"Home\r\n", NameFault::None},
        {QString("Home") + QChar(0x7f), NameFault::ControlCharacter},
        {QString("Home") + QChar(QChar::LineSeparator) + "Office", NameFault::ControlCharacter},
        {"Home\t" + longest, NameFault::ControlCharacter},
    };
    for (const auto& r : rows) EXPECT_EQ(CheckName(r.name), r.fault) << r.name.toStdString();
    // A counter never makes a name longer than the rule allows.
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone(longest, "1", 'R', "AT&T Basic"));
    // The name already fills the whole length, so four characters of it must give way to " (2)".
    const QString second = UniquePhoneName(longest, phones);
    EXPECT_TRUE(second.endsWith(" (2)"));
    EXPECT_EQ(CheckName(second), NameFault::None);
    // The wizard's name is stored trimmed; a blank one keeps the invoice's own.
    CTarvexInvoice invoice;
    invoice.SetName("April");
    InvoiceSheetValues v;
    v.asOfMonth = 4;
    v.asOfDay = 15;
    v.asOfYear = 1998;
    // Both rounds work on the same invoice. The blank name of the second round therefore keeps
    // "May", which the first round stored, and not "April".
    for (const auto& [typed, stored] : {std::pair{"  May  ", "May"}, std::pair{"   ", "May"}}) {
        v.name = typed;
        WriteBackInvoice(invoice, CTarvexInvoiceHandler(), v,
                         [](const QString&) { return ShiftAnswer::Shift; });
        EXPECT_EQ(invoice.GetName(), stored);
    }
}

// A phone line's rename: the name rule, the other phone lines, and every invoice that
// holds the line and already another line of the new name.
TEST(PhoneRules, RenameRefusedWhereAnInvoiceWouldHoldTwoLinesOfOneName) {
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("Office", "3127441000", 'B', "Sprint Basic"));
    CTarvexInvoiceHandler invoices;
    // The lines an invoice holds all get the number "1", since the rename check goes by names
    // alone.
    const auto add = [&](const QString& name, const QStringList& lines) {
        CTarvexInvoice invoice;
        invoice.SetName(name);
        CTarvexPhoneHandler held;
        for (const QString& line : lines) held.Add(CTarvexPhone(line, "1", 'R', "AT&T Basic"));
        invoice.SetPhoneHandler(held);
        invoices.Add(invoice);
    };
    add("March", {"Home", "Office"});
    add("April", {"Home", "Shop"});
    add("May", {"Office", "Fax"});
    add("June", {"Fax", "Shop"});
    // An invoice refuses when it holds both names. Home to Shop is refused by April, which has the
    // two, but not by June, which has Shop without Home. A rename to the same name is allowed, so
    // a line is not counted as its own duplicate.
    const struct {
        QString from, to;
        NameFault fault;
        // True when another phone line has the new name. Shop and Fax exist only inside invoices,
        // so a rename to either of them leaves this false.
        bool lineExists;
        QStringList invoices;
    } rows[] = {
        {"Home", "Home", NameFault::None, false, {}},
        {"Home", "House", NameFault::None, false, {}},
        {"Home", "Office", NameFault::None, true, {"March"}},
        {"Home", "Shop", NameFault::None, false, {"April"}},
        {"Home", "Fax", NameFault::None, false, {}},
        {"Office", "Fax", NameFault::None, false, {"May"}},
        {"Office", "Shop", NameFault::None, false, {}},
        // A line deleted from the phone lines lives on in the invoices.
        {"Fax", "Shop", NameFault::None, false, {"June"}},
        {"Home", "Ho\tme", NameFault::ControlCharacter, false, {}},
        {"Home", "   ", NameFault::Blank, false, {}},
    };
    for (const auto& r : rows) {
        // The parts of the answer are filled independently: Home to Office reports both the
        // existing phone line and the invoice March.
        const LineRenameCheck check = CheckLineRename(phones, invoices, r.from, r.to);
        const std::string row = (r.from + " -> " + r.to).toStdString();
        EXPECT_EQ(check.fault, r.fault) << row;
        EXPECT_EQ(check.lineExists, r.lineExists) << row;
        EXPECT_EQ(check.invoices, r.invoices) << row;
        EXPECT_EQ(check.Allowed(),
                  r.fault == NameFault::None && !r.lineExists && r.invoices.isEmpty())
            << row;
    }
    // The invoice rule can also be asked alone. May holds Fax but no Shop, so June is the one
    // invoice named.
    EXPECT_EQ(InvoicesRefusingRename(invoices, "Shop", "Fax"), QStringList({"June"}));
    // With no refusing invoice the text is empty, so a caller can tell from the text alone that
    // there is nothing to say.
    EXPECT_EQ(InvoicesRefusingText("Home", "Shop", {}), "");
    EXPECT_EQ(InvoicesRefusingText("Home", "Shop", {"April"}),
              "Cannot rename 'Home' to 'Shop': the invoice 'April' already has a phone line "
              "named 'Shop', and an invoice cannot hold two lines of one name. Specify a "
              "different name.");
    // With more than one invoice the noun and the verb turn plural and the names are joined by
    // commas.
    EXPECT_EQ(InvoicesRefusingText("Home", "Shop", {"April", "June"}),
              "Cannot rename 'Home' to 'Shop': the invoices 'April', 'June' already have a phone "
              "line named 'Shop', and an invoice cannot hold two lines of one name. Specify a "
              "different name.");

    // The update of an invoice refuses the name as well: nothing changes, nothing is lost.
    CTarvexInvoice march = invoices[0];
    // A call of Home is put in so that the invoice holds something a half-done rename could have
    // touched.
    march.SetCallDetailHandler(Calls({Call("Home", At(1998, 3, 2, 9, 0))}), FillAllCalls);
    const CTarvexInvoice before = march;
    EXPECT_FALSE(ApplyLineToInvoice(march, "Home", CTarvexPhone("Office", "2012001234", 'R', "")));
    EXPECT_EQ(march, before);
}

// What a file holds that breaks the name rule is mended as it is read: the first of two
// lines of one name keeps it, the second takes the counter and its calls (told apart by
// their calling number) follow it; control characters become blanks.
TEST(PhoneRules, NamesReadFromFilesAreMended) {
    // The second Office cannot become "Office (2)", because the third line already holds that name
    // soundly, so it has to go on to 3. The tab alone has nothing left once it is mended and falls
    // back to "My Phone".
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone("Office", "3127441000", 'B', "Sprint Basic"));
    phones.Add(CTarvexPhone("Office", "2012001234", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("Office (2)", "2015550000", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("Fax\nLine", "2015550001", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("\t", "2015550002", 'R', "AT&T Basic"));

    CTarvexInvoiceHandler invoices;
    CTarvexInvoice march;
    march.SetName("March");
    march.SetInvoiceType(FillAllCalls);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Office", "3127441000", 'B', "Sprint Basic"));
    lines.Add(CTarvexPhone("Office", "2012001234", 'R', "AT&T Basic"));
    march.SetPhoneHandler(lines);
    // All three calls say Office. What separates them is the calling number: one has the number of
    // the business line, one that of the home line, and one a number no line has.
    CTarvexCallDetail business = Call("Office", At(1998, 3, 2, 9, 0));
    business.SetTnFrom("3127441000");
    const CTarvexCallDetail home = Call("Office", At(1998, 3, 3, 9, 0));  // from 2012001234
    CTarvexCallDetail unknown = Call("Office", At(1998, 3, 4, 9, 0));
    unknown.SetTnFrom("9999999999");
    // Each style keeps a call list of its own, and the mending has to reach all of them, not just
    // the list of the invoice's current type.
    for (int style = 0; style <= 2; ++style)
        march.SetCallDetailHandler(Calls({business, home, unknown}), style);
    // The generated calls stand in the opposite order to the entered ones, so a mending that went
    // by position instead of by number would be caught.
    march.SetGeneratedCallDetailHandler(Calls({home, business}));
    invoices.Add(march);
    // A second invoice of the same name, its lines the other way round: the line with the
    // number of the phone line "Office" keeps the name.
    CTarvexInvoice copy = march;
    // Here position and number disagree: the home line comes first, yet the second line has the
    // number of the phone line Office. The number decides, so the first one is renamed.
    CTarvexPhoneHandler reversed;
    reversed.Add(lines[1]);
    reversed.Add(lines[0]);
    copy.SetPhoneHandler(reversed);
    invoices.Add(copy);
    // The name of this invoice is its one fault. Its line and its call are sound and must come
    // through untouched.
    CTarvexInvoice sound;
    sound.SetName("April\t");
    CTarvexPhoneHandler soundLines;
    soundLines.Add(CTarvexPhone("Office", "3127441000", 'B', "Sprint Basic"));
    sound.SetPhoneHandler(soundLines);
    sound.SetCallDetailHandler(Calls({business}), FillAllCalls);
    invoices.Add(sound);
    const CTarvexInvoice soundBefore = sound;

    using C = NameChange;
    // The changes come in a fixed order: phone lines, then invoice names, then the lines inside
    // invoices. The last entries name their invoice by its mended name, hence "March (2)" and not
    // a second "March".
    const QList<NameChange> expected = {
        {C::PhoneLine, "", "Office", "Office (3)"},
        {C::PhoneLine, "", "Fax\nLine", "Fax Line"},
        {C::PhoneLine, "", "\t", "My Phone"},
        {C::Invoice, "", "March", "March (2)"},
        {C::Invoice, "", "April\t", "April"},
        {C::InvoiceLine, "March", "Office", "Office (2)"},
        {C::InvoiceLine, "March (2)", "Office", "Office (2)"},
    };
    // The mending works in place on both lists and returns what it changed, so the checks below
    // read the same objects again.
    EXPECT_EQ(MendNames(phones, invoices), expected);
    QStringList names;
    for (int i = 0; i < phones.GetSize(); ++i) names.append(phones[i].GetName());
    // Positions stay as they were; only the names differ. The third line still has its "Office
    // (2)", although the line before it needed a counter.
    EXPECT_EQ(names, QStringList({"Office", "Office (3)", "Office (2)", "Fax Line", "My Phone"}));
    const CTarvexInvoice mended = invoices[0];
    EXPECT_EQ(mended.GetPhoneHandler()[0].GetName(), "Office");
    EXPECT_EQ(mended.GetPhoneHandler()[1].GetName(), "Office (2)");
    EXPECT_EQ(mended.GetPhoneHandler()[1].GetNumber(), "2012001234");
    // The calls of every style are checked alike: the number 2012001234 moves its call to "Office
    // (2)", and the start time shows that it is still the same call.
    for (int style = 0; style <= 2; ++style) {
        const CTarvexCallDetailHandler calls = mended.GetCallDetailHandler(style);
        ASSERT_EQ(calls.GetSize(), 3) << style;
        EXPECT_EQ(calls[0].GetCallName(), "Office");
        EXPECT_EQ(calls[1].GetCallName(), "Office (2)");
        EXPECT_EQ(calls[2].GetCallName(), "Office");  // no line has its number: the first
        EXPECT_EQ(calls[1].GetTime(), home.GetTime());
    }
    EXPECT_EQ(invoices[1].GetPhoneHandler()[0].GetName(), "Office (2)");
    EXPECT_EQ(invoices[1].GetPhoneHandler()[1].GetName(), "Office");
    EXPECT_EQ(invoices[1].GetCallDetailHandler(FillAllCalls)[1].GetCallName(), "Office (2)");
    const CTarvexCallDetailHandler generated = mended.GetGeneratedCallDetailHandler();
    EXPECT_EQ(generated[0].GetCallName(), "Office (2)");
    EXPECT_EQ(generated[1].GetCallName(), "Office");
    // Only the name changed of the invoice that broke nothing else.
    CTarvexInvoice april = invoices[2];
    // The tab is put back into the name so that the rest of the invoice can be compared with the
    // copy taken before the mending.
    april.SetName(soundBefore.GetName());
    EXPECT_EQ(april, soundBefore);
    // Mended once for all.
    EXPECT_TRUE(MendNames(phones, invoices).isEmpty());
    EXPECT_EQ(NameChangesText({}), "");
    // These are the changes of Fax and of the line in March. In the text a middle dot takes the
    // place of the line break, so the old name stays on one line and the reader can still see
    // where it was broken.
    EXPECT_EQ(NameChangesText({expected[1], expected[5]}),
              QString("Some names in your files could not be told apart or shown whole (two of "
                      "one name, a line break or a tab in a name, or a name of more than 64 "
                      "characters), so Tarvex!Ovra changed them:\n   Phone line 'Fax") +
                  QChar(0x00B7) +
                  "Line' is now 'Fax Line'.\n   Invoice 'March': its phone line 'Office' is "
                  "now 'Office (2)'.");
}

TEST(PhoneRules, LineDialogSentence) {
    // The two placeholder texts are handed to the function, which compares the fields with them. A
    // plan that is empty or still shows the choose text counts as not chosen, while " Don't know"
    // is a valid choice.
    const QString unknown = "Unknown Location!", choose = " ( Choose your Carrier and Plan here )";
    const QString carrier = "choose your Carrier and Plan or check 'My plan is not listed.'";
    struct Row {
        QString location, plan, sentence;
    } rows[] = {
        {"New York, NY", "AT&T Basic", ""},
        {"New York, NY", " Don't know", ""},
        {unknown, "", "You must enter a valid Phone Number and " + carrier},
        {unknown, choose, "You must enter a valid Phone Number and " + carrier},
        {"", "AT&T Basic", "You must enter your Phone Number"},
        {unknown, "AT&T Basic", "You must enter a valid Phone Number"},
        {"New York, NY", choose, "You must " + carrier},
    };
    // An empty location asks for a number and the unknown one asks for a valid number. When the
    // plan is missing too, both complaints are joined into one sentence.
    for (const Row& r : rows)
        EXPECT_EQ(LineDialogComplaint(r.location, r.plan, unknown, choose), r.sentence)
            << r.location.toStdString() << " / " << r.plan.toStdString();
}

TEST(PhoneRules, LineValuesReachTheInvoicesCallsInEveryStyle) {
    CTarvexInvoice invoice;
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    phones.Add(CTarvexPhone("Office", "2015550000", 'B', "Sprint Basic"));
    invoice.SetPhoneHandler(phones);
    // The call of Home starts at 30 seconds past the minute and lasts 61 seconds, so any rounding
    // to whole minutes on the way would show below.
    for (int style = 0; style <= 2; ++style)
        invoice.SetCallDetailHandler(Calls({Call("Home", At(1998, 3, 2, 9, 0, 30), 61),
                                            Call("Office", At(1998, 3, 2, 9, 0))}),
                                     style);
    const CTarvexPhone renamed("House", "2013334444", 'B', "MCI Basic");
    EXPECT_TRUE(InvoiceLineDiffers(invoice, "Home", renamed));
    // The same values make no difference, and neither does a line the invoice does not hold, so a
    // true answer means there is something to update.
    EXPECT_FALSE(InvoiceLineDiffers(invoice, "Home", phones[0]));
    EXPECT_FALSE(InvoiceLineDiffers(invoice, "Gone", renamed));
    // The line is looked up by its old name, which must be passed separately because the new
    // values already carry the new one.
    EXPECT_TRUE(ApplyLineToInvoice(invoice, "Home", renamed));
    EXPECT_EQ(invoice.GetPhoneHandler()[0], renamed);
    EXPECT_EQ(invoice.GetPhoneHandler()[1], phones[1]);
    for (int style = 0; style <= 2; ++style) {
        const CTarvexCallDetailHandler calls = invoice.GetCallDetailHandler(style);
        EXPECT_EQ(calls[0].GetCallName(), "House") << style;
        EXPECT_EQ(calls[0].GetTnFrom(), "2013334444");
        EXPECT_EQ(calls[0].GetBusResInd(), 'B');
        EXPECT_EQ(calls[0].GetUserPlan(), "MCI Basic");
        // The duration and the start belong to the call and not to the line, so they keep their
        // values down to the second.
        EXPECT_EQ(calls[0].GetDurationSec(), 61u);
        EXPECT_EQ(calls[0].GetTime(), At(1998, 3, 2, 9, 0, 30));
        EXPECT_EQ(calls[1].GetCallName(), "Office");
        // This is the plan the call was made with, not the Sprint Basic of its line. Calls of
        // other lines are left alone, even where they disagree with their own line.
        EXPECT_EQ(calls[1].GetUserPlan(), "AT&T Basic");
    }
    // No line is called Home any more, so applying the same change again finds nothing and says
    // so.
    EXPECT_FALSE(ApplyLineToInvoice(invoice, "Home", renamed));
}

// ---------------------------------------------------------------- date lists

namespace {
// One row: the clock, the rate years and a stored date go in, the steps are made, and the
// remaining fields are the texts and list lengths expected at the end.
struct DateCase {
    const char* name;
    QDate today;
    QList<unsigned> years;
    // Given as month, day, year. All zeros mean that there is no stored date and the clock
    // decides.
    StoredDate stored;
    QList<std::pair<InvoiceDateLists::List, int>> steps;  // each followed by a refresh
    QString year, month, day;
    // Eleven when the chosen year is the first rate year, whose list begins in February, otherwise
    // twelve.
    int monthCount;
    int dayCount;
};
}  // namespace

TEST(DateLists, OverClockStoredDateAndSteps) {
    using L = InvoiceDateLists;
    // A clock past the rate years falls back to the first of them. 31 January 1999 thus becomes
    // 1997, which has no January, so the month moves to February and the day is cut from 31 to 28.
    const QList<unsigned> rate = {1997, 1998};
    // clang-format off
    const DateCase cases[] = {
        {"first rate year starts in February", QDate(1997, 3, 10), rate, {}, {}, "1997", "March", "10", 11, 31},
        {"a later rate year has January", QDate(1998, 3, 10), rate, {}, {}, "1998", "March", "10", 12, 31},
        {"after the rate years, in January", QDate(2024, 1, 15), rate, {}, {}, "1997", "February", "15", 11, 28},
        {"January 1999", QDate(1999, 1, 31), rate, {}, {}, "1997", "February", "28", 11, 28},
        {"31 becomes 30", QDate(1998, 3, 31), rate, {}, {{L::Month, -1}}, "1998", "April", "30", 12, 30},
        {"February of a year divisible by 4", QDate(1996, 2, 29), {1995, 1996}, {}, {}, "1996", "February", "29", 12, 29},
        {"December wraps to the first month", QDate(1998, 12, 5), rate, {}, {{L::Month, -1}}, "1998", "January", "05", 12, 31},
        {"the first month wraps to December", QDate(1997, 2, 5), rate, {}, {{L::Month, 1}}, "1997", "December", "05", 11, 31},
        {"the first year brings February", QDate(1998, 1, 31), rate, {}, {{L::Year, 1}}, "1997", "February", "28", 11, 28},
        {"a later year keeps the month", QDate(1997, 6, 3), rate, {}, {{L::Year, -1}}, "1998", "June", "03", 12, 30},
        {"the stored date wins", QDate(1998, 3, 10), rate, {2, 28, 1997}, {}, "1997", "February", "28", 11, 28},
        {"days wrap", QDate(1998, 4, 30), rate, {}, {{L::Day, -1}}, "1998", "April", "01", 12, 30},
    };
    // clang-format on
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceDateLists lists;
        // Refresh writes to the stored date, so each row works on a copy and the table stays
        // constant.
        StoredDate stored = c.stored;
        QString acceptedYear, acceptedMonth, acceptedDay;
        lists.Refresh(c.today, c.years, stored, &acceptedYear, &acceptedMonth, &acceptedDay);
        // The stored date is used once. Refresh sets it to zero, so the refreshes after later
        // steps cannot pull the lists back to it.
        EXPECT_EQ(stored.month + stored.day + stored.year, 0);
        // The accepted texts are looked at only where a stored date was given. They must equal the
        // date the lists end on.
        if (c.stored.year != 0) {
            EXPECT_EQ(acceptedYear, c.year);
            EXPECT_EQ(acceptedMonth, c.month);
            EXPECT_EQ(acceptedDay, c.day);
        }
        // A step of -1 goes down the list to the later item and +1 goes up: from March, -1 gives
        // April. Both ends wrap, so -1 from December gives the first month of the year and -1 from
        // day 30 of April gives 01.
        for (const auto& [list, delta] : c.steps) {
            lists.Step(list, delta);
            // The refresh fits the other lists to the new choice. After stepping from 31 March to
            // April the day list has 30 entries, and the day becomes 30.
            lists.Refresh(c.today, c.years, stored);
        }
        EXPECT_EQ(lists.Text(L::Year), c.year);
        EXPECT_EQ(lists.Text(L::Month), c.month);
        EXPECT_EQ(lists.Text(L::Day), c.day);
        EXPECT_EQ(lists.Items(L::Month).size(), c.monthCount);
        EXPECT_EQ(lists.Items(L::Day).size(), c.dayCount);
        // However the lists were moved, together they must name a day that exists.
        EXPECT_TRUE(lists.Date().isValid());
    }
}

TEST(DateLists, MonthChangeIsReportedAndTheDateIsRead) {
    using L = InvoiceDateLists;
    InvoiceDateLists lists;
    StoredDate stored;
    // The first filling sets a month but does not report it as changed.
    EXPECT_FALSE(lists.Refresh(QDate(1998, 1, 20), {1997, 1998}, stored));
    EXPECT_EQ(lists.Date(), QDate(1998, 1, 20));
    lists.Step(L::Year, 1);  // to 1997: no January there
    // January does not exist in 1997, so the refresh itself has to move the month and returns
    // true. The day 20 is kept. The clock still says 1998, yet the chosen year stands: it serves
    // only to fill empty lists.
    EXPECT_TRUE(lists.Refresh(QDate(1998, 1, 20), {1997, 1998}, stored));
    EXPECT_EQ(lists.Date(), QDate(1997, 2, 20));
    EXPECT_TRUE(lists.Select(L::Month, "May"));
    // Select refuses a text its list does not hold, and the list of 1997 has no January.
    EXPECT_FALSE(lists.Select(L::Month, "January"));
    // May fits 1997, so this refresh has nothing to move and returns false, though the user has
    // changed the month since the last one.
    EXPECT_FALSE(lists.Refresh(QDate(1998, 1, 20), {1997, 1998}, stored));
    EXPECT_EQ(lists.Date(), QDate(1997, 5, 20));
    // Without rate years there is nothing to choose from. The refresh must cope with that, and the
    // date is then invalid instead of some default.
    InvoiceDateLists empty;
    EXPECT_FALSE(empty.Refresh(QDate(1998, 1, 20), {}, stored));
    EXPECT_FALSE(empty.Date().isValid());
}

// ---------------------------------------------------------------- write-back

TEST(WriteBack, ResultsAndWhatIsWritten) {
    // Without a change every code tried here becomes 2, the code for which nothing is written.
    // With a change the code is passed on as it came.
    EXPECT_EQ(WizardResult(1, false), 2);  // properties, OK without a change
    EXPECT_EQ(WizardResult(12325, false), 2);
    EXPECT_EQ(WizardResult(1, true), 1);
    EXPECT_EQ(WizardResult(12325, true), 12325);
    EXPECT_EQ(WizardResult(2, true), 2);
    // The third argument raises the bar: when it is true, code 1 does not write yet and 12325
    // does; when it is false, 1 is enough. Without a change, or with code 2, nothing is written.
    EXPECT_TRUE(WizardWrites(12325, true, true));
    EXPECT_FALSE(WizardWrites(1, true, true));
    EXPECT_TRUE(WizardWrites(1, true, false));
    EXPECT_FALSE(WizardWrites(1, false, false));
    EXPECT_FALSE(WizardWrites(2, true, false));

    CTarvexInvoiceHandler invoices;
    // This invoice holds the name the sheet asks for, so the write-back has to add a counter
    // instead of storing a second "March".
    CTarvexInvoice other;
    other.SetName("March");
    invoices.Add(other);
    CTarvexInvoice invoice;
    invoice.SetName("April");
    InvoiceSheetValues v;
    v.name = "March";
    v.asOfMonth = 4;
    v.asOfDay = 15;
    v.asOfYear = 1998;
    v.phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    v.ldText = "$12.50";
    v.intlText = "$7.25";
    v.fillStyle = FillAllCalls;
    int asked = 0;
    WriteBackInvoice(invoice, invoices, v, [&](const QString&) {
        ++asked;
        return ShiftAnswer::Shift;
    });
    // The invoice has no calls, so none can fall outside the new period and the user is not asked.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(invoice.GetName(), "March (2)");
    EXPECT_EQ(invoice.GetDateAsOf(), QDate(1998, 4, 15));
    // The charges are read from text with a dollar sign. 12.5 and 7.25 are exact as doubles, which
    // is why a plain equality check will do.
    EXPECT_EQ(invoice.GetLdTotalCharges(), 12.5);
    EXPECT_EQ(invoice.GetIntlTotalCharges(), 7.25);
    EXPECT_EQ(invoice.GetInvoiceType(), int(FillAllCalls));
    EXPECT_EQ(invoice.GetPhoneHandler(), v.phones);
}

TEST(WriteBack, ShiftRemoveAndCancelOverDatedCalls) {
    // As of 15 March 1998 (15 Feb - 14 Mar) to 15 April 1998 (15 Mar - 14 Apr).
    const CTarvexCallDetailHandler calls = Calls({
        Call("Home", At(1998, 2, 20, 10, 0, 30), 61),  // outside the new period
        Call("Home", At(1998, 3, 14, 23, 0)),          // outside
        Call("Home", At(1998, 3, 15, 8, 0)),           // the old as-of day: the new first day
        Call("Home", At(1998, 4, 14, 8, 0)),           // the new last day
        Call("Home", At(1998, 4, 15, 8, 0)),           // the new as-of day: outside
    });
    // Every run starts from a fresh invoice with the same five calls, so the three answers can be
    // compared without one affecting the next.
    auto run = [&](ShiftAnswer answer, int newMonth, int newDay, int* asked) {
        CTarvexInvoice invoice;
        invoice.SetName("March");
        // The old date has to be in place before the write-back, because the distance of the shift
        // is measured from it.
        invoice.SetDateAsOf(3, 15, 1998);
        invoice.SetCallDetailHandler(calls, FillAllCalls);
        InvoiceSheetValues v;
        v.name = "March";
        v.phones.Add(kHome);
        v.asOfMonth = newMonth;
        v.asOfDay = newDay;
        v.asOfYear = 1998;
        WriteBackInvoice(invoice, CTarvexInvoiceHandler(), v, [&](const QString& text) {
            ++*asked;
            // False selects the wording for dated calls; the typical day has a text of its own.
            EXPECT_EQ(text, InvalidCallsText(false));
            return answer;
        });
        return invoice;
    };
    int asked = 0;
    CTarvexInvoice shifted = run(ShiftAnswer::Shift, 4, 15, &asked);
    // Three calls lie outside the new period, but there is one question for the invoice and not
    // one for each call.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shifted.GetDateAsOf(), QDate(1998, 4, 15));
    CTarvexCallDetailHandler after = shifted.GetCallDetailHandler(FillAllCalls);
    ASSERT_EQ(after.GetSize(), 5);
    EXPECT_EQ(after[0].GetTime(), At(1998, 3, 23, 10, 0, 30));  // 31 days later, same time
    EXPECT_EQ(after[0].GetDurationSec(), 61u);
    // 14 March plus 31 days is 14 April, the last day of the new period, so this call fits without
    // being clamped.
    EXPECT_EQ(after[1].GetTime(), At(1998, 4, 14, 23, 0));
    // Calls that already lie in the new period are not moved. Shifting this one by 31 days as well
    // would put it on 15 April, outside the period.
    EXPECT_EQ(after[2].GetTime(), calls[2].GetTime());
    EXPECT_EQ(after[3].GetTime(), calls[3].GetTime());
    // 15 April plus 31 days would be 16 May, past the end. The call is set on the last day instead
    // and keeps its time of 8:00.
    EXPECT_EQ(after[4].GetTime(), At(1998, 4, 14, 8, 0));  // clamped into the period

    asked = 0;
    CTarvexInvoice removed = run(ShiftAnswer::Remove, 4, 15, &asked);
    EXPECT_EQ(asked, 1);
    after = removed.GetCallDetailHandler(FillAllCalls);
    // Just the two calls inside the period are left, unchanged and in their old order.
    ASSERT_EQ(after.GetSize(), 2);
    EXPECT_EQ(after[0], calls[2]);
    EXPECT_EQ(after[1], calls[3]);

    asked = 0;
    CTarvexInvoice kept = run(ShiftAnswer::KeepOldDate, 4, 15, &asked);
    EXPECT_EQ(asked, 1);
    // Keeping the old date must also keep every call. A new date with the old calls, or the other
    // way round, would leave calls outside the period.
    EXPECT_EQ(kept.GetDateAsOf(), QDate(1998, 3, 15));
    EXPECT_EQ(kept.GetCallDetailHandler(FillAllCalls), calls);

    // No call outside the new period: no question, and the new date stands.
    CTarvexInvoice invoice;
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetCallDetailHandler(Calls({Call("Home", At(1998, 3, 1, 9, 0))}), FillAllCalls);
    // As of 20 March the period runs from 20 February to 19 March, so the call of 1 March stays
    // inside. The answer given here would keep the old date, so a question asked by mistake also
    // fails the date check.
    WriteBackInvoice(invoice, CTarvexInvoiceHandler(), HomeAsOf(3, 20), [](const QString&) {
        ADD_FAILURE() << "asked";
        return ShiftAnswer::KeepOldDate;
    });
    EXPECT_EQ(invoice.GetDateAsOf(), QDate(1998, 3, 20));
}

// The "Invalid Calls" box's buttons: only Yes shifts and only No removes; Cancel and a box
// closed without a button (0) keep the old date, so nothing is lost by leaving it.
TEST(WriteBack, InvalidCallsBoxAnswers) {
    const std::pair<int, ShiftAnswer> cases[] = {{IDYES, ShiftAnswer::Shift},
                                                 {IDNO, ShiftAnswer::Remove},
                                                 {IDCANCEL, ShiftAnswer::KeepOldDate},
                                                 {0, ShiftAnswer::KeepOldDate}};
    for (const auto& [box, answer] : cases) EXPECT_EQ(ShiftAnswerOfBox(box), answer) << box;
}

// An invoice an operation changes is saved by the end of its build, or at once when no
// build starts: each operation that builds reads StartBuild's answer the same way.
TEST(WriteBack, AChangedInvoiceIsSavedByItsBuildOrAtOnce) {
    // Records what an operation asks for instead of doing it. The field runs is the answer
    // StartBuild gives, so a test can play both a build that starts and one that does not.
    struct Jobs : DocumentJobs {
        bool runs = true;
        int builds = 0;
        QList<int> saved;
        bool StartBuild(CTarvexInvoice&, int) override {
            // Requests are counted even when the build is refused, so both rounds expect a count
            // of 1.
            ++builds;
            return runs;
        }
        void SaveInvoice(int index, bool) override { saved.append(index); }
        void SavePhoneLines() override {}
    };
    struct Answers : UserQuestions {
        // The operation on a phone line goes on to the invoices only with the user's consent, so
        // this answer has to be yes.
        bool UpdateInvoices() override { return true; }
        bool LeaveAnyway(LeaveQuestion, const QString&) override { return true; }
        bool CreateCalls() override { return false; }
        ShiftAnswer ShiftCalls(const QString&) override { return ShiftAnswer::KeepOldDate; }
        bool RemoveOtherCalls(const QString&) override { return false; }
        void Tell(const QString&) override {}
    } answers;
    const CTarvexPhone home("Home", "2012001234", 'R', "AT&T Basic");
    CTarvexPhoneHandler phones;
    phones.Add(home);
    // Each round makes its own invoices, since the operations change them and a second round on
    // the same ones would find nothing left to do.
    for (const bool runs : {true, false}) {
        CTarvexInvoiceHandler invoices;
        CTarvexInvoice other, march;
        other.SetName("February");
        march.SetName("March");
        march.SetDateAsOf(3, 15, 1998);
        march.SetPhoneHandler(phones);
        // February stands first and has no lines, so March is at index 1. An operation that
        // reported or saved the wrong index, or touched every invoice, would be noticed.
        invoices.Add(other);
        invoices.Add(march);
        const QList<int> unsaved;
        const QList<int> marchSaved{1};

        Jobs line;
        line.runs = runs;
        // Name and number stay and the plan changes, which is enough to make the invoice out of
        // date.
        const CTarvexPhone moved("Home", "2012001234", 'R', "MCI Basic");
        // The returned list holds the indexes of the changed invoices, and February is not among
        // them.
        EXPECT_EQ(UpdateInvoicesFromLine(invoices, home, moved, answers, line), QList<int>{1});
        EXPECT_EQ(line.builds, 1);
        // A build that starts will save the invoice at its end, so saving here would be premature.
        // If none starts, the operation must save March itself or the change is lost.
        EXPECT_EQ(line.saved, runs ? unsaved : marchSaved) << runs;

        // A second recorder keeps the counts of this operation apart from those of the one before.
        Jobs details;
        details.runs = runs;
        InvoiceSheetValues v;
        v.name = "March";
        v.asOfMonth = 3;
        v.asOfDay = 15;
        v.asOfYear = 1998;
        // Lines and fill style are read back from the invoice, which the first operation has just
        // updated, so the sheet does not undo that change and the charge below is a new value.
        v.phones = invoices.GetAt(1).GetPhoneHandler();
        v.ldText = "$12.50";
        v.fillStyle = invoices.GetAt(1).GetInvoiceType();
        EXPECT_EQ(ChangeInvoiceDetails(invoices, 1, v, answers, details), DetailsResult::Changed);
        EXPECT_EQ(details.builds, 1);
        EXPECT_EQ(details.saved, runs ? unsaved : marchSaved) << runs;
    }
}

TEST(WriteBack, TypicalDayAndEditedLines) {
    // As of 15 May the period runs from 15 April to 14 May, so the typical day of 3 March falls
    // outside it and the question is asked.
    auto run = [](ShiftAnswer answer, int* asked) {
        CTarvexInvoice invoice;
        invoice.SetDateAsOf(3, 15, 1998);
        invoice.SetSampleDayDate(3, 3, 1998);
        invoice.SetCallDetailHandler(Calls({Call("Home", At(1998, 3, 3, 21, 15, 5), 61)}),
                                     FillTypicalDay);
        WriteBackInvoice(invoice, CTarvexInvoiceHandler(), HomeAsOf(5, 15),
                         [&](const QString& text) {
                             ++*asked;
                             EXPECT_EQ(text, InvalidCallsText(true));
                             return answer;
                         });
        return invoice;
    };
    int asked = 0;
    CTarvexInvoice shifted = run(ShiftAnswer::Shift, &asked);
    EXPECT_EQ(asked, 1);
    int m = 0, d = 0, y = 0;
    shifted.GetSampleDayDate(m, d, y);
    // From 15 March to 15 May is 61 days, and the typical day moves by the same distance: 3 March
    // plus 61 days is 3 May.
    EXPECT_EQ(QDate(y, m, d), QDate(1998, 5, 3));  // 61 days later
    // The call moves together with its day and keeps its time to the second. If the two parted,
    // the call would lie on a day the screen does not show.
    EXPECT_EQ(shifted.GetCallDetailHandler(FillTypicalDay)[0].GetTime(), At(1998, 5, 3, 21, 15, 5));
    // All calls of a typical day share that day, so removing those outside the period empties the
    // list.
    EXPECT_TRUE(run(ShiftAnswer::Remove, &asked).GetCallDetailHandler(FillTypicalDay).IsEmpty());
    EXPECT_EQ(run(ShiftAnswer::KeepOldDate, &asked).GetDateAsOf(), QDate(1998, 3, 15));

    // A day of its own left outside the period by an earlier date: the screen showed the
    // period's last day, and the calls lie there; a new date that keeps that day in the
    // period asks nothing and leaves them (and makes it the invoice's own day).
    CTarvexInvoice stale;
    stale.SetDateAsOf(3, 15, 1998);
    stale.SetSampleDayDate(1, 10, 1998);
    stale.SetCallDetailHandler(Calls({Call("Home", At(1998, 3, 14, 9, 0))}), FillTypicalDay);
    // The stored day is 10 January, but the period as of 15 March ends on 14 March, and that day
    // is shown. The period as of 20 March runs to 19 March and still contains it. Judging by the
    // stored day would ask for no reason.
    WriteBackInvoice(stale, CTarvexInvoiceHandler(), HomeAsOf(3, 20), [](const QString&) {
        ADD_FAILURE() << "asked";
        return ShiftAnswer::Shift;
    });
    EXPECT_EQ(stale.GetCallDetailHandler(FillTypicalDay)[0].GetTime(), At(1998, 3, 14, 9, 0));
    EXPECT_EQ(ShownSampleDay(stale), QDate(1998, 3, 14));

    // A line edited in the sheet: the invoice's calls of it follow.
    CTarvexInvoice invoice;
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetCallDetailHandler(Calls({Call("Home", At(1998, 3, 1, 9, 0))}), FillAllCalls);
    // The call of the rough estimate is dated 1970, far outside the period. An edit of its line
    // must reach it all the same, as the line is matched by name and not by date.
    invoice.SetCallDetailHandler(Calls({Call("Home", At(1970, 1, 1, 10, 0))}), FillRoughEstimate);
    InvoiceSheetValues v;
    v.asOfMonth = 3;
    v.asOfDay = 15;
    v.asOfYear = 1998;
    const CTarvexPhone house("House", "2013334444", 'B', "MCI Basic");
    v.phones.Add(house);
    // Each edit pairs the name before it with the line after it, and they are replayed in order:
    // Home becomes Home 1, then Home 1 becomes House. In reverse order the second edit would find
    // no call named Home 1, and the calls would stop halfway.
    v.lineEdits = {{"Home", CTarvexPhone("Home 1", "2013334444", 'R', "AT&T Basic")},
                   {"Home 1", house}};
    WriteBackInvoice(invoice, CTarvexInvoiceHandler(), v,
                     [](const QString&) { return ShiftAnswer::KeepOldDate; });
    // Both styles must show the values of the last edit. The plan AT&T Basic and the code 'R' of
    // the step between must not remain.
    for (int style : {FillRoughEstimate, FillAllCalls}) {
        const CTarvexCallDetail call = invoice.GetCallDetailHandler(style)[0];
        EXPECT_EQ(call.GetCallName(), "House");
        EXPECT_EQ(call.GetUserPlan(), "MCI Basic");
        EXPECT_EQ(call.GetBusResInd(), 'B');
        EXPECT_EQ(call.GetTnFrom(), "2013334444");
    }
}

// A damaged file may repeat one name thousands of times or hold names far past the length
// rule: each list is mended at once (a running counter per name), names are cut to the
// rule, and the calls of a cut line follow it.
TEST(PhoneRules, RepeatedAndOverlongNamesReadFromFilesAreMended) {
    const QString longX(1 << 20, QChar('x'));  // a name of 1 MB
    const QString cutX(kMaxNameLength, QChar('x'));
    const QString cutForCounter = cutX.left(kMaxNameLength - 4);  // room for " (2)"
    QStringList thousand, thousandMended;
    // The first keeps its name and the rest count on from 2, so the last one is "Home (1000)".
    for (int i = 0; i < 1000; ++i) {
        thousand.append("Home");
        thousandMended.append(i == 0 ? QString("Home") : QString("Home (%1)").arg(i + 1));
    }
    // In the first row the second Home skips 2, which is held further down, and takes 3. The next
    // one skips 4 for the same reason and takes 5. In the third row the cut after 64 characters
    // leaves a blank at the end, which is trimmed, so 63 letters remain.
    struct Row {
        const char* name;
        QStringList phones, phonesMended;
        QStringList invoices, invoicesMended;
    } rows[] = {
        {"repeats around counters a file already holds",
         {"Home", "Home", "Home (2)", "Home", "Home (4)", "A (2)", "A", "A"},
         {"Home", "Home (3)", "Home (2)", "Home (5)", "Home (4)", "A (2)", "A", "A (3)"},
         {"March", "March", "March (2)"},
         {"March", "March (3)", "March (2)"}},
        {"a thousand repeats", thousand, thousandMended, {}, {}},
        {"names past the length rule",
         {longX, QString(63, 'a') + " " + QString(10, 'b'), "Fax\t" + longX},
         {cutX, QString(63, 'a'), "Fax " + cutX.left(kMaxNameLength - 4)},
         {longX},
         {cutX}},
        {"long names that are one name once cut",
         {longX, longX + "1", longX + "2", cutX},
         // The last keeps its sound name: the cut ones take counters.
         {cutForCounter + " (2)", cutForCounter + " (3)", cutForCounter + " (4)", cutX},
         {longX, "March", longX},
         {cutX, "March", cutForCounter + " (2)"}},
    };
    for (const Row& row : rows) {
        CTarvexPhoneHandler phones;
        // All lines share one number, so nothing but the name and the position can tell them
        // apart.
        for (const QString& name : row.phones)
            phones.Add(CTarvexPhone(name, "2015550000", 'R', "AT&T Basic"));
        CTarvexInvoiceHandler invoices;
        for (const QString& name : row.invoices) {
            CTarvexInvoice invoice;
            invoice.SetName(name);
            invoices.Add(invoice);
        }
        const QList<NameChange> changes = MendNames(phones, invoices);
        QStringList names;
        for (int i = 0; i < phones.GetSize(); ++i) names.append(phones[i].GetName());
        EXPECT_EQ(names, row.phonesMended) << row.name;
        names.clear();
        for (int i = 0; i < invoices.GetSize(); ++i) names.append(invoices[i].GetName());
        EXPECT_EQ(names, row.invoicesMended) << row.name;
        // One change is expected for each entry whose name differs afterwards. A sound name
        // reported as changed, or one entry reported twice, would break the count.
        qsizetype expectedChanges = 0;
        for (int i = 0; i < row.phones.size(); ++i)
            expectedChanges += row.phones[i] != row.phonesMended[i];
        for (int i = 0; i < row.invoices.size(); ++i)
            expectedChanges += row.invoices[i] != row.invoicesMended[i];
        EXPECT_EQ(changes.size(), expectedChanges) << row.name;
        // The box names at most ten changes, each old name shown cut.
        const QString told = NameChangesText(changes);
        // The names in the list may have a million characters, so the text stays this short only
        // if old names are cut and the number of changes shown is limited.
        EXPECT_LE(told.size(), 3000) << row.name;
        // Each change shown starts on a new line. Past ten there is one more line with the number
        // of the rest, so 999 changes give 11 line breaks and 2 changes give 2.
        EXPECT_EQ(told.count('\n'), qMin<qsizetype>(changes.size(), 11)) << row.name;
        EXPECT_TRUE(MendNames(phones, invoices).isEmpty()) << row.name;  // mended once for all
    }

    // An invoice's line past the rule is cut, and its calls follow it.
    CTarvexPhoneHandler phones;
    // The phone lines are empty here, so the line in the invoice has to be mended without a phone
    // line of the same number to go by.
    CTarvexInvoiceHandler invoices;
    CTarvexInvoice march;
    march.SetName("March");
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(longX, "2012001234", 'R', "AT&T Basic"));
    march.SetPhoneHandler(lines);
    // The call carries the full overlong name. If just the line were cut, the call would belong to
    // no line of its invoice.
    march.SetCallDetailHandler(Calls({Call(longX, At(1998, 3, 2, 9, 0))}), FillAllCalls);
    invoices.Add(march);
    const QList<NameChange> changes = MendNames(phones, invoices);
    // The checks below read the first change, so the test has to stop here if there is none.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].to, cutX);
    EXPECT_EQ(invoices[0].GetPhoneHandler()[0].GetName(), cutX);
    EXPECT_EQ(invoices[0].GetCallDetailHandler(FillAllCalls)[0].GetCallName(), cutX);
    EXPECT_EQ(NameChangesText(changes),
              "Some names in your files could not be told apart or shown whole (two of one "
              "name, a line break or a tab in a name, or a name of more than 64 characters), "
              "so Tarvex!Ovra changed them:\n   Invoice 'March': its phone line '" +
                  cutX + QChar(0x2026) + "' is now '" + cutX + "'.");
    QList<NameChange> many;
    // The counters run from 2 to 13. The tenth change is "Home (11)", the last one listed, and the
    // remaining two are only counted.
    for (int i = 0; i < 12; ++i)
        many.append({NameChange::PhoneLine, "", "Home", QString("Home (%1)").arg(i + 2)});
    EXPECT_TRUE(
        NameChangesText(many).endsWith("'Home (11)'.\n   2 more names were changed the same way."));
}

// Over random lists of names (repeats, counters, blanks, control characters, long
// names), the mending gives each list what the rule says: an entry keeps a sound name no
// earlier entry kept; any other takes its mended name with the first counter from 2 that
// no other entry of the list has at that moment.
TEST(PhoneRules, MendedNamesFollowTheRuleOverRandomLists) {
    // "A" is in the pool twice to make repeats more frequent. The names of z meet on purpose: 70
    // of them are cut to the 64 another entry has, and 60 with " (2)" is exactly what the first
    // counter makes of those 64.
    const QStringList pool = {"A",
                              "A",
                              "A (2)",
                              "A (3)",
                              " A",
                              "A\n",
                              "B",
                              "\t",
                              "My Phone",
                              "My Phone (2)",
                              QString(70, 'z'),
                              QString(64, 'z'),
                              QString(60, 'z') + " (2)"};
    // A slow but simple statement of the rule. It searches the whole list again for every counter
    // instead of keeping a running one, so it can serve as a check on the faster mending.
    const auto rule = [](QStringList names) {
        QStringList kept;
        for (int i = 0; i < names.size(); ++i) {
            const QString base = MendName(names[i], DefaultPhoneName());
            // A name is sound when mending leaves it as it is. The first entry with it keeps it; a
            // later one falls through and needs a counter.
            if (base == names[i] && !kept.contains(base)) {
                kept.append(base);
                continue;
            }
            QString name = base;
            // The first pass tries the name without a counter. For "A\n" followed by "A" the base
            // "A" is held by the second entry, so the suffix " (2)" is added and tried next.
            for (unsigned counter = 2;; ++counter) {
                bool taken = false;
                // Later entries that are not mended yet count as well, with the names they have
                // now. A counter therefore never takes a name that a sound entry further down
                // still holds.
                for (int j = 0; j < names.size(); ++j)
                    taken = taken || (j != i && names[j] == name);
                if (!taken) break;
                const QString suffix = QString(" (%1)").arg(counter);
                // The suffix is always put on the base and not on the previous attempt, and the
                // base gives up as many characters as the suffix needs.
                name = base.left(kMaxNameLength - suffix.size()) + suffix;
            }
            // The new name goes back into the list at once, because the search for the next entry
            // has to see it.
            names[i] = name;
            kept.append(name);
        }
        return names;
    };
    // The seed is fixed and the standard defines the sequence of this generator, so a failing
    // round can be repeated.
    std::mt19937 random(20261213);
    for (int round = 0; round < 2000; ++round) {
        QStringList names;
        // Lists have 0 to 11 names, so the empty list is tried as well.
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) names.append(pool[random() % pool.size()]);
        CTarvexPhoneHandler phones;
        for (const QString& name : names)
            phones.Add(CTarvexPhone(name, "2015550000", 'R', "AT&T Basic"));
        CTarvexInvoiceHandler invoices;
        MendNames(phones, invoices);
        QStringList mended;
        for (int i = 0; i < phones.GetSize(); ++i) mended.append(phones[i].GetName());
        // The first mismatch ends the test and prints the names that led to it, so one failure
        // does not repeat through the other rounds.
        ASSERT_EQ(mended, rule(names)) << names.join('|').toStdString();
    }
}

// Type-ahead in the date lists: where the keys typed so far take the list.
TEST(InvoiceDates, TypeAheadFindsTheTypedItem) {
    QStringList days, months, monthsFromFebruary;
    for (int d = 1; d <= 31; ++d) days.append(QString("%1").arg(d, 2, 10, QChar('0')));
    for (int m = 1; m <= 12; ++m) months.append(MonthName(m));
    // The months of the first rate year, without January: every row is one lower than in the full
    // list.
    monthsFromFebruary = months.mid(1);
    const QStringList years = {"1997", "1998"}, none;
    struct Row {
        const char* name;
        // A reference to one of the lists above, so these must live as long as the table.
        const QStringList& items;
        int current;
        const char* typed;
        int row;
    } rows[] = {
        {"a year begins from the next", years, 0, "1", 1},
        {"the year typed over itself", years, 0, "1997", 0},
        {"the other year", years, 0, "1998", 1},
        {"no such year", years, 0, "2", -1},
        {"a month from December", months, 11, "J", 0},
        {"Jun from December", months, 11, "Jun", 5},
        {"Jun in the first rate year", monthsFromFebruary, 10, "jun", 4},
        {"July", months, 11, "Jul", 6},
        {"a repeated key steps", months, 0, "aa", 3},
        {"a day by its number", days, 9, "5", 4},
        {"a day of two digits", days, 9, "15", 14},
        {"a day's first digit", days, 9, "1", 10},
        {"the day typed over itself", days, 9, "10", 9},
        {"eleven", days, 9, "11", 10},
        {"a day with its zero", days, 9, "05", 4},
        {"thirty from ten", days, 9, "3", 29},
        {"an empty list", none, -1, "1", -1},
    };
    // A single key looks from the item after the current one, so pressing it again moves on: "1"
    // on day 10 gives 11. Longer text may stay on the current item, so "10" remains there. "aa"
    // counts as a repeated key. "5" finds "05" by its number, but "3" prefers "30", which begins
    // with it. Case does not matter, and -1 means that nothing fits.
    for (const Row& row : rows)
        EXPECT_EQ(TypeAheadRow(row.items, row.current, row.typed), row.row) << row.name;
}

// Two lines of an invoice in a file with one name and one number: no call tells which of
// them it is. Every call stays, on the first line; the calls made for the analysis go, so
// the invoice reads as not built and is built again. Lines of one name and other numbers
// keep theirs (their calls are told apart by the number).
TEST(PhoneRules, LinesOfOneNameAndNumberLeaveTheirInvoiceUnbuilt) {
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    CTarvexInvoiceHandler invoices;
    // The first round makes March, where both lines have the same number, and the second makes
    // April, where the numbers differ. Everything else is alike, so a different outcome can only
    // come from the number.
    for (const bool oneNumber : {true, false}) {
        CTarvexInvoice invoice;
        invoice.SetName(oneNumber ? "March" : "April");
        invoice.SetInvoiceType(FillAllCalls);
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
        lines.Add(
            CTarvexPhone("Home", oneNumber ? "2012001234" : "2015550000", 'B', "Sprint Basic"));
        invoice.SetPhoneHandler(lines);
        CTarvexCallDetail business = Call("Home", At(1998, 3, 3, 9, 0));
        // The call gets the number of the second line. In March this is also the number of the
        // first line, so the number no longer tells where the call belongs.
        business.SetTnFrom(lines[1].GetNumber());
        business.SetBusResInd('B');
        business.SetUserPlan("Sprint Basic");
        const CTarvexCallDetailHandler calls =
            Calls({Call("Home", At(1998, 3, 2, 9, 0)), business});
        invoice.SetCallDetailHandler(calls, FillAllCalls);
        // The same calls are stored as the generated ones, so both invoices read as built before
        // the mending.
        invoice.SetGeneratedCallDetailHandler(calls);
        invoices.Add(invoice);
    }
    MendNames(phones, invoices);
    const CTarvexInvoice march = invoices[0];
    // The second line gets its counter although no call can be assigned to it, since an invoice
    // must not hold two lines of one name.
    EXPECT_EQ(march.GetPhoneHandler()[1].GetName(), "Home (2)");
    // Generated calls kept under a guessed line would give a wrong analysis without any sign of
    // it. With none left, the invoice shows that it needs a new build.
    EXPECT_EQ(march.GetNumberOfGeneratedCalls(), 0);
    const CTarvexCallDetailHandler kept = march.GetCallDetailHandler(FillAllCalls);
    ASSERT_EQ(kept.GetSize(), 2);
    EXPECT_EQ(kept[0].GetCallName(), "Home");
    EXPECT_EQ(kept[1].GetCallName(), "Home");
    EXPECT_EQ(kept[1].GetUserPlan(), "Sprint Basic");  // as entered
    // A text that is not empty says that the invoice is not built.
    EXPECT_FALSE(UnbuiltInvoiceText(march).isEmpty());
    const CTarvexInvoice april = invoices[1];
    // The numbers differ in April, so its generated calls can be assigned and are kept, the second
    // one under the new name of its line.
    ASSERT_EQ(april.GetNumberOfGeneratedCalls(), 2);
    EXPECT_EQ(april.GetGeneratedCallDetailHandler()[1].GetCallName(), "Home (2)");
    EXPECT_EQ(april.GetCallDetailHandler(FillAllCalls)[1].GetCallName(), "Home (2)");
}
