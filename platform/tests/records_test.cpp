// Phone lines and invoices through their files.
#include <orbly/callimport.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

#include "testsupport.h"

namespace {

using RecordsTest = DataFolderTest;

// Fills the totals, both dates, the phone lines, three call lists and the generated list, so that
// comparing a saved invoice with its reread copy notices a field lost on the way. The quotes and
// the ü make the writer escape text and keep characters outside ASCII. Other tests edit the saved
// bytes by exact text, such as "seconds":3725 and "type":0, so a change to these values must be
// carried over to them.
CTarvexInvoice FullInvoice(const QString& name) {
    CTarvexInvoice inv;
    inv.SetName(name);
    inv.SetInvoiceType(FillTypicalDay);
    inv.SetDateAsOf(3, 15, 1998);
    inv.SetSampleDayDate(2, 20, 1998);
    inv.SetLdTotalCharges(12.5);
    inv.SetIntlTotalCharges(7.25);
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone(QStringLiteral("Home \"main\" line"), QStringLiteral("2125550100"), 'R',
                            QStringLiteral(" Don't know")));
    phones.Add(CTarvexPhone(QStringLiteral("Büro"), QStringLiteral("2015550199"), 'B',
                            QStringLiteral("Plan B")));
    inv.SetPhoneHandler(phones);
    CTarvexCallDetail estimate = MakeCall(QStringLiteral("Büro"), QStringLiteral("3105550123"),
                                          Local(1970, 1, 1, 17, 30), 95);
    estimate.SetEstimateNumOfCalls(25);
    // The second argument chooses which of the invoice's call lists is replaced, so this call and
    // the two after it fill three separate lists, and a mix-up between lists shows in the
    // comparison.
    inv.SetCallDetailHandler(Calls({estimate}), FillRoughEstimate);
    inv.SetCallDetailHandler(Calls({MakeCall(QStringLiteral("Büro"), QStringLiteral("France"),
                                             Local(1998, 2, 20, 23, 5), 61, CallInternational)}),
                             FillTypicalDay);
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, and the start at 00:30:59 has seconds of
    // its own, so rounding either value to minutes would make the reread call differ.
    inv.SetCallDetailHandler(
        Calls({MakeCall(QStringLiteral("Home \"main\" line"), QStringLiteral("3105550123"),
                        Local(1998, 3, 1, 0, 30, 59), 3725)}),
        FillAllCalls);
    CTarvexCallDetail generated = MakeCall(QStringLiteral("Büro"), QStringLiteral("France"),
                                           Local(1998, 3, 14, 23, 5), 61, CallInternational);
    generated.SetAmount(0.1 + 0.2);  // not exactly representable: must come back bit for bit
    inv.SetGeneratedCallDetailHandler(Calls({generated}));
    return inv;
}

// Things that can stand where a file of the data folder belongs, and what the store says
// of each. Made anew for each path (root reads every file, so an input/output error
// stands in for a file the system refuses to read).
struct InThePlace {
    // Label for the trace, so that a failed check says which thing stood there.
    const char* what;
    // Puts the thing at the full path and returns false if that did not work; the path must be
    // free beforehand, since making a link or a pipe fails on a name already taken.
    std::function<bool(const QString& path)> make;
    // The exact text expected from the load, compared as a whole and not by a part of it.
    QString problem;
};

