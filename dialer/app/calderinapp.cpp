#include "app/calderinapp.h"

#include <orbly/rating.h>
#include <orbly/readfile.h>

#include <QApplication>
#include <QDir>
#include <cstdio>

#include "app/calderindlg.h"
#include "app/soundeffects.h"
#include "calderinrules/programname.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/settings.h"
#include "tarvexshared/singleinstance.h"
#include "telephony/dialertapihandler.h"
#include "telephony/terminationhangup.h"

// Q_INIT_RESOURCE names a function of the global namespace.
static void CalderinInitResources() {
    Q_INIT_RESOURCE(CalderinPictures);
    Q_INIT_RESOURCE(CalderinSounds);
}

namespace calderin {

void SetApplicationNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Halvorix"));
    QCoreApplication::setApplicationName(ProgramName());
}

void InitResources() {
    CalderinInitResources();
}

int RunCalderin(QApplication& app) {
    Q_UNUSED(app)
    SetApplicationNames();
    InitResources();
    // A second copy asks the first to come to the front, then ends. A lock that
    // cannot be taken for another reason (no write access, a folder in its
    // place) does not stop the dialer: it runs without the guard.
    tarvex::SingleInstance instance(ProgramName());
    if (!instance.Acquire() && instance.OtherCopyRuns()) return 0;
    // The settings file, before anything reads it: Qt would wait on a pipe there.
    QString why;
    const QString settings = tarvex::Settings::UserFilePath();
    const OrblyFileRead check = OrblyCheckFile(settings, &why);
    if (check != OrblyFileRead::Read && check != OrblyFileRead::Missing) {
        tarvex::ModalBoxes::Get().Message(
            nullptr,
            QStringLiteral("%3 cannot read its settings file\n%1:\n%2.\n\nMove or remove "
                           "that file, then start %3 again.")
                .arg(settings, why, ProgramName()),
            ProgramName(), tarvex::MB_OK | tarvex::MB_ICONHAND);
        return 1;
    }

    // The setup sheet's phone mask names the place through the rating service.
    tarvex::CTarvexMasks::SetPlaceLookup(ServicePlaceLookup());
    SoundEffectPlayer tones;
    KeyTonePlayer::Install(&tones);
    CCalderinDlg dialog;
    QObject::connect(&instance, &tarvex::SingleInstance::raiseRequested, &dialog, [&dialog] {
        if (!dialog.isVisible()) return;  // no window yet: nothing to raise
        dialog.showNormal();
        dialog.raise();
        dialog.activateWindow();
    });
    if (!dialog.OnInitDialog()) {
        tarvex::ModalBoxes::Get().Message(
            nullptr,
            QStringLiteral("%1 cannot start: its pictures cannot be loaded.").arg(ProgramName()),
            ProgramName(), tarvex::MB_OK | tarvex::MB_ICONHAND);
        KeyTonePlayer::Install(nullptr);
        return 1;
    }
    // A settings file that cannot be written is said once, where and why; at a
    // termination signal nobody is there to answer a box.
    bool ending = false;
    tarvex::Settings::SetWriteFailureHandler([&dialog, &ending](const QString& file,
                                                                const QString& reason) {
        // While the window closes there is no "until Calderin! ends" left: the change is lost.
        const QString consequence =
            dialog.IsClosing() ? QStringLiteral(
                                     "What you changed could not be kept: the next start will not "
                                     "have it.")
                               : QStringLiteral(
                                     "What you changed stays in effect until %1 ends, but the "
                                     "next start will not have it.")
                                     .arg(ProgramName());
        const QString text =
            QStringLiteral("%4 could not save your settings.\n%1: %2\n\n%3")
                .arg(QDir::toNativeSeparators(file), reason, consequence, ProgramName());
        if (ending)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        else
            tarvex::ModalBoxes::Get().Message(&dialog, text, ProgramName(),
                                              tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
    });
    // A termination signal ends the dialer as Exit does; a box or dialog that is
    // open then is closed with it (every event loop ends).
    TerminationHangUp guard(dialog.Handler(), [&dialog, &ending](int) {
        ending = true;
        dialog.Exit();
        QCoreApplication::exit(0);
    });
    dialog.exec();
    tarvex::Settings::SetWriteFailureHandler(nullptr);
    KeyTonePlayer::Install(nullptr);
    return 0;
}

}  // namespace calderin
