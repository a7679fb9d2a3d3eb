/*
 * Holds the invoices of a data folder in memory and keeps each one in its own numbered JSON file.
 * Load reads the files and notes those it can't use; the save methods write back what is in
 * memory. A save runs in one go under the list lock, or in three steps, BeginSave, WriteSave and
 * EndSave, whose middle step works on a copy without that lock. m_mutex guards the list and what
 * is known of each invoice, m_writeMutex guards the writing of files and their stamps; where both
 * are needed, m_mutex is taken first. Serial numbers decide which of two saves of a file is the
 * later one.
 */
#include <orbly/billingperiod.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

#include "storage.h"

using namespace orbly_detail;

namespace {

const char* const kInvoiceFileKind = "tarvex-invoice";
// What the save methods return. The -1 of WriteInOrderLocked is another matter: there it means
// that a later save was already written.
enum { ErrInvoiceWrite = -1, ErrInvoiceIndex = -2 };

// The test for 1970 comes after the year is expanded, so every day of that year is stored as no
// date. Parts such as 30 February also end as a null date, not as a neighbouring day.
QDate DateFromParts(int month, int day, int year) {
    year = BillingExpandYear(year);
    if (year == 1970) return QDate();  // "no date"
    return QDate(year, month, day);    // null when the parts make no date
}

// A null date goes out as 1/1/1970, in the year that DateFromParts reads as no date.
void DateToParts(const QDate& date, int& month, int& day, int& year) {
    if (!date.isValid()) {
        month = 1;
        day = 1;
        year = 1970;
        return;
    }
    month = date.month();
    day = date.day();
    year = date.year();
}

// The keys of the invoices of every handler and the order of their saves: never given twice
// in a process.
quint64 NextSerial() {
    // Counting starts at 1, which leaves 0 free to mean no invoice in GetKey, FindKey and the
    // three-step save. It is atomic because handlers with different mutexes draw from the same
    // counter.
    static std::atomic<quint64> last{0};
    return ++last;
}

// Numbers of the invoice files present in the data folder, and of whatever else
// stands under such a name (a folder or a pipe is reported, never read).
QList<unsigned> InvoiceFileNumbers() {
    // Ten digits are as many as the largest unsigned, 4294967295, has. A name with 9999999999
    // passes the pattern, but toUInt then leaves isNumber false and the name is skipped.
    static const QRegularExpression pattern(QStringLiteral("^invoice-(\\d{4,10})\\.json$"));
    QList<unsigned> numbers;
    // The System flag keeps pipes and links to missing files in the list, and AllEntries keeps
    // folders. Load has to report them, and NextFileNumberLocked must count their numbers as
    // taken.
    const QStringList names =
        QDir(OrblyDataFolder())
            .entryList({QStringLiteral("invoice-*.json")},
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        bool isNumber = false;
        const unsigned number = m.hasMatch() ? m.captured(1).toUInt(&isNumber) : 0;
        // Only the names this library writes (a stray "invoice-1.json" is not ours).
        if (isNumber && number > 0 && InvoiceFilePath(number).endsWith(QLatin1Char('/') + name))
            numbers.append(number);
    }
    // Sorted as numbers, because by name 10000 would come before 9999. Load keeps this order for
    // the invoices.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

// ---------------------------------------------------------------- invoice

void CTarvexInvoice::SetInvoiceType(int fillStyle) {
    // A value outside the styles leaves the old one in place: StyleIndex hands out m_fillStyle as
    // an index into m_entered without checking it again.
    if (fillStyle >= FillRoughEstimate && fillStyle <= FillAllCalls) m_fillStyle = fillStyle;
}

void CTarvexInvoice::GetDateAsOf(int& month, int& day, int& year) const {
    DateToParts(m_dateAsOf, month, day, year);
}
void CTarvexInvoice::SetDateAsOf(int month, int day, int year) {
    m_dateAsOf = DateFromParts(month, day, year);
}
void CTarvexInvoice::GetSampleDayDate(int& month, int& day, int& year) const {
    DateToParts(m_sampleDay, month, day, year);
}
void CTarvexInvoice::SetSampleDayDate(int month, int day, int year) {
    m_sampleDay = DateFromParts(month, day, year);
}

// Any negative style stands for the invoice's own. A style past FillAllCalls gives -1, which
// callers must test before they index m_entered.
int CTarvexInvoice::StyleIndex(int fillStyle) const {
    if (fillStyle < 0) return m_fillStyle;
    return fillStyle <= FillAllCalls ? fillStyle : -1;
}

// Gives a copy, so changes to it reach the invoice only through SetCallDetailHandler.
CTarvexCallDetailHandler CTarvexInvoice::GetCallDetailHandler(int fillStyle) const {
    const int i = StyleIndex(fillStyle);
    return i >= 0 ? m_entered[i] : CTarvexCallDetailHandler();
}

// The generated calls go only when the list of the style in use is emptied; setting the list of
// another style leaves them alone.
void CTarvexInvoice::SetCallDetailHandler(const CTarvexCallDetailHandler& calls, int fillStyle) {
    const int i = StyleIndex(fillStyle);
    if (i < 0) return;
    m_entered[i] = calls;
    // Calls generated from entries that no longer exist must not be analysed.
    if (i == m_fillStyle && calls.IsEmpty()) m_generated.RemoveAll();
}

int CTarvexInvoice::GetNumberOfCalls(int fillStyle) const {
    const int i = StyleIndex(fillStyle);
    return i >= 0 ? m_entered[i].GetSize() : 0;
}

CTarvexCallDetailHandler CTarvexInvoice::GetGeneratedCallDetailHandler(
    const QString& lineName) const {
    return lineName.isEmpty() ? m_generated : m_generated.OfLine(lineName);
}

// ---------------------------------------------------------------- handler

CTarvexInvoiceHandler::CTarvexInvoiceHandler(const CTarvexInvoiceHandler& other) {
    *this = other;
}

// The other handler is copied into locals under its own lock, which is released before this one's
// is taken. Holding both could deadlock two threads that assign two handlers to each other. The
// copies get new keys, so a key taken from the source finds nothing here.
CTarvexInvoiceHandler& CTarvexInvoiceHandler::operator=(const CTarvexInvoiceHandler& other) {
    if (this == &other) return *this;
    std::vector<std::unique_ptr<CTarvexInvoice>> copies;
    QList<unsigned> failed, newer;
    QHash<unsigned, QString> problems;
    {
        QMutexLocker lock(&other.m_mutex);
        for (const auto& inv : other.m_invoices)
            copies.push_back(std::make_unique<CTarvexInvoice>(*inv));
        failed = other.m_failedNumbers;
        problems = other.m_failedProblems;
        newer = other.m_newerNumbers;
    }
    QMutexLocker lock(&m_mutex);
    m_invoices = std::move(copies);
    m_keys.clear();
    for (const auto& inv : m_invoices) m_keys.insert(inv.get(), NextSerial());
    m_failedNumbers = failed;
    m_failedProblems = problems;
    m_newerNumbers = newer;
    m_unsaved.clear();
    m_inFile.clear();  // the copies are written whole by their first save
    return *this;
}

namespace {
// What the system says of the file at path (empty when nothing stands there, and for
// anything but a file): it changes whenever another file is put in its place or its
// contents are written.
QByteArray FileStamp(const QString& path) {
    // lstat looks at a link itself and not at its target, so a link has an empty stamp.
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QByteArray();
    // Size alone would miss a change of equal length, and the inode tells a file that was replaced
    // by another from one written in place.
    return QByteArray::number(quint64(info.st_dev)) + ' ' +
           QByteArray::number(quint64(info.st_ino)) + ' ' +
           QByteArray::number(qint64(info.st_size)) + ' ' +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' +
           QByteArray::number(quint64(info.st_mode));
}
}  // namespace

// Everything is read into locals first and swapped in under the lock at the end, so other threads
// see the old list or the new one, never half of each. References from ElementAt to the old
// invoices are dead afterwards. Numbers of unusable files are added to what `failed` already
// holds; the result counts the invoices loaded.
int CTarvexInvoiceHandler::Load(QList<unsigned>& failed) {
    std::vector<std::unique_ptr<CTarvexInvoice>> loaded;
    QList<unsigned> bad;
    QHash<unsigned, QString> problems;
    QList<unsigned> newer;
    QHash<const CTarvexInvoice*, CTarvexInvoice> inFile;
    QHash<QString, QByteArray> stamps;
    for (unsigned number : InvoiceFileNumbers()) {
        QString why;
        auto invoice = std::make_unique<CTarvexInvoice>();
        // Taken before the file is read: a change made while it is read counts as one.
        const QByteArray stamp = FileStamp(InvoiceFilePath(number));
        const JsonFile read =
            InvoiceCodec::ReadFile(InvoiceFilePath(number), kInvoiceFileKind, *invoice, &why);
        if (read == JsonFile::Missing) {
            // Gone since the folder was listed; but a link to a file that is not there
            // is said, as any other file that cannot be read.
            const QFileInfo link(InvoiceFilePath(number));
            if (!link.isSymLink()) continue;
            bad.append(number);
            problems.insert(number, QStringLiteral("it is a link to %1, which does not exist")
                                        .arg(QDir::toNativeSeparators(link.symLinkTarget())));
            continue;
        }
        if (read != JsonFile::Read) {
            bad.append(number);
            problems.insert(number, JsonFileProblem(read, why));
            if (read == JsonFile::Newer) newer.append(number);
            continue;
        }
        invoice->m_fileNumber = number;  // the file's name is authoritative
        stamps.insert(InvoiceFilePath(number), stamp);
        // The invoice as its file has it. SaveChanged compares against this copy and skips the
        // invoice while the two are equal.
        inFile.insert(invoice.get(), *invoice);
        loaded.push_back(std::move(invoice));
    }
    failed += bad;
    QMutexLocker lock(&m_mutex);
    m_invoices = std::move(loaded);
    m_failedNumbers = bad;
    m_failedProblems = problems;
    m_newerNumbers = newer;
    m_unsaved.clear();
    m_inFile = inFile;
    m_keys.clear();
    for (const auto& inv : m_invoices) m_keys.insert(inv.get(), NextSerial());
    // Taken while m_mutex is held, in the same order as in SaveLocked and RemoveAt; the reverse
    // order anywhere could deadlock.
    QMutexLocker writing(&m_writeMutex);
    m_stamps = stamps;
    return static_cast<int>(m_invoices.size());
}

// Empties the list as it hands it over, so each file set aside is told once.
QList<OrblyKeptFile> CTarvexInvoiceHandler::TakeKeptFiles() {
    QMutexLocker writing(&m_writeMutex);
    return std::exchange(m_kept, {});
}

QList<OrblyFileFailure> CTarvexInvoiceHandler::DescribeFailedFiles(
    const QList<unsigned>& failed) const {
    QMutexLocker lock(&m_mutex);
    QList<OrblyFileFailure> files;
    for (unsigned number : failed)
        files.append({QString(), QDir::toNativeSeparators(InvoiceFilePath(number)),
                      m_failedProblems.value(number)});
    return files;
}

// Sets the files that Load could not use aside under another name. On return `failed` holds just
// those that could not be moved: with 3 and 5 given and 5 refusing, the result is 1 and 5 is left.
// With `remove` 0 nothing is touched.
int CTarvexInvoiceHandler::RemoveAt(QList<unsigned>& failed, int remove,
                                    QList<OrblyFileFailure>* notMoved) {
    if (!remove) return 0;
    int moved = 0;
    QMutexLocker lock(&m_mutex);
    QList<unsigned> left;
    for (unsigned number : failed) {
        const QString path = InvoiceFilePath(number);
        const QString base = path + (m_newerNumbers.contains(number) ? QStringLiteral(".newer")
                                                                     : QStringLiteral(".damaged"));
        int error = 0;
        if (!MoveToFreeName(path, base, error).isEmpty()) {
            ++moved;
        } else if (error == ENOENT) {
            ++moved;  // gone meanwhile: nothing left to keep
        } else {
            left.append(number);
            if (notMoved) notMoved->append(WriteFailure(QString(), path, error));
            continue;
        }
        // The number is no longer held back from NextFileNumberLocked.
        m_failedNumbers.removeAll(number);
    }
    failed = left;
    return moved;
}

// The caller holds m_mutex. Numbers come from the folder, from the failed files and from invoices
// in memory, which may have a number but no file yet. Gaps are not filled: with 1, 2 and 5 in use
// the next is 6.
unsigned CTarvexInvoiceHandler::NextFileNumberLocked() const {
    QList<unsigned> used = InvoiceFileNumbers();
    used += m_failedNumbers;
    for (const auto& inv : m_invoices) used.append(inv->m_fileNumber);
    const unsigned highest = used.isEmpty() ? 0 : *std::max_element(used.begin(), used.end());
    if (highest < UINT_MAX) return highest + 1;
    // Past the last number: the first one that is free.
    std::sort(used.begin(), used.end());
    // The list may hold repeats, and zeros from invoices not yet numbered; both are below `free`
    // and pass without effect. For 0, 1, 1, 2, 4 `free` rises to 2, then 3, and the loop ends at 4
    // with 3 as the answer.
    unsigned free = 1;
    for (unsigned n : used)
        if (n == free)
            ++free;
        else if (n > free)
            break;
    return free;
}

// The caller holds m_writeMutex. Returns 0 when written, an errno value on failure, and -1 when a
// later save or a removal has already dealt with this path.
int CTarvexInvoiceHandler::WriteInOrderLocked(const QString& path, const QByteArray& bytes,
                                              quint64 order, const QString& name) {
    // Two saves may reach this point in the wrong order. If order 9 was written first, the older
    // contents of order 7 are dropped here. A path not written before counts as 0 and lets any
    // order through.
    if (m_lastWritten.value(path) > order) return -1;
    // An empty text: the invoice's file would be larger than the readers take.
    if (bytes.isEmpty()) return EFBIG;
    // Another program's change is kept, not written over. (A folder or a pipe in the
    // file's place is no invoice: the write fails on it as on any obstacle.)
    const auto known = m_stamps.constFind(path);
    if (known != m_stamps.cend()) {
        const QByteArray now = FileStamp(path);
        if (!now.isEmpty() && now != *known) {
            int error = 0;
            const QString kept = MoveToFreeName(path, path + QStringLiteral(".changed"), error);
            // ENOENT means the changed file vanished before it could be moved, so there is nothing
            // to keep and the write goes on. Any other error stops the save, as writing would
            // destroy the other program's change.
            if (kept.isEmpty() && error != ENOENT) return error;
            if (!kept.isEmpty())
                m_kept.append(
                    {name, QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)});
        }
    }
    const int error = WriteFileAtomically(path, bytes);
    if (error == 0) {
        m_lastWritten.insert(path, order);
        // Without a fresh stamp the next save would take this very write for another program's
        // change and move the file aside.
        m_stamps.insert(path, FileStamp(path));
    }
    return error;
}

// The caller holds m_mutex. A number given here stays even if the write fails, so the next try
// goes to the same file.
int CTarvexInvoiceHandler::SaveLocked(CTarvexInvoice& invoice, QList<OrblyFileFailure>* failures) {
    if (invoice.m_fileNumber == 0) invoice.m_fileNumber = NextFileNumberLocked();
    // Drawn under m_mutex, as in BeginSave and RemoveAt, so no higher order can be on record for
    // this path and the write is not turned away as outdated.
    const quint64 order = NextSerial();
    const QByteArray bytes = InvoiceCodec::ToBytes(invoice, kInvoiceFileKind);
    const QString path = InvoiceFilePath(invoice.m_fileNumber);
    int error;
    {
        QMutexLocker writing(&m_writeMutex);
        error = WriteInOrderLocked(path, bytes, order, invoice.m_name);
    }
    // Taken out first and put back on failure, so an invoice stands in the list at most once.
    m_unsaved.removeAll(&invoice);
    if (error == 0) {
        m_inFile.insert(&invoice, invoice);
        return 0;
    }
    m_unsaved.append(&invoice);
    if (failures) failures->append(WriteFailure(invoice.m_name, path, error));
    return ErrInvoiceWrite;
}

// A failure does not end the loop: the other invoices are still written, and the result tells that
// at least one was not.
int CTarvexInvoiceHandler::Save(QList<OrblyFileFailure>* failures) {
    QMutexLocker lock(&m_mutex);
    int result = 0;
    for (auto& inv : m_invoices)
        if (SaveLocked(*inv, failures) != 0) result = ErrInvoiceWrite;
    return result;
}

int CTarvexInvoiceHandler::Save(int index, QList<OrblyFileFailure>* failures) {
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= static_cast<int>(m_invoices.size())) return ErrInvoiceIndex;
    return SaveLocked(*m_invoices[static_cast<size_t>(index)], failures);
}