// Callers make the things in list order, and the tests derive file numbers and kept names from
// that order. The pipe and the link to /dev/zero would hold up or never end a plain read, so they
// must be recognised before reading. The link to /proc/self/mem looks like an ordinary file and
// fails when read from its start, because address 0 is not mapped.
std::vector<InThePlace> ThingsInTheFilesPlace() {
    return {
        {"folder", [](const QString& p) { return QDir().mkpath(p + QStringLiteral("/inside")); },
         QStringLiteral("it is a folder, not a file")},
        {"pipe",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {"link to /dev/zero",
         [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {"1 GB file",
         [](const QString& p) {
             // Growing the file by resize writes no data, so it needs hardly any disk space
             // although its size is 1,073,741,824 bytes, eight times the 128 MB named in the
             // message.
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(1024LL * 1024 * 1024);  // sparse
         },
         QStringLiteral("it is larger than 128 MB, far larger than any file of its kind")},
        {"input/output error",
         [](const QString& p) { return QFile::link(QStringLiteral("/proc/self/mem"), p); },
         qt_error_string(EIO)},
    };
}

// One handler changes the list while a second one loads the file, so what the second sees has
// really been written and is not just in the first one's memory.
TEST_F(RecordsTest, PhoneLinesRoundTripAndAreSavedWhenTheyChange) {
    CTarvexPhoneHandler stored;
    EXPECT_EQ(stored.Load(), 0);  // no file yet
    stored.Add(CTarvexPhone(QStringLiteral("My Phone"), QStringLiteral("2125550100"), 'R',
                            QStringLiteral("Basic")));
    stored.Add(CTarvexPhone(QStringLiteral("Shop"), QStringLiteral("2015550199"), 'B',
                            QStringLiteral(" Don't know")));

    CTarvexPhoneHandler reread;
    ASSERT_EQ(reread.Load(), 2);  // saved by Add, without an explicit Save
    EXPECT_EQ(reread, stored);

    // Neither this change nor the removal is followed by a Save. The reload below finds one line
    // with the new number, which it can do only if both were written.
    stored.SetAt(0, CTarvexPhone(QStringLiteral("My Phone"), QStringLiteral("2125550101"), 'R',
                                 QStringLiteral("Basic")));
    stored.RemoveAt(1);
    ASSERT_EQ(reread.Load(), 1);
    EXPECT_EQ(reread.GetAt(0).GetNumber(), QStringLiteral("2125550101"));
    // Find answers -1 for a name that is not in the list.
    EXPECT_EQ(reread.Find(QStringLiteral("Shop")), -1);

    // An invoice's copy of the lines never writes the user's file.
    CTarvexPhoneHandler copy = stored;
    EXPECT_FALSE(copy.IsStored());
    copy.Add(CTarvexPhone(QStringLiteral("Copy only"), QString(), 'R', QString()));
    // Still one line: had the copy's Add reached the file, this load would return 2.
    ASSERT_EQ(reread.Load(), 1);
}

// The cases run in order in one folder, and the name each file is kept under depends on the cases
// before it: three damaged files take .damaged, .damaged-2 and .damaged-3, while newer ones count
// separately from .newer. Adding or moving a case means changing the names after it.
TEST_F(RecordsTest, AnUnreadablePhoneFileIsLeftAloneUntilTheUserAgreesToKeepItAside) {
    const QString file = QStringLiteral("phones.json");
    // In the last case the version is far beyond any integer type and "phones" is an object
    // instead of a list. It must still count as newer, so the version has to be judged before the
    // rest of the content.
    const struct {
        const char* what;
        QByteArray bytes;
        // Load returns either the number of lines or one of these codes, and GetLoadError goes on
        // giving the code until the file is kept aside.
        int error;
        const char* keptAs;
    } cases[] = {
        {"cut short", QByteArrayLiteral("{\"format\":\"tarvex-phones\",\"version\":1,\"pho"),
         CTarvexPhoneHandler::ErrDamaged, "phones.json.damaged"},
        {"bad line",
         QByteArrayLiteral("{\"format\":\"tarvex-phones\",\"version\":1,\"phones\":[1]}"),
         CTarvexPhoneHandler::ErrDamaged, "phones.json.damaged-2"},
        {"empty", QByteArray(), CTarvexPhoneHandler::ErrDamaged, "phones.json.damaged-3"},
        {"newer", QByteArrayLiteral("{\"format\":\"tarvex-phones\",\"version\":2,\"phones\":[]}"),
         CTarvexPhoneHandler::ErrNewerFormat, "phones.json.newer"},
        {"far newer",
         QByteArrayLiteral("{\"format\":\"tarvex-phones\",\"version\":1e30,\"phones\":{}}"),
         CTarvexPhoneHandler::ErrNewerFormat, "phones.json.newer-2"},
    };
    // Collects each kept path with its bytes and compares them after the last case, when a later
    // case would already have overwritten an earlier copy.
    QList<QPair<QString, QByteArray>> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // From the second case on, this replaces the readable file that the end of the previous
        // pass saved.
        WriteBytes(file, c.bytes);
        CTarvexPhoneHandler phones;
        EXPECT_EQ(phones.Load(), c.error);
        EXPECT_EQ(phones.GetLoadError(), c.error);
        EXPECT_EQ(phones.GetSize(), 0);

        // Until the user has been asked, nothing writes the file.
        phones.Add(CTarvexPhone(QStringLiteral("Home"), QString(), 'R', QString()));
        // Add and RemoveAt save by themselves on a healthy file. Here they may change the list in
        // memory but must leave the file's bytes as they are, which is compared below.
        phones.RemoveAt(0);
        EXPECT_EQ(phones.Save(), CTarvexPhoneHandler::ErrFileUnread);
        // Assigning a fresh handler empties the list but must not lift the block, otherwise the
        // Save that follows would write an empty list over the file.
        phones = CTarvexPhoneHandler();
        EXPECT_EQ(phones.Save(), CTarvexPhoneHandler::ErrFileUnread);
        EXPECT_EQ(ReadBytes(file), c.bytes);
        CTarvexPhoneHandler again;
        EXPECT_EQ(again.Load(), c.error);  // so the next start asks again

        // Yes: the file goes aside under a name of its own, the list starts empty.
        const QString keptPath = phones.KeepUnreadableFile();
        EXPECT_EQ(keptPath, Path(QLatin1String(c.keptAs)));
        EXPECT_EQ(phones.GetLoadError(), 0);
        EXPECT_FALSE(QFile::exists(Path(file)));
        kept.append({keptPath, c.bytes});
        EXPECT_EQ(phones.KeepUnreadableFile(), QString());  // nothing left to keep
        phones.Add(CTarvexPhone(QStringLiteral("Home"), QString(), 'R', QString()));
        EXPECT_EQ(phones.Save(), 0);
        // The handler that failed to load before the file was put aside loads it now, so an
        // earlier error does not stick to a handler once the file is readable.
        EXPECT_EQ(again.Load(), 1);
    }
    // No kept copy was ever overwritten.
    for (const auto& [path, bytes] : kept) EXPECT_EQ(ReadBytes(QFileInfo(path).fileName()), bytes);
}

// Goes first through things standing at the file's own path, then through a file that blocks the
// folder. In both, Save refuses until KeepUnreadableFile has renamed what is in the way, and it is
// the thing itself that moves, a link and not its target.
TEST_F(RecordsTest, WhatStandsInThePhoneFilesPlaceIsNamedAndPutAsideNeverRead) {
    const QString file = Path(QStringLiteral("phones.json"));
    int kept = 0;
    for (const InThePlace& thing : ThingsInTheFilesPlace()) {
        SCOPED_TRACE(thing.what);
        ASSERT_TRUE(thing.make(file));
        CTarvexPhoneHandler phones;
        EXPECT_EQ(phones.Load(), CTarvexPhoneHandler::ErrDamaged);
        EXPECT_EQ(phones.GetLoadProblem(), thing.problem);
        EXPECT_EQ(phones.Save(), CTarvexPhoneHandler::ErrFileUnread);
        const QString keptPath = phones.KeepUnreadableFile();
        // The counter is raised before the comparison, so the first thing gives 1 and plain
        // .damaged, the second gives 2 and .damaged-2, and the fifth .damaged-5.
        EXPECT_EQ(keptPath, ++kept == 1 ? file + QStringLiteral(".damaged")
                                        : file + QStringLiteral(".damaged-%1").arg(kept));
        // exists() follows a link and answers for its target, so isSymLink() is asked too; only
        // when both are false is the name really free, as the next line requires.
        EXPECT_TRUE(QFileInfo(keptPath).exists() || QFileInfo(keptPath).isSymLink());
        EXPECT_FALSE(QFileInfo(file).exists() || QFileInfo(file).isSymLink());
        // With the name free, the same handler loads an empty list without an error, and the next
        // thing can be made at this path.
        EXPECT_EQ(phones.Load(), 0);
    }

    // A file where the data folder, or a folder above it, should be: that file is named
    // and is what is put aside; the folder is made again by the next save.
    struct Blocked {
        const char* file;    // the file in the way
        const char* folder;  // the data folder
        QString problem;
    };
    // In the first case the file has the data folder's own name; in the second it has the name of
    // a folder two levels above it. The wording differs, but in both the path reported is that of
    // the blocking file.
    const Blocked blocked[] = {
        {"folder", "folder",
         QStringLiteral("a file stands where the folder of your phone lines and invoices "
                        "should be")},
        {"up", "up/Halvorix/Orbly",
         QStringLiteral("a file stands where a folder of the path of your phone lines and "
                        "invoices should be")},
    };
    for (const Blocked& b : blocked) {
        SCOPED_TRACE(b.folder);
        const QString inTheWay = Path(QLatin1String(b.file));
        WriteBytes(QLatin1String(b.file), "a file");
        // The data folder is a setting of the whole process and not of one handler, so each pass
        // sets it here and puts it back at its end.
        OrblySetDataFolder(Path(QLatin1String(b.folder)));
        CTarvexPhoneHandler phones;
        EXPECT_EQ(phones.Load(), CTarvexPhoneHandler::ErrDamaged);
        EXPECT_EQ(phones.GetLoadProblem(), b.problem);
        EXPECT_EQ(phones.GetUnreadablePath(), inTheWay);
        EXPECT_EQ(phones.Save(), CTarvexPhoneHandler::ErrFileUnread);
        // A blocking file gets a suffix of its own, unlike .damaged or .newer, since its content
        // was never judged; it must come through unchanged.
        EXPECT_EQ(phones.KeepUnreadableFile(), inTheWay + QStringLiteral(".not-a-folder"));
        QFile kept(inTheWay + QStringLiteral(".not-a-folder"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("a file"));
        EXPECT_EQ(phones.GetLoadError(), 0);
        EXPECT_EQ(phones.GetUnreadablePath(), QString());
        phones.Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2125550100"), 'R',
                                QStringLiteral("Basic Rate")));
        // Save has to make the missing folders itself: for the second case that is three levels,
        // starting with the name the file has just given up.
        EXPECT_EQ(phones.Save(), 0);
        CTarvexPhoneHandler again;
        EXPECT_EQ(again.Load(), 1);
        // Back to the test's own folder, which the next pass and the check after the loop rely on.
        OrblySetDataFolder(m_dir.path());
    }
    // An unreadable phone-line file itself is what is named.
    WriteBytes(QStringLiteral("phones.json"), "{");
    CTarvexPhoneHandler phones;
    EXPECT_EQ(phones.Load(), CTarvexPhoneHandler::ErrDamaged);
    EXPECT_EQ(phones.GetUnreadablePath(), file);
}

// Another program changes an invoice file while the list holds it (in place, or by a new
// file put in its place): the next save, whole or in steps, first keeps that file under
// the first free "<file>.changed" name and says so; a file only this list wrote is written
// over as before.
TEST_F(RecordsTest, AnInvoiceFileChangedByAnotherProgramIsKeptAsideBeforeASave) {
    {
        // A separate handler writes the files, so the one under test knows them only from its own
        // Load, as after a fresh start.
        CTarvexInvoiceHandler writer;
        writer.Add(FullInvoice(QStringLiteral("A")));
        writer.Add(FullInvoice(QStringLiteral("B")));
        ASSERT_EQ(writer.Save(), 0);
    }
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    ASSERT_EQ(invoices.Load(failed), 2);
    // Saving what was just loaded, whole and by index, keeps nothing aside: a file nobody else
    // touched since the load must not be taken for a changed one.
    ASSERT_EQ(invoices.Save(), 0);
    ASSERT_EQ(invoices.Save(0), 0);
    EXPECT_TRUE(invoices.TakeKeptFiles().isEmpty());
    const QString fileA = Path(QStringLiteral("invoice-0001.json"));
    const QString fileB = Path(QStringLiteral("invoice-0002.json"));
    // Takes a full path and gives empty bytes if the file cannot be opened; the asserts that look
    // for the changed name would then stop the test.
    const auto readFile = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Change {
        const char* how;
        // Receives the full path of the invoice file and the bytes of the other program, and
        // returns false if they were not all written.
        std::function<bool(const QString& path, const QByteArray& bytes)> write;
    };
    const Change changes[] = {
        {"in place",
         [](const QString& path, const QByteArray& bytes) {
             // Truncating keeps the same file on disk and changes just its content, so a check
             // that looked only at the file's identity would miss it.
             QFile f(path);
             return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    f.write(bytes) == bytes.size();
         }},
        {"a new file renamed over it",
         [](const QString& path, const QByteArray& bytes) {
             QFile f(path + QStringLiteral(".new"));
             // The comma operator closes the file before the rename, so that all buffered bytes
             // are in it when it takes the invoice's name. After the rename the path leads to a
             // different file on disk.
             return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() &&
                    (f.close(), ::rename(QFile::encodeName(f.fileName()).constData(),
                                         QFile::encodeName(path).constData()) == 0);
         }},
    };
    int count = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        ++count;
        const QString suffix =
            count == 1 ? QStringLiteral(".changed") : QStringLiteral(".changed-%1").arg(count);
        // Their version of A: another name, and a size of its own.
        const QByteArray theirsA =
            readFile(fileA).replace("\"name\":\"A\"", "\"name\":\"A, theirs\"");
        // Guards the replace above: had it found no match, the bytes would equal our own and the
        // test would prove nothing.
        ASSERT_TRUE(theirsA.contains("A, theirs"));
        ASSERT_TRUE(change.write(fileA, theirsA));
        // The count makes the amount differ in each pass, 2.25 and then 3.25, so our version
        // differs both from theirs and from the one saved before.
        invoices.ElementAt(0).SetLdTotalCharges(1.25 + count);
        ASSERT_EQ(invoices.Save(0), 0);
        QList<OrblyKeptFile> kept = invoices.TakeKeptFiles();
        ASSERT_EQ(kept.size(), 1);
        // The name reported is the one in our list, not the "A, theirs" inside the file that was
        // kept.
        EXPECT_EQ(kept[0].what, QStringLiteral("A"));
        EXPECT_EQ(kept[0].path, fileA);
        EXPECT_EQ(kept[0].keptAs, fileA + suffix);
        EXPECT_EQ(readFile(fileA + suffix), theirsA);
        EXPECT_TRUE(invoices.TakeKeptFiles().isEmpty());  // said once
        // The same through the save in steps, for B.
        const QByteArray theirsB =
            readFile(fileB).replace("\"name\":\"B\"", "\"name\":\"B, theirs\"");
        ASSERT_TRUE(theirsB.contains("B, theirs"));
        ASSERT_TRUE(change.write(fileB, theirsB));
        // The save in steps is begun with the index of one invoice, then written, then ended. The
        // result and the kept file are asked for after EndSave, and the same pending object has to
        // go through all three calls.
        CTarvexInvoiceHandler::PendingSave save = invoices.BeginSave(1);
        invoices.WriteSave(save);
        ASSERT_EQ(invoices.EndSave(save), 0);
        kept = invoices.TakeKeptFiles();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].what, QStringLiteral("B"));
        EXPECT_EQ(kept[0].keptAs, fileB + suffix);
        EXPECT_EQ(readFile(fileB + suffix), theirsB);
        // Ours in place; saved again, nothing more is kept.
        CTarvexInvoiceHandler reread;
        QList<unsigned> none;
        // Two and not more: the kept .changed files lie in the same folder but are not loaded as
        // invoices.
        ASSERT_EQ(reread.Load(none), 2);
        EXPECT_EQ(reread.GetAt(0), invoices.GetAt(0));
        EXPECT_EQ(reread.GetAt(1), invoices.GetAt(1));
        // After a save the list must take its own new file as the known one, otherwise this second
        // save would put our own version aside.
        ASSERT_EQ(invoices.Save(), 0);
        EXPECT_TRUE(invoices.TakeKeptFiles().isEmpty());
    }
}

