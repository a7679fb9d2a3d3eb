#pragma once
// Help by context id. The main program installs its help window; without one, help
// requests do nothing.

namespace tarvex {

// The help contents, shown for an id without a page of its own.
constexpr unsigned kHelpContents = 0;

class Help {
public:
    virtual ~Help() = default;
    // Shows the help page of a context id (kHelpContents: the contents).
    virtual void ShowHelp(unsigned contextId);

    static Help& Get();
    static void Install(Help* help);  // not owned; null: none
    static bool IsInstalled();
};

}  // namespace tarvex