int CTarvexInvoiceHandler::SaveUnsaved(QList<OrblyFileFailure>* failures) {
    QMutexLocker lock(&m_mutex);
    int result = 0;
    for (auto& inv : m_invoices)
        if (m_unsaved.contains(inv.get()) && SaveLocked(*inv, failures) != 0)
            result = ErrInvoiceWrite;
    return result;
}

int CTarvexInvoiceHandler::SaveChanged(QList<OrblyFileFailure>* failures) {
    QMutexLocker lock(&m_mutex);
    int result = 0;
    for (auto& inv : m_invoices) {
        const auto file = m_inFile.constFind(inv.get());
        // An invoice without an entry, being new or copied from another handler, is written as
        // well.
        if (file != m_inFile.cend() && *file == *inv) continue;
        if (SaveLocked(*inv, failures) != 0) result = ErrInvoiceWrite;
    }
    return result;
}

// Step one of a save in three steps, short enough for a thread that must not wait for the disk.
// WriteSave and EndSave do nothing for a save whose key is 0.
CTarvexInvoiceHandler::PendingSave CTarvexInvoiceHandler::BeginSave(int index) {
    QMutexLocker lock(&m_mutex);
    PendingSave save;
    if (index < 0 || index >= static_cast<int>(m_invoices.size())) return save;
    CTarvexInvoice& invoice = *m_invoices[static_cast<size_t>(index)];
    if (invoice.m_fileNumber == 0) invoice.m_fileNumber = NextFileNumberLocked();
    save.key = m_keys.value(&invoice);
    // A copy, so that the invoice may be edited or removed while WriteSave works.
    save.contents = invoice;
    save.path = InvoiceFilePath(invoice.m_fileNumber);
    save.order = NextSerial();
    return save;
}