// File 1 holds a good invoice and the numbers from 2 on hold things that cannot be loaded. The two
// rounds check the reasons given and the names used for keeping, and the last part checks what
// happens when no name is left.
TEST_F(RecordsTest, UnreadableInvoiceFilesArePutAsideNamedAndNeverDeleted) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(FullInvoice(QStringLiteral("Good")));
    ASSERT_EQ(invoices.Save(), 0);
    // Starting from a real saved file, only the version number makes these bytes unreadable, so
    // the reason must come from the version and not from broken content.
    QByteArray newer = ReadBytes(QStringLiteral("invoice-0001.json"));
    newer.replace("\"version\":1", "\"version\":2");
    // Thing i of this list becomes file i + 2: the five shared ones take 2 to 6, newer takes 7,
    // damaged 8 and the dangling link 9. The check of invoice-0007 after the rounds depends on
    // this order.
    std::vector<InThePlace> things = ThingsInTheFilesPlace();
    things.push_back({"newer",
                      [&](const QString& p) {
                          QFile f(p);
                          return f.open(QIODevice::WriteOnly) && f.write(newer) == newer.size();
                      },
                      QStringLiteral("it was written by a newer version of Tarvex!Ovra")});
    things.push_back({"damaged",
                      [](const QString& p) {
                          QFile f(p);
                          return f.open(QIODevice::WriteOnly) && f.write("{") == 1;
                      },
                      QStringLiteral("it is damaged")});
    // Never created, so the link made to it points nowhere.
    const QString nowhere = Path(QStringLiteral("moved-away.json"));
    things.push_back(
        {"link to a missing file", [&](const QString& p) { return QFile::link(nowhere, p); },
         "it is a link to " + QDir::toNativeSeparators(nowhere) + ", which does not exist"});
    // Pads the number with zeros to at least four digits, so 2 gives invoice-0002.json, the form
    // in which the store writes its names.
    auto name = [](unsigned n) {
        return QStringLiteral("invoice-%1.json").arg(n, 4, 10, QLatin1Char('0'));
    };
    for (int round = 1; round <= 2; ++round) {  // the second round finds the first's names taken
        SCOPED_TRACE(round);
        QList<unsigned> numbers;
        for (size_t i = 0; i < things.size(); ++i) {
            numbers.append(static_cast<unsigned>(i) + 2);
            ASSERT_TRUE(things[i].make(Path(name(numbers.last()))));
        }
        CTarvexInvoiceHandler reread;
        QList<unsigned> failed;
        EXPECT_EQ(reread.Load(failed), 1);  // at once: no pipe or device was read
        // Compared as a list, so the failed numbers must also come in rising order; the checks
        // below pair them with the things by index.
        ASSERT_EQ(failed, numbers);
        const QList<OrblyFileFailure> described = reread.DescribeFailedFiles(failed);
        ASSERT_EQ(described.size(), numbers.size());
        for (size_t i = 0; i < things.size(); ++i) {
            EXPECT_EQ(described[i].path, Path(name(numbers[i])));
            EXPECT_EQ(described[i].reason, things[i].problem) << things[i].what;
        }
        QList<OrblyFileFailure> notMoved;
        // RemoveAt returns how many files it moved and takes their numbers out of the list passed
        // in. Whatever it cannot move stays in that list and is described in the third argument.
        EXPECT_EQ(reread.RemoveAt(failed, 1, &notMoved), numbers.size());
        EXPECT_TRUE(failed.isEmpty());
        EXPECT_TRUE(notMoved.isEmpty());
        for (size_t i = 0; i < things.size(); ++i) {
            // The expected name follows from the reason: the text of the newer version gives
            // .newer, the others .damaged, and the second round adds -2 because the first round's
            // names are still there.
            const QString kept =
                Path(name(numbers[i])) +
                (things[i].problem.contains(QStringLiteral("newer")) ? QStringLiteral(".newer")
                                                                     : QStringLiteral(".damaged")) +
                (round == 1 ? QString() : QStringLiteral("-2"));
            // Needed for the link to the missing file: exists() is false for it even after the
            // move, and isSymLink() alone shows that it was kept.
            EXPECT_TRUE(QFileInfo(kept).exists() || QFileInfo(kept).isSymLink())
                << things[i].what << " " << qPrintable(kept);
        }
        QList<unsigned> none;
        EXPECT_EQ(reread.Load(none), 1);
        EXPECT_TRUE(none.isEmpty());
    }
    // Number 7 is the newer file, index 5 plus 2, and -2 marks the second round; its bytes must
    // not change by being put aside.
    EXPECT_EQ(ReadBytes(QStringLiteral("invoice-0007.json.newer-2")), newer);

    // Files that cannot be moved stay, are reported, and come again at the next start.
    WriteBytes(name(20), "{");
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    reread.Load(failed);
    ASSERT_EQ(failed, QList<unsigned>{20});
    // Takes .damaged for n = 1 and .damaged-2 to .damaged-1000 for the rest, so the search for a
    // free name has to give up instead of running on or replacing a file.
    for (int n = 1; n <= 1000; ++n)  // every name it could take
        WriteBytes(
            name(20) + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n)),
            "");
    QList<OrblyFileFailure> notMoved;
    // Nothing moved: the result is 0, the number stays in the list, and the file keeps its name
    // and content.
    EXPECT_EQ(reread.RemoveAt(failed, 1, &notMoved), 0);
    EXPECT_EQ(failed, QList<unsigned>{20});
    ASSERT_EQ(notMoved.size(), 1);
    EXPECT_EQ(notMoved[0].path, Path(name(20)));
    EXPECT_EQ(ReadBytes(name(20)), QByteArray("{"));
}

