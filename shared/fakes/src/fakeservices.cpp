#include "tarvexfakes/fakeservices.h"

namespace tarvex {

FixedClock::FixedClock(const QDateTime& now) : m_now(now) {
    Clock::Install(this);
}

FixedClock::~FixedClock() {
    // Only the clock still installed steps down, so a fake installed later stays; null brings back
    // the system clock, not an earlier fake.
    if (&Clock::Get() == this) Clock::Install(nullptr);
}

RecordingLauncher::RecordingLauncher() {
    Launcher::Install(this);
}

RecordingLauncher::~RecordingLauncher() {
    if (&Launcher::Get() == this) Launcher::Install(nullptr);
}

bool RecordingLauncher::StartDetached(const QString& program) {
    started.append(program);
    return startSucceeds;
}

bool RecordingLauncher::OpenUrl(const QUrl& url) {
    opened.append(url);
    return openSucceeds;
}

CountingBeeper::CountingBeeper() {
    Beeper::Install(this);
}

CountingBeeper::~CountingBeeper() {
    if (&Beeper::Get() == this) Beeper::Install(nullptr);
}

RecordingHelp::RecordingHelp() {
    Help::Install(this);
}

RecordingHelp::~RecordingHelp() {
    if (&Help::Get() == this) Help::Install(nullptr);
}

}  // namespace tarvex
