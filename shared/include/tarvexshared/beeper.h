#pragma once
// The warning beep of refused input.

namespace tarvex {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep();

    static Beeper& Get();
    static void Install(Beeper* beeper);  // not owned; null: the real one
};

}  // namespace tarvex