// File numbers are unsigned 32-bit values, and the test goes to the end of that range. Whatever
// number a save picks, the name made from it must be recognised by the next load, or the invoice
// would vanish from the list.
TEST_F(RecordsTest, EveryNumberTheWriterGivesIsReadBack) {
    // Each call starts with a fresh handler that loads the folder first, so the number it picks
    // comes from the files on disk and not from a counter kept in memory.
    auto saveNew = [](const QString& name) {
        CTarvexInvoiceHandler invoices;
        QList<unsigned> failed;
        invoices.Load(failed);
        CTarvexInvoice invoice;
        invoice.SetName(name);
        // Add returns the index of the new invoice, which Save takes to write that one alone.
        EXPECT_EQ(invoices.Save(invoices.Add(invoice)), 0);
        return invoices.ElementAt(invoices.Find(name)).GetFileNumber();
    };
    CTarvexInvoice high;
    high.SetName(QStringLiteral("high"));
    CTarvexInvoiceHandler invoices;
    invoices.Add(high);
    ASSERT_EQ(invoices.Save(), 0);
    // Renaming a saved file gives the folder a high number without a billion saves before it.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("invoice-0001.json")),
                              Path(QStringLiteral("invoice-999999999.json"))));
    // The next number is one above the highest found, 999999999 + 1, so the name grows to ten
    // digits; the four digits are a minimum width and not a limit.
    EXPECT_EQ(saveNew(QStringLiteral("ten digits")), 1000000000u);
    // 4294967295 is the largest unsigned 32-bit number. One more would wrap to 0, so the choice
    // falls back to the first gap, which is 1 because invoice-0001 was renamed away above.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("invoice-999999999.json")),
                              Path(QStringLiteral("invoice-4294967295.json"))));
    EXPECT_EQ(saveNew(QStringLiteral("past the last")), 1u);  // the first free number
    EXPECT_EQ(saveNew(QStringLiteral("next free")), 2u);
    // This number, 2 to the power of 32, does not fit and would wrap to 0 if it were cut off. The
    // file is passed over altogether: it is neither loaded nor reported, although its content is
    // broken.
    WriteBytes(QStringLiteral("invoice-4294967296.json"), "{");  // no number of ours
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    EXPECT_EQ(reread.Load(failed), 4);
    EXPECT_TRUE(failed.isEmpty());
    QStringList names;
    for (int i = 0; i < reread.GetSize(); ++i) names.append(reread.GetAt(i).GetName());
    // The invoices come in order of their file numbers, 1, 2, 1000000000 and 4294967295, and not
    // in the order in which they were saved.
    EXPECT_EQ(names, (QStringList{QStringLiteral("past the last"), QStringLiteral("next free"),
                                  QStringLiteral("ten digits"), QStringLiteral("high")}));
}

