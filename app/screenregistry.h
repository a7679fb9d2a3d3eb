#pragma once
// The parts of the main program in one place: the screens by command id with their
// titles and factories, the screens' own menus, and the frame's job runner. The frame
// asks here; nothing registers itself. A new screen is one row of the table in
// screenregistry.cpp.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CFrameJobs;
class CMainFrame;
class CTarvexView;

namespace tarvex {

using ScreenFactory = std::function<CTarvexView*()>;

// One item of a menu resource: id 0 is a separator.
struct MenuItem {
    unsigned id;
    QString text;
};
// A menu resource: pop-ups by caption, each a list of items.
struct MenuPopup {
    QString caption;
    QList<MenuItem> items;
};

struct ScreenInfo {
    unsigned command;
    const char* name;   // ID_SCREEN_... name
    const char* title;  // the screen's title
    unsigned dialogId;  // 0 for the main menu
    CTarvexView* (*make)();
};

class ScreenRegistry {
public:
    // The factory of a screen command, or an empty one.
    static ScreenFactory Find(unsigned command);
    // The screens of the frame's screen switch (the ten screen commands), or null.
    static const ScreenInfo* Info(unsigned command);
    // Whether command is one of the ten screen commands.
    static bool IsScreen(unsigned command) { return Info(command) != nullptr; }
    // A screen's own menu resource by id (its Options menu), or an empty list.
    static QList<MenuPopup> Menu(unsigned id);
    // The frame's job runner.
    static std::unique_ptr<CFrameJobs> MakeJobs(CMainFrame& frame);
};

}  // namespace tarvex
