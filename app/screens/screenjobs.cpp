/*
 * Turns the core's questions into modal boxes, and its requests for builds, saves and background
 * work into calls on the frame, the frame's jobs or the document. In the yes-or-no questions any
 * answer but Yes counts as a refusal. The job methods first test for the frame or document they
 * work on and do nothing, or return false, without it; saveNow switches off both kinds of save.
 * The two Later methods hand out copies, which can outlive the object they were made from.
 */
#include "screens/screenjobs.h"

#include <orbly/document.h>

#include "framejobs.h"
#include "mainframe.h"
#include "savefailures.h"
#include "screens/linedialog.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/modalboxes.h"

namespace tarvex {

namespace {
constexpr unsigned kUpdatePhonesTitle = 61453;
constexpr unsigned kUpdatePhonesText = 61454;  // "This phone is being used in one or more ..."
constexpr unsigned kCreateCallsTitle = 61455;
constexpr unsigned kCreateCallsText = 61456;  // "This invoice already has calls from a ..."
constexpr unsigned kInvalidCallsTitle = 61457;
}  // namespace

bool BoxQuestions::UpdateInvoices() {
    return ModalBoxes::Get().Message(m_owner, LoadString(kUpdatePhonesText),
                                     LoadString(kUpdatePhonesTitle),
                                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool BoxQuestions::LeaveAnyway(LeaveQuestion question, const QString& kind) {
    return ModalBoxes::Get().Message(m_owner, LeaveQuestionText(question, kind),
                                     LeaveQuestionTitle(question),
                                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool BoxQuestions::CreateCalls() {
    return ModalBoxes::Get().Message(m_owner, LoadString(kCreateCallsText),
                                     LoadString(kCreateCallsTitle),
                                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Cancel is an answer of its own here, so the result is a ShiftAnswer and not a bool.
ShiftAnswer BoxQuestions::ShiftCalls(const QString& text) {
    return ShiftAnswerOfBox(ModalBoxes::Get().Message(m_owner, text, LoadString(kInvalidCallsTitle),
                                                      MB_YESNOCANCEL | MB_ICONQUESTION));
}

bool BoxQuestions::RemoveOtherCalls(const QString& text) {
    return ModalBoxes::Get().Message(m_owner, text, ProgramName(), MB_DISCARD_QUESTION) == IDYES;
}

void BoxQuestions::Tell(const QString& text) {
    ModalBoxes::Get().Message(m_owner, text, ProgramName(), MB_OK | MB_ICONINFORMATION);
}

// The copy holds the owner through a QPointer, which turns null if that widget is destroyed before
// the question is asked.
std::shared_ptr<UserQuestions> BoxQuestions::LaterQuestions() const {
    return std::make_shared<BoxQuestions>(*this);
}

bool FrameDocumentJobs::StartBuild(CTarvexInvoice& invoice, int openStyle) {
    if (!m_frame) return false;
    if (warnCountries) m_frame->WarnInvalidCountries(invoice);
    // Style 0 is a real style, hence the test for >= 0: the default of -1, or an unset
    // screenOfStyle, falls back to pendingCommand.
    const unsigned command =
        openStyle >= 0 && screenOfStyle ? screenOfStyle(openStyle) : pendingCommand;
    return m_frame->StartInvoiceBuild(m_requester, resultWindow, &invoice, command, showError,
                                      keepCommandOnCancel);
}

void FrameDocumentJobs::SaveInvoice(int index, bool report) {
    if (!m_doc || !saveNow) return;
    // When the worker does not take the save, control falls through and the invoice is saved right
    // here.
    if (saveOnWorker && m_frame && m_frame->GetJobs() &&
        m_frame->GetJobs()->StartSave(index, report))
        return;
    // The namespace is spelled out because this method's own name hides the free function.
    if (report)
        tarvex::SaveInvoice(*m_doc, index, m_requester);
    else
        m_doc->GetInvoiceHandler().Save(index);
}

// The settings are copied along, but document, frame and requester are plain pointers that are not
// owned: they must still exist when the copy is used.
std::shared_ptr<DocumentJobs> FrameDocumentJobs::LaterJobs() const {
    return std::make_shared<FrameDocumentJobs>(*this);
}

bool FrameDocumentJobs::StartWork(const QString& what,
                                  std::function<void(const CallProgress&)> work,
                                  std::function<void()> done) {
    // Without jobs or a requester the result is false, and neither work nor done has been moved
    // from or run.
    CFrameJobs* jobs = m_frame ? m_frame->GetJobs() : nullptr;
    return jobs && m_requester &&
           jobs->StartWork(m_requester, what, std::move(work), std::move(done));
}

void FrameDocumentJobs::SavePhoneLines() {
    if (m_doc && saveNow) ::SavePhoneLines(m_doc, m_requester);
}

}  // namespace tarvex