// Step two. It does not take m_mutex, so the list stays usable during the write, and it encodes
// before taking m_writeMutex to hold up other writes as briefly as possible.
void CTarvexInvoiceHandler::WriteSave(PendingSave& save) {
    if (save.key == 0) return;
    const QByteArray bytes = InvoiceCodec::ToBytes(save.contents, kInvoiceFileKind);
    QMutexLocker writing(&m_writeMutex);
    const int error = WriteInOrderLocked(save.path, bytes, save.order, save.contents.m_name);
    // Being overtaken by a later save is no failure, so error becomes 0 and EndSave has nothing to
    // report.
    save.superseded = error < 0;
    save.error = error < 0 ? 0 : error;
}

// Step three, which enters the outcome in the list. The invoice is looked up by key, not by
// address, because it may have been removed since BeginSave and its address given to another.
int CTarvexInvoiceHandler::EndSave(const PendingSave& save, QList<OrblyFileFailure>* failures) {
    QMutexLocker lock(&m_mutex);
    const CTarvexInvoice* invoice = nullptr;
    for (const auto& inv : m_invoices)
        if (save.key != 0 && m_keys.value(inv.get()) == save.key) invoice = inv.get();
    if (!invoice || save.superseded) return 0;  // removed, or saved again since
    if (save.error == 0) {
        m_unsaved.removeAll(invoice);
        // What was written, not what the invoice holds now: edits made during the write still
        // differ from this copy, and SaveChanged will save them.
        m_inFile.insert(invoice, save.contents);
        return 0;
    }
    if (!m_unsaved.contains(invoice)) m_unsaved.append(invoice);
    if (failures) failures->append(WriteFailure(save.contents.m_name, save.path, save.error));
    return ErrInvoiceWrite;
}

