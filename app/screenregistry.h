#pragma once
// The screens of the main program by command id. A screen registers its factory once,
// in its own source file:
//
//   TARVEX_REGISTER_SCREEN(tarvex::ID_SCREEN_ANALYSIS, CTarvexAnalysis);
//
// The frame makes the screen from its factory at the first switch to the command. A
// command without a registered screen gets the stand-in form (standinform.h) with the
// screen's title, so every command switches from the first day.

#include <QString>
#include <functional>

class CTarvexView;

namespace tarvex {

using ScreenFactory = std::function<CTarvexView*()>;

struct ScreenInfo {
    unsigned command;
    const char* name;   // ID_SCREEN_... name
    const char* title;  // the screen's title (the stand-in form shows it)
    unsigned dialogId;  // 0 for the main menu
};

class ScreenRegistry {
public:
    // Registers the factory of a screen command; the last registration wins.
    static bool Register(unsigned command, ScreenFactory factory);
    // The registered factory, or an empty one.
    static ScreenFactory Find(unsigned command);
    // The screens of the frame's screen switch (the ten screen commands), or null.
    static const ScreenInfo* Info(unsigned command);
    // Whether command is one of the ten screen commands.
    static bool IsScreen(unsigned command) { return Info(command) != nullptr; }
};

}  // namespace tarvex

#define TARVEX_SCREEN_CONCAT2(a, b) a##b
#define TARVEX_SCREEN_CONCAT(a, b) TARVEX_SCREEN_CONCAT2(a, b)
#define TARVEX_REGISTER_SCREEN(command, Class)                        \
    static const bool TARVEX_SCREEN_CONCAT(g_registered_, __LINE__) = \
        tarvex::ScreenRegistry::Register((command), []() -> CTarvexView* { return new Class; })
