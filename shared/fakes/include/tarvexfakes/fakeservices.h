#pragma once
// Fakes of the small services: a clock that stands still, a launcher and a help that
// record what they were asked, a beeper that counts. Each installs itself while it
// lives.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "tarvexshared/beeper.h"
#include "tarvexshared/clock.h"
#include "tarvexshared/help.h"
#include "tarvexshared/launcher.h"

namespace tarvex {

class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& now);
    ~FixedClock() override;
    QDateTime Now() const override { return m_now; }
    void Set(const QDateTime& now) { m_now = now; }
    void AdvanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

// Files exist as the real file system says unless listed in missing; detached programs
// and web pages are recorded, not started (unless startReal is set).
class RecordingLauncher : public Launcher {
public:
    RecordingLauncher();
    ~RecordingLauncher() override;
    bool StartDetached(const QString& program) override;
    bool BrowserAvailable() override { return browserAvailable; }
    bool OpenUrl(const QUrl& url) override;

    bool browserAvailable = true;
    bool openSucceeds = true;
    bool startSucceeds = true;
    QStringList started;
    QList<QUrl> opened;
};

class CountingBeeper : public Beeper {
public:
    CountingBeeper();
    ~CountingBeeper() override;
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class RecordingHelp : public Help {
public:
    RecordingHelp();
    ~RecordingHelp() override;
    void ShowHelp(unsigned contextId) override { shown.append(contextId); }
    QList<unsigned> shown;
};

}  // namespace tarvex