int CTarvexInvoiceHandler::GetSize() const {
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_invoices.size());
}

CTarvexInvoice CTarvexInvoiceHandler::GetAt(int index) const {
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= static_cast<int>(m_invoices.size())) return CTarvexInvoice();
    return *m_invoices[static_cast<size_t>(index)];
}

// A bad index throws std::out_of_range. The lock ends with the call and does not cover use of the
// reference. Each invoice is allocated on its own, so the reference outlives an Add but not the
// removal of that invoice, a Load or an assignment to the handler.
CTarvexInvoice& CTarvexInvoiceHandler::ElementAt(int index) {
    QMutexLocker lock(&m_mutex);
    return *m_invoices.at(static_cast<size_t>(index));
}

int CTarvexInvoiceHandler::Find(const QString& name) const {
    QMutexLocker lock(&m_mutex);
    for (size_t i = 0; i < m_invoices.size(); ++i)
        if (m_invoices[i]->m_name == name) return static_cast<int>(i);
    return -1;
}

// Nothing is written yet. Because the number is cleared when an invoice here already has it, a
// duplicate cannot overwrite the file of its original.
int CTarvexInvoiceHandler::Add(const CTarvexInvoice& invoice) {
    auto copy = std::make_unique<CTarvexInvoice>(invoice);
    QMutexLocker lock(&m_mutex);
    // A copy of an invoice held here gets a file of its own when first saved.
    if (copy->m_fileNumber != 0)
        for (const auto& inv : m_invoices)
            if (inv->m_fileNumber == copy->m_fileNumber) copy->m_fileNumber = 0;
    m_keys.insert(copy.get(), NextSerial());
    m_invoices.push_back(std::move(copy));
    return static_cast<int>(m_invoices.size()) - 1;
}