TEST_F(RecordsTest, InvoiceRoundTripKeepsEveryField) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(FullInvoice(QStringLiteral("Invoice as of March 1998")));
    // An invoice with nothing but a name checks that default values, too, come back equal to what
    // was in memory.
    CTarvexInvoice empty;
    empty.SetName(QStringLiteral("Blank"));
    invoices.Add(empty);
    ASSERT_EQ(invoices.Save(), 0);

    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 2);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(reread.GetAt(0), invoices.GetAt(0));
    EXPECT_EQ(reread.GetAt(1), invoices.GetAt(1));
    int m = 0, d = 0, y = 0;
    reread.GetAt(1).GetDateAsOf(m, d, y);
    EXPECT_EQ(y, 1970);  // no date
    // Compared exactly on purpose: 0.1 + 0.2 is 0.30000000000000004 as a double, and a writer that
    // gave fewer digits would return 0.3, another value.
    EXPECT_EQ(reread.GetAt(0).GetGeneratedCallDetailHandler().GetAt(0).GetAmount(), 0.1 + 0.2);
}

// A call no plan could price carries "unpriced": true beside its amount; every other call
// is written as before, so a copy that does not know the mark reads the file (amount 0).
TEST_F(RecordsTest, AnUnpricedCallIsMarkedBesideItsAmount) {
    CTarvexInvoice invoice = FullInvoice(QStringLiteral("Unpriced"));
    CTarvexCallDetail priced = invoice.GetGeneratedCallDetailHandler().GetAt(0);
    priced.SetAmount(1.5);
    // The second call differs from the first only in its amount and its mark, so a difference in
    // the file comes from these two.
    CTarvexCallDetail unpriced = priced;
    unpriced.SetAmount(0.0);
    unpriced.SetUnpriced(true);
    invoice.SetGeneratedCallDetailHandler(Calls({priced, unpriced}));
    CTarvexInvoiceHandler invoices;
    invoices.Add(invoice);
    ASSERT_EQ(invoices.Save(), 0);
    const QByteArray bytes = ReadBytes(QStringLiteral("invoice-0001.json"));
    // One match in the whole file: the priced call and those of the other lists must not carry the
    // mark, not even as false.
    EXPECT_EQ(bytes.count("\"unpriced\""), 1);
    // The comma is part of the text looked for, so an amount such as 0.5 would not match.
    EXPECT_TRUE(bytes.contains("\"amount\":0,"));
    EXPECT_TRUE(bytes.contains("\"unpriced\":true"));

    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_EQ(reread.GetAt(0), invoices.GetAt(0));
    EXPECT_FALSE(reread.GetAt(0).GetGeneratedCallDetailHandler().GetAt(0).IsUnpriced());
    EXPECT_TRUE(reread.GetAt(0).GetGeneratedCallDetailHandler().GetAt(1).IsUnpriced());

    // A file of an older copy has no mark: its calls are priced as they stand. A mark
    // that is no true or false is a damaged file.
    QByteArray older = bytes;
    // Puts another member in the mark's place, so the file stays valid JSON and lacks just the
    // mark.
    older.replace("\"unpriced\":true", "\"plan\":\"Plan B\"");
    QByteArray damaged = bytes;
    // A number where true or false belongs is refused instead of being read as true.
    damaged.replace("\"unpriced\":true", "\"unpriced\":1");
    WriteBytes(QStringLiteral("invoice-0001.json"), older);
    WriteBytes(QStringLiteral("invoice-0002.json"), damaged);
    CTarvexInvoiceHandler again;
    ASSERT_EQ(again.Load(failed), 1);
    EXPECT_EQ(failed, QList<unsigned>{2});
    // Without the mark the call counts as priced, with the amount 0 that stands in the file.
    EXPECT_FALSE(again.GetAt(0).GetGeneratedCallDetailHandler().GetAt(1).IsUnpriced());
}

