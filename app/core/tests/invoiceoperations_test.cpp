// Invoices created, renamed and deleted as the invoices screen asks: each change is saved
// once, and a rename to the name the invoice has writes nothing.
#include "tarvexcore/invoiceoperations.h"

#include <gtest/gtest.h>
#include <orbly/document.h>

using namespace tarvex;

namespace {

class SavesKept : public DocumentJobs {
public:
    bool StartBuild(CTarvexInvoice&, int) override { return false; }
    void SaveInvoice(int index, bool) override { saved.append(index); }
    void SavePhoneLines() override {}
    QList<int> saved;
};

CTarvexInvoice Named(const QString& name) {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    return invoice;
}

TEST(InvoiceOperations, EachChangeIsSavedOnce) {
    CTarvexDoc document;  // never loaded: it writes nothing
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    SavesKept jobs;
    EXPECT_EQ(CreateInvoice(invoices, Named("March"), jobs), 0);
    EXPECT_EQ(CreateInvoice(invoices, Named("April"), jobs), 1);
    EXPECT_EQ(jobs.saved, QList<int>({0, 1}));
    EXPECT_FALSE(RenameInvoice(invoices, 1, "April", jobs));  // its own name
    EXPECT_FALSE(RenameInvoice(invoices, 2, "May", jobs));    // no such invoice
    EXPECT_EQ(jobs.saved.size(), 2);
    EXPECT_TRUE(RenameInvoice(invoices, 1, "Spring", jobs));
    EXPECT_EQ(invoices[1].GetName(), QString("Spring"));
    EXPECT_EQ(jobs.saved.last(), 1);
    EXPECT_TRUE(DeleteInvoice(document, 0).isEmpty());
    ASSERT_EQ(invoices.GetSize(), 1);
    EXPECT_EQ(invoices[0].GetName(), QString("Spring"));
}

// The invoice handed to the next entry screen goes with its invoice, and only with it.
TEST(InvoiceOperations, ADeletedInvoiceIsHandedToNoScreen) {
    CTarvexDoc document;
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    SavesKept jobs;
    for (const char* name : {"March", "April", "May"}) CreateInvoice(invoices, Named(name), jobs);
    CTarvexInvoice* may = &invoices.ElementAt(2);
    document.SetCurrentInvoice(may);
    EXPECT_TRUE(DeleteInvoice(document, 0).isEmpty());
    EXPECT_EQ(document.GetCurrentInvoice(), may);
    EXPECT_EQ(document.GetCurrentInvoice()->GetName(), QString("May"));
    EXPECT_TRUE(DeleteInvoice(document, invoices.Find("May")).isEmpty());
    EXPECT_EQ(document.GetCurrentInvoice(), nullptr);
    EXPECT_TRUE(DeleteInvoice(document, 5).isEmpty());  // no such invoice
    ASSERT_EQ(invoices.GetSize(), 1);
    EXPECT_EQ(invoices[0].GetName(), QString("April"));
}

}  // namespace