// `element` is only compared, never followed, so a pointer to an invoice since removed does no
// harm by itself. The object stays where it is, and its key and references to it remain valid.
int CTarvexInvoiceHandler::Replace(const CTarvexInvoice* element, const CTarvexInvoice& contents) {
    QMutexLocker lock(&m_mutex);
    for (size_t i = 0; i < m_invoices.size(); ++i) {
        CTarvexInvoice& invoice = *m_invoices[i];
        if (&invoice != element) continue;
        const unsigned number = invoice.m_fileNumber;  // a save since the copy may have set it
        invoice = contents;
        invoice.m_fileNumber = number;
        return static_cast<int>(i);
    }
    return -1;
}

quint64 CTarvexInvoiceHandler::GetKey(const CTarvexInvoice* element) const {
    QMutexLocker lock(&m_mutex);
    return m_keys.value(element, 0);
}

int CTarvexInvoiceHandler::FindKey(quint64 key) const {
    QMutexLocker lock(&m_mutex);
    // Key 0 must be ruled out first, since value() also gives 0 for an invoice that has no key.
    for (size_t i = 0; key != 0 && i < m_invoices.size(); ++i)
        if (m_keys.value(m_invoices[i].get()) == key) return static_cast<int>(i);
    return -1;
}

int CTarvexInvoiceHandler::ReplaceKey(quint64 key, const CTarvexInvoice& contents) {
    const int index = FindKey(key);
    if (index < 0) return -1;
    return Replace(&ElementAt(index), contents);
}

void CTarvexInvoiceHandler::RemoveAt(int index, int deleteFile, QList<OrblyFileFailure>* failures) {
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= static_cast<int>(m_invoices.size())) return;
    const CTarvexInvoice& invoice = *m_invoices[static_cast<size_t>(index)];
    const unsigned number = invoice.m_fileNumber;
    const QString name = invoice.m_name;
    // These three are looked up by address. Entries left behind could be taken for those of a
    // later invoice allocated at the same place.
    m_unsaved.removeAll(&invoice);
    m_inFile.remove(&invoice);
    m_keys.remove(&invoice);
    m_invoices.erase(m_invoices.begin() + index);
    // Without deleteFile the file stays, and the next Load brings the invoice back.
    if (!deleteFile || number == 0) return;
    const QString path = InvoiceFilePath(number);
    // A save begun before is not written after.
    QMutexLocker writing(&m_writeMutex);
    // If a pending save drew order 12, this enters 13 or more, and WriteInOrderLocked turns the 12
    // away; otherwise the deleted file would reappear.
    m_lastWritten.insert(path, NextSerial());
    // A file already gone is as good as deleted and is not reported.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT && failures)
        failures->append(WriteFailure(name, path, errno));
}
