#pragma once
// How the screens answer the core's user operations: the questions with the real boxes,
// the saves through the store's failure reports, the builds through the frame.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "tarvexcore/useroperations.h"

class CMainFrame;
class CTarvexDoc;

namespace tarvex {

// The questions as boxes owned by `owner`.
class BoxQuestions : public UserQuestions {
public:
    explicit BoxQuestions(QWidget* owner) : m_owner(owner) {}
    bool UpdateInvoices() override;
    bool LeaveAnyway(LeaveQuestion question, const QString& kind) override;
    bool CreateCalls() override;
    ShiftAnswer ShiftCalls(const QString& text) override;
    bool RemoveOtherCalls(const QString& text) override;
    void Tell(const QString& text) override;
    std::shared_ptr<UserQuestions> LaterQuestions() const override;

private:
    QPointer<QWidget> m_owner;
};

// Every question answered "go on", nothing told: the program ends and nobody is asked.
class GoOnAnswers : public UserQuestions {
public:
    bool UpdateInvoices() override { return false; }
    bool LeaveAnyway(LeaveQuestion, const QString&) override { return true; }
    bool CreateCalls() override { return false; }
    ShiftAnswer ShiftCalls(const QString&) override { return ShiftAnswer::KeepOldDate; }
    bool RemoveOtherCalls(const QString&) override { return false; }
    void Tell(const QString&) override {}
};

// Saves that report their failures; builds the frame runs for `requester`.
class FrameDocumentJobs : public DocumentJobs {
public:
    FrameDocumentJobs(CTarvexDoc* document, CMainFrame* frame, QWidget* requester)
        : m_doc(document), m_frame(frame), m_requester(requester) {}
    bool StartBuild(CTarvexInvoice& invoice, int openStyle = -1) override;
    void SaveInvoice(int index, bool report = true) override;
    void SavePhoneLines() override;
    std::shared_ptr<DocumentJobs> LaterJobs() const override;
    // On the frame's job worker; `done` only while the requester is there.
    bool StartWork(const QString& what, std::function<void(const CallProgress&)> work,
                   std::function<void()> done) override;

    // What the builds are started with (CMainFrame::StartInvoiceBuild).
    QWidget* resultWindow = nullptr;
    unsigned pendingCommand = 0;  // the command posted when the build ends
    // The command of the entry screen of a fill style (a build that opens it).
    std::function<unsigned(int)> screenOfStyle;
    bool showError = true;
    bool keepCommandOnCancel = true;
    bool warnCountries = false;  // the invalid-country warning before each build
    // Without a person (the program ends): saves are left to the last save.
    bool saveNow = true;
    // Saves made on the job worker, as a build's save (CFrameJobs::StartSave).
    bool saveOnWorker = false;

private:
    CTarvexDoc* m_doc;
    CMainFrame* m_frame;
    QWidget* m_requester;
};

}  // namespace tarvex
