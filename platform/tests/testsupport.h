/*
 * Gives tests a data folder, a temporary time zone and short builders for call data. The fixture
 * sets the folder before each test body and resets it afterwards. Times from Local feed MakeCall,
 * whose records Calls gathers into one handler.
 */
#pragma once

#include <gtest/gtest.h>
#include <orbly/calldetail.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

// Every test gets an empty data folder of its own.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body.
        ASSERT_TRUE(m_dir.isValid());
        OrblySetDataFolder(m_dir.path());
    }
    // Runs before m_dir is destroyed, so the folder setting is reset while the directory still
    // exists.
    void TearDown() override { OrblySetDataFolder(QString()); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void WriteBytes(const QString& name, const QByteArray& bytes) const {
        QFile f(Path(name));
        // A failure leaves only this helper; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray ReadBytes(const QString& name) const {
        QFile f(Path(name));
        // A file that cannot be opened and an empty one both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// Puts the process in another time zone for a while (the tests run in New York time).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_old(qgetenv("TZ")) { Set(zone); }
    ~ScopedTimeZone() { Set(m_old.constData()); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    static void Set(const char* zone) {
        qputenv("TZ", zone);
        // Makes the C library reread TZ, for the whole process.
        tzset();
    }

private:
    QByteArray m_old;
};

inline QDateTime Local(int y, int mo, int d, int h = 10, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

inline CTarvexCallDetail MakeCall(const QString& line, const QString& to, const QDateTime& when,
                                  unsigned seconds, int type = CallLongDistance) {
    CTarvexCallDetail c;
    c.SetCallName(line);
    c.SetTnFrom(QStringLiteral("2125550100"));
    c.SetTnTo(to);
    c.SetCallType(type);
    // An international call uses the same text as destination and country.
    if (type == CallInternational) c.SetCountry(to);
    c.SetBusResInd('R');
    c.SetUserPlan(QStringLiteral("Basic Rate"));
    c.SetTime(when);
    c.SetDurationSec(seconds);
    return c;
}

inline CTarvexCallDetailHandler Calls(std::initializer_list<CTarvexCallDetail> list) {
    CTarvexCallDetailHandler h;
    for (const auto& c : list) h.Add(c);
    return h;
}
