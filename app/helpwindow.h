#pragma once
// The help of the main program: HTML pages compiled in (":/help/"), shown in one window
// with a text browser; a map turns context ids into pages, and an id without a page of
// its own shows the contents.

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include "tarvexshared/help.h"

namespace tarvex {

// The map's text form: one "<context id> <page>" a line (ids decimal or 0x hex); "#"
// comments and empty lines are skipped. Id 0 names the contents page.
QMap<unsigned, QString> ParseHelpMap(const QString& text);

class HelpWindow : public Help {
public:
    HelpWindow();
    ~HelpWindow() override;
    void ShowHelp(unsigned contextId) override;
    // The page of a context id ("qrc:" URL text), the contents for an unknown id.
    QString PageFor(unsigned contextId) const;
    QTextBrowser* Browser() const { return m_browser.data(); }

    // Puts a window beside the one the user works in, inside the screen.
    static void PlaceBesideProgram(QWidget* window);
    // Moves a shown window, and makes it smaller where it must, so that the whole of it,
    // frame and all, is on its screen.
    static void FitOnScreen(QWidget* window);

private:
    QMap<unsigned, QString> m_map;
    QPointer<QTextBrowser> m_browser;
};

}  // namespace tarvex