TEST_F(RecordsTest, FilesAreNamedByAStableNumberNotByName) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(FullInvoice(QStringLiteral("A")));
    ASSERT_EQ(invoices.Save(0), 0);
    const unsigned number = invoices.ElementAt(0).GetFileNumber();
    // Saving gave the invoice a number above 0, and the save after the renaming must go to that
    // same number.
    ASSERT_GT(number, 0u);
    invoices.ElementAt(0).SetName(QStringLiteral("Renamed"));
    ASSERT_EQ(invoices.Save(0), 0);
    // One file after two saves under different names: the new name went into the existing file
    // instead of making a second one.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("invoice-*.json")}).size(), 1);

    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_EQ(reread.GetAt(0).GetName(), QStringLiteral("Renamed"));

    // Removing with 1 deletes the file, with 0 keeps it.
    invoices.Add(FullInvoice(QStringLiteral("B")));
    ASSERT_EQ(invoices.Save(), 0);
    // B leaves the list in memory but its file stays, so the reload still finds two invoices.
    invoices.RemoveAt(1, 0);
    ASSERT_EQ(reread.Load(failed), 2);
    // Here the file goes as well, and the reload finds only B, which the line above had left on
    // disk.
    invoices.RemoveAt(0, 1);
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_EQ(reread.GetAt(0).GetName(), QStringLiteral("B"));
}

// Each damaged variant goes into a file of its own beside one good invoice. The load must return
// the good one whole, list the numbers of the others, and add no partly filled invoice for them.
TEST_F(RecordsTest, UnreadableInvoiceFilesAreReportedNeverHalfLoaded) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(FullInvoice(QStringLiteral("Good")));
    ASSERT_EQ(invoices.Save(), 0);
    const QByteArray good = ReadBytes(QStringLiteral("invoice-0001.json"));
    ASSERT_FALSE(good.isEmpty());

    QByteArray futureVersion = good;
    futureVersion.replace("\"version\":1", "\"version\":2");
    QByteArray badCall = good;
    // A single call has its seconds as text instead of a number; that is enough to refuse the
    // whole invoice rather than drop the call.
    badCall.replace("\"seconds\":3725", "\"seconds\":\"3725\"");
    QByteArray hugeType = good;
    // 1e300 is a valid JSON number but fits no integer type, so the range must be checked before
    // the value is converted.
    hugeType.replace("\"type\":0", "\"type\":1e300");
    QByteArray wrongKind = good;
    wrongKind.replace("tarvex-invoice", "tarvex-phones");
    // The cases are written to files 2 to 9 in this order, which is how a number in the failed
    // list leads back to its case. The literal with the zero byte keeps its full length, because
    // QByteArrayLiteral takes the size from the array and does not stop at the first zero.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"last byte cut", good.left(good.lastIndexOf('}'))},
        {"not json", QByteArrayLiteral("\x00\x01garbage")},
        {"future version", futureVersion},
        {"wrong kind", wrongKind},
        {"one bad call", badCall},
        {"call type out of range", hugeType},
    };
    // A replace that finds nothing leaves the bytes good, and the case would then test nothing;
    // these checks catch a change in the writer's format.
    ASSERT_NE(futureVersion, good);
    ASSERT_NE(badCall, good);
    ASSERT_NE(hugeType, good);
    unsigned number = 2;
    for (const auto& c : cases)
        WriteBytes(QStringLiteral("invoice-%1.json").arg(number++, 4, 10, QLatin1Char('0')),
                   c.bytes);

    // One digit instead of four, so this readable invoice is neither loaded nor counted as failed.
    WriteBytes(QStringLiteral("invoice-1.json"), good);  // not a name this library writes

    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    EXPECT_EQ(reread.Load(failed), 1);
    EXPECT_EQ(reread.GetAt(0).GetName(), QStringLiteral("Good"));
    EXPECT_EQ(failed, (QList<unsigned>{2, 3, 4, 5, 6, 7, 8, 9}));

    // A new invoice never takes the number of a file kept for the user.
    reread.Add(FullInvoice(QStringLiteral("New")));
    ASSERT_EQ(reread.Save(1), 0);
    // 10 follows the highest number present, 9, although file 9 could not be loaded; counting only
    // loaded invoices would give 2 and overwrite a file kept for the user.
    EXPECT_EQ(reread.ElementAt(1).GetFileNumber(), 10u);

    // Kept files are reported again; removed ones are gone.
    QList<unsigned> keep = failed;
    // With 0 no file is moved and the result is 0. The call gets a copy, so that the original list
    // is still there to compare with the next load.
    EXPECT_EQ(reread.RemoveAt(keep, 0), 0);
    QList<unsigned> again;
    EXPECT_EQ(reread.Load(again), 2);
    EXPECT_EQ(again, failed);
    // With 1 the eight files are put aside, and the load after it finds the good and the new
    // invoice and nothing to report.
    EXPECT_EQ(reread.RemoveAt(again, 1), 8);
    QList<unsigned> none;
    EXPECT_EQ(reread.Load(none), 2);
    EXPECT_TRUE(none.isEmpty());
}

