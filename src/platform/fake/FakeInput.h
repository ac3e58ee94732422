/*
 * Reports pointer, button state and held keys from fields the test sets, and counts every query in
 * Questions so tests can check how often the desktop was polled; SendPasteChord only counts
 * pastes.
 */
#pragma once

#include "platform/IInput.h"

#include <QSet>

namespace qb {

class FakeInput final : public IInput {
public:
    TInputState State() const override
    {
        ++Questions;
        return Held;
    }
    QPoint PointerPos() const override
    {
        ++Questions;
        return Pointer;
    }
    bool KeyHeld(int key) const override
    {
        ++Questions;
        return HeldKeys.contains(key);
    }
    TInputSample Sample(int key) const override
    {
        ++Questions;
        return { Pointer, Held, HeldKeys.contains(key) };
    }
    void SendPasteChord() override { ++Pastes; }

    TInputState Held;
    QPoint Pointer;
    QSet<int> HeldKeys;
    int Pastes = 0;
    // How often the desktop was asked (a Sample is one question).
    mutable int Questions = 0;
};

} // namespace qb
