#pragma once

#include <orbly/datafolder.h>

#include <QList>
#include <QString>

// One of the user's telephone lines. The name is the unique key.
class CTarvexPhone {
public:
    CTarvexPhone() = default;
    CTarvexPhone(const QString& name, const QString& number, char type, const QString& planName);
    virtual ~CTarvexPhone() = default;
    CTarvexPhone(const CTarvexPhone&) = default;
    CTarvexPhone& operator=(const CTarvexPhone&) = default;

    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString GetNumber() const { return m_number; }
    void SetNumber(const QString& number) { m_number = number; }
    char GetType() const { return m_type; }  // 'R' home, 'B' business
    void SetType(char type) { m_type = type; }
    QString GetPlanName() const { return m_planName; }
    void SetPlanName(const QString& plan) { m_planName = plan; }

    bool operator==(const CTarvexPhone&) const = default;

private:
    QString m_name;
    QString m_number;
    char m_type = 'R';
    QString m_planName;
};

// A list of phone lines. The document's handler is the stored one: after Load
// it is bound to the phone-line file and writes it again whenever Add, SetAt or
// RemoveAt changes the list. Lines changed in place through ElementAt reach the
// file with the next Save. Copies (for instance an invoice's own lines) are
// never bound; assigning to a bound handler keeps it bound.
//
// A phone-line file that exists but cannot be read (damaged, or written by a
// newer version) is never replaced behind the user's back: after such a Load
// the list is empty, GetLoadError() names the problem and every save answers
// ErrFileUnread, leaving the file as it is, until the user agrees to
// KeepUnreadableFile(). A program that does not ask, or whose user says no,
// writes nothing to the file.
class CTarvexPhoneHandler {
public:
    enum Error {
        ErrDamaged = -1,      // the file exists but is not a readable phone-line file
        ErrWrite = -2,        // the file could not be written
        ErrNewerFormat = -3,  // the file was written by a newer version
        ErrFileUnread = -4,   // a save refused: the unreadable file awaits the user's answer
    };

    CTarvexPhoneHandler() = default;
    CTarvexPhoneHandler(const CTarvexPhoneHandler& other);
    CTarvexPhoneHandler& operator=(const CTarvexPhoneHandler& other);
    virtual ~CTarvexPhoneHandler() = default;

    // Reads the stored lines; answers their number, 0 when there is no file yet,
    // or ErrDamaged / ErrNewerFormat when the file exists but cannot be read
    // (the list is then empty and the file left untouched).
    int Load();
    // Writes the lines atomically; 0 on success, ErrWrite (appending where and why to
    // `failures` when given), or ErrFileUnread while the file that Load could not
    // read awaits the user's answer.
    int Save(QList<OrblyFileFailure>* failures = nullptr) const;
    // Saves only when the lines differ from what the file holds (as loaded or last
    // written; no file counts as an empty list): a failed save is tried again, lines
    // the user only looked at are not written. Answers as Save().
    int SaveChanged(QList<OrblyFileFailure>* failures = nullptr) const;

    // ErrDamaged or ErrNewerFormat while the file the last Load could not read
    // is left untouched and saves are refused; 0 otherwise.
    int GetLoadError() const { return m_loadError; }
    // The user's yes to keeping an unreadable file aside: moves it to a new name
    // beside it ("phones.json.damaged" or "phones.json.newer", then "-2", "-3",
    // ... never an existing file), empties the list and lets saves write again.
    // Answers the kept file's path; an empty path when nothing was unreadable or
    // the file could not be moved (nothing changed then; `why` says why).
    // When a file stands where a folder of the phone-line file's path should be (the
    // data folder itself, or one above it), that file is what is moved, to the first free
    // name of "<file>.not-a-folder", ...; the data folder is made again by the next save.
    QString KeepUnreadableFile(QString* why = nullptr);
    // What Load could not read: the phone-line file, or the file that stands where a
    // folder of its path should be (empty while GetLoadError() is 0).
    QString GetUnreadablePath() const { return m_unreadablePath; }
    // The user's words for what is wrong with the file while GetLoadError() is
    // nonzero ("it is damaged", "it is a folder, not a file", "Permission denied").
    QString GetLoadProblem() const { return m_loadProblem; }
    // The phone-line file of the data folder.
    static QString FilePath();

    int GetSize() const { return static_cast<int>(m_phones.size()); }
    CTarvexPhone operator[](int index) const { return GetAt(index); }
    CTarvexPhone GetAt(int index) const;  // an empty line for a bad index
    CTarvexPhone& ElementAt(int index);   // index must be valid
    const CTarvexPhone& ElementAt(int index) const;
    int Find(const QString& name) const;  // exact name; -1 when absent
    int Add(const CTarvexPhone& phone);   // index of the new line
    void SetAt(int index, const CTarvexPhone& phone);
    void RemoveAt(int index);
    void RemoveAll();

    bool IsStored() const { return m_stored; }
    bool operator==(const CTarvexPhoneHandler& other) const { return m_phones == other.m_phones; }

private:
    void SaveIfStored() const;

    QList<CTarvexPhone> m_phones;
    bool m_stored = false;
    int m_loadError = 0;
    QString m_loadProblem;
    QString m_unreadablePath;
    // What the file holds, when known (loaded, kept aside or written).
    mutable QList<CTarvexPhone> m_inFile;
    mutable bool m_fileKnown = false;
};