// Follows one invoice whose file cannot be written through several saves, then a data folder that
// cannot be made. Failures are added to the list passed in and not cleared by the library, so the
// test empties it between steps where it counts them.
TEST_F(RecordsTest, AFailedSaveSaysWhatWhereAndWhyAndIsTriedAgainWithTheNextSave) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(FullInvoice(QStringLiteral("A")));
    invoices.Add(FullInvoice(QStringLiteral("B")));
    ASSERT_EQ(invoices.Save(), 0);
    const CTarvexInvoice a = invoices.GetAt(0);
    // A folder where A's file belongs: nothing can be renamed over it (not even by root).
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("invoice-0001.json"))));
    // mkpath makes the invoice's name a folder with something inside; renaming a file onto it then
    // fails with EISDIR, the reason expected below.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("invoice-0001.json/in the way")));
    QList<OrblyFileFailure> failures;
    EXPECT_NE(invoices.Save(0, &failures), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].what, QStringLiteral("A"));
    EXPECT_EQ(failures[0].path, Path(QStringLiteral("invoice-0001.json")));
    EXPECT_EQ(failures[0].reason, qt_error_string(EISDIR));
    EXPECT_EQ(invoices.GetAt(0).GetName(), a.GetName());  // still in memory

    // Saving B writes B; A is tried again on its own, still fails and says so.
    failures.clear();
    // Removed first, so that its return proves that the save of B wrote it.
    QFile::remove(Path(QStringLiteral("invoice-0002.json")));
    // The result is 0 although A is still unsaved: saving by index answers for that invoice alone,
    // and A's failure comes from SaveUnsaved.
    EXPECT_EQ(invoices.Save(1, &failures), 0);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("invoice-0002.json"))));
    EXPECT_NE(invoices.SaveUnsaved(&failures), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].what, QStringLiteral("A"));

    // Out of the way: the next try writes A, and then nothing is left to try.
    ASSERT_TRUE(QDir(Path(QStringLiteral("invoice-0001.json"))).removeRecursively());
    failures.clear();
    EXPECT_EQ(invoices.SaveUnsaved(&failures), 0);
    EXPECT_TRUE(failures.isEmpty());
    // A's file is deleted to show that nothing is waiting any more: SaveUnsaved succeeds without
    // writing it back.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("invoice-0001.json"))));
    EXPECT_EQ(invoices.SaveUnsaved(&failures), 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("invoice-0001.json"))));
    // A save by index writes even when nothing changed or is pending, which brings the deleted
    // file back for the reload.
    ASSERT_EQ(invoices.Save(0), 0);
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 2);
    EXPECT_EQ(reread.GetAt(0), invoices.GetAt(0));

    // A data folder that cannot be made (a file stands in its path): lines and invoices
    // both say where and why.
    WriteBytes(QStringLiteral("file"), "x");
    OrblySetDataFolder(Path(QStringLiteral("file/Orbly")));
    failures.clear();
    // The two invoices fail one after the other and fill entries 0 and 1; the phone list adds
    // entry 2 to the same list, which makes the three counted below.
    EXPECT_NE(invoices.Save(&failures), 0);
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone(QStringLiteral("Home"), QString(), 'R', QString()));
    EXPECT_EQ(phones.Save(&failures), CTarvexPhoneHandler::ErrWrite);
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[1].what, QStringLiteral("B"));
    // The phone list has no name of its own, so its failure is recognised by the path.
    EXPECT_EQ(failures[2].what, QString());
    EXPECT_EQ(failures[2].path, Path(QStringLiteral("file/Orbly/phones.json")));
    for (const OrblyFileFailure& f : failures) EXPECT_EQ(f.reason, qt_error_string(ENOTDIR));
}

// Two threads save different lists to one path while the main thread keeps loading it. Every load
// must give one of the two lists complete, which holds if each save fills a temporary file of its
// own and then renames it.
TEST_F(RecordsTest, TwoWritersOfOneFileNeverPublishAHalfWrittenFile) {
    const int lines = 2000;
    // Large enough that writing takes a while, so that loads have a chance to fall into the middle
    // of a save.
    CTarvexPhoneHandler writers[2];
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < lines; ++k)
            writers[w].Add(CTarvexPhone(QStringLiteral("%1-%2").arg(w).arg(k),
                                        QStringLiteral("2125550100"), w ? 'B' : 'R',
                                        QString(40, QLatin1Char('a' + w))));
    // Set to 2 before the threads start, so the reading loop cannot end before they have begun;
    // each thread lowers it once after its last save.
    std::atomic<int> running{2};
    std::atomic<int> failedSaves{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            for (int round = 0; round < 15; ++round)
                if (writers[w].Save() != 0) ++failedSaves;
            --running;
        });
    int reads = 0;
    int badReads = 0;
    while (running > 0) {
        CTarvexPhoneHandler reader;
        const int n = reader.Load();  // no file yet, or one writer's whole list
        // The count alone is not enough, because both lists have 2000 lines. Names, types and
        // plans differ between the writers, so a mixed file would equal neither. An error code
        // from Load lands in badReads, since it is neither 2000 with equal content nor 0.
        if (n == lines && (reader == writers[0] || reader == writers[1]))
            ++reads;
        else if (n != 0)
            ++badReads;
    }
    // Joined before failedSaves is read and before the handlers go out of scope, since the threads
    // work on them by reference.
    for (auto& t : threads) t.join();
    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(failedSaves, 0);
    // Without this the test could pass with no complete list ever read.
    EXPECT_GT(reads, 0);
    // Thirty saves must leave the one file behind and none of the temporary ones.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("phones.json")});
}

// A call stored at a local time that the zone of a later load skips (the user
// moved, or the zone's rules changed) loads moved forward by the skipped span.
TEST_F(RecordsTest, StoredTimesThatTheZoneSkipsMoveForwardByTheGap) {
    // In New York the clock went from 2:00 to 3:00 on 5 April 1998, so 2:30 becomes 3:30. On Lord
    // Howe Island it went from 2:00 to 2:30 on 4 October 2020, so 2:10 becomes 2:40 while 2:30
    // exists and stays. The saving zones have no change on those days, so the times are valid
    // there.
    const struct {
        const char* savedIn;
        const char* loadedIn;
        QDateTime stored;  // fields, as saved
        QTime loaded;      // on the same day, in the zone it is loaded in
    } cases[] = {
        {"America/Phoenix", "America/New_York", QDateTime(QDate(1998, 4, 5), QTime(2, 30)),
         QTime(3, 30)},
        {"America/New_York", "Australia/Lord_Howe", QDateTime(QDate(2020, 10, 4), QTime(2, 10)),
         QTime(2, 40)},  // a 30-minute gap
        {"America/New_York", "Australia/Lord_Howe", QDateTime(QDate(2020, 10, 4), QTime(2, 30)),
         QTime(2, 30)},  // the first minute after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString(Qt::ISODate).toStdString() + " in " + c.loadedIn);
        // Clears the recorded calls exported by the previous case, so that the import below finds
        // just one call.
        QFile::remove(Path(QStringLiteral("Calderin.calls")));
        CTarvexInvoiceHandler invoices;
        CTarvexImport import;
        {
            // Making the call, saving and exporting all happen inside this block, because local
            // times are read in the zone set at that moment.
            ScopedTimeZone zone(c.savedIn);
            const CTarvexCallDetail call =
                MakeCall(QStringLiteral("Home"), QStringLiteral("3105550123"),
                         QDateTime(c.stored.date(), c.stored.time(), Qt::LocalTime), 60);
            // If the time did not exist in the saving zone, it would already be shifted before the
            // save and the case would prove nothing.
            ASSERT_TRUE(call.GetTime().isValid());
            CTarvexInvoice inv;
            inv.SetName(QStringLiteral("Trip"));
            inv.SetInvoiceType(FillAllCalls);
            inv.SetCallDetailHandler(Calls({call}));
            inv.SetGeneratedCallDetailHandler(Calls({call}));
            invoices.Add(inv);
            ASSERT_EQ(invoices.Save(), 0);
            // The two directions report differently: the export must give a value other than 0
            // here, while the import below gives 0 when it works.
            ASSERT_NE(import.ExportCalderinCalls(call), 0);
        }
        ScopedTimeZone zone(c.loadedIn);
        // Built only after the loading zone is set, since the same fields mean another moment in
        // the saving zone.
        const QDateTime expected(c.stored.date(), c.loaded, Qt::LocalTime);
        ASSERT_TRUE(expected.isValid());
        CTarvexInvoiceHandler reread;
        QList<unsigned> failed;
        ASSERT_EQ(reread.Load(failed), 1);
        EXPECT_TRUE(failed.isEmpty());
        const CTarvexInvoice inv = reread.GetAt(0);
        EXPECT_EQ(inv.GetCallDetailHandler().GetAt(0).GetTime(), expected);
        EXPECT_EQ(inv.GetGeneratedCallDetailHandler().GetAt(0).GetTime(), expected);
        CTarvexCallDetailHandler recorded;
        ASSERT_EQ(import.ImportCalderinCalls(recorded), 0);
        ASSERT_EQ(recorded.GetSize(), 1);
        EXPECT_EQ(recorded.GetAt(0).GetTime(), expected);
        // Deletes the invoice file too, so that the next case again loads exactly one.
        reread.RemoveAt(0, 1);
    }
}

// Lays out the temporary files an interrupted save can leave and checks both sides: a load ignores
// them, and the next save clears away the leftovers but not a file that may still be in use.
TEST_F(RecordsTest, ACrashDuringASaveKeepsThePreviousCopy) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(FullInvoice(QStringLiteral("Saved")));
    ASSERT_EQ(invoices.Save(), 0);
    // What a save cut short leaves: a half-written temporary file beside the old one.
    WriteBytes(QStringLiteral("invoice-0001.json.tmp"),
               QByteArrayLiteral("{\"format\":\"tarvex-inv"));
    WriteBytes(QStringLiteral("phones.json.tmp"), QByteArrayLiteral("{"));
    // Saves name their temporary files by process: one of a process that is gone
    // is a leftover, one of a running process may still be written.
    const QString gone = QStringLiteral("invoice-0001.json.tmp-2147483647-3");
    // Uses the id of the test itself, a process that is certainly running, with a last number that
    // no save here reaches.
    const QString running = QStringLiteral("invoice-0001.json.tmp-%1-99999").arg(getpid());
    WriteBytes(gone, QByteArrayLiteral("{"));
    WriteBytes(running, QByteArrayLiteral("{"));

    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(reread.GetAt(0), invoices.GetAt(0));
    CTarvexPhoneHandler phones;
    // There is a temporary file but no phones.json, and the result must be an empty list, not an
    // error and not the half-written content.
    EXPECT_EQ(phones.Load(), 0);

    // The next save replaces the leftover and the file.
    invoices.ElementAt(0).SetLdTotalCharges(99.0);
    ASSERT_EQ(invoices.Save(), 0);
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_EQ(reread.GetAt(0).GetLdTotalCharges(), 99.0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("invoice-0001.json.tmp"))));
    EXPECT_FALSE(QFile::exists(Path(gone)));
    // Deleting this one could take the file away from another save in the middle of its work.
    EXPECT_TRUE(QFile::exists(Path(running)));
}

}  // namespace

// An estimate row made of recorded calls keeps their keys beside it ("recorded"); every
// other call is written as before, and a file without keys reads as rows without them.
TEST_F(RecordsTest, AnEstimateRowKeepsTheKeysOfItsRecordedCalls) {
    CTarvexInvoice invoice = FullInvoice(QStringLiteral("Estimate"));
    CTarvexCallDetail row = invoice.GetGeneratedCallDetailHandler().GetAt(0);
    // The row stands for as many calls as it has keys below.
    row.SetEstimateNumOfCalls(2);
    // The second key holds quotes and an é to test the escaping. Neither key may contain a closing
    // bracket, because the edit of the bytes below takes the first one as the end of the list.
    row.SetRecordedCalls({QStringLiteral("2125551234 1998-03-01T10:05:00 61"),
                          QStringLiteral("2125551234 1998-03-02T10:07:00 \"odd\" \u00e9")});
    // The same row without keys, so that the file holds both kinds side by side and the comparison
    // would notice keys given to the wrong row.
    CTarvexCallDetail typed = row;
    typed.SetRecordedCalls({});
    invoice.SetCallDetailHandler(Calls({row, typed}), FillRoughEstimate);
    CTarvexInvoiceHandler invoices;
    invoices.Add(invoice);
    ASSERT_EQ(invoices.Save(), 0);
    const QByteArray bytes = ReadBytes(QStringLiteral("invoice-0001.json"));
    // One match for two rows: an empty list of keys is left out of the file, not written as an
    // empty array.
    EXPECT_EQ(bytes.count("\"recorded\""), 1);

    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_EQ(reread.GetAt(0), invoices.GetAt(0));

    // An older file has no keys; keys that are no list of texts make a damaged file.
    const qsizetype at = bytes.indexOf("\"recorded\":");
    // The first closing bracket after the key's start ends the list. For "recorded":["x"],
    // starting at 0 it is found at 15.
    const qsizetype end = bytes.indexOf(']', at);
    QByteArray older = bytes;
    // In that example end - at + 2 is 17, which takes the bracket at 15 and the comma at 16 with
    // it. This needs another member after the keys, or the comma would not be there.
    older.remove(at, end - at + 2);  // the keys and the comma after them
    QByteArray damaged = bytes;
    // One less than above, 16 in the example, so the comma stays and the file is valid JSON whose
    // only flaw is a number where a text belongs.
    damaged.replace(at, end - at + 1, "\"recorded\":[1]");
    WriteBytes(QStringLiteral("invoice-0001.json"), older);
    WriteBytes(QStringLiteral("invoice-0002.json"), damaged);
    CTarvexInvoiceHandler again;
    // The file without keys loads and the one with the wrong kind of key is refused as a whole,
    // reported as number 2.
    ASSERT_EQ(again.Load(failed), 1);
    EXPECT_EQ(failed, QList<unsigned>{2});
    EXPECT_TRUE(again.GetAt(0)
                    .GetCallDetailHandler(FillRoughEstimate)
                    .GetAt(0)
                    .GetRecordedCalls()
                    .isEmpty());
}
