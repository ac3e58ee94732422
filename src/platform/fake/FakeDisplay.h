/*
 * Stands in for IDisplay in tests: each call is recorded in a public list or counter, and the
 * answers come from fields the test sets beforehand. SetOrientation keeps Current as the state
 * that later orientation requests are compared against.
 */
#pragma once

#include "platform/IDisplay.h"

#include <QList>
#include <QStringList>

namespace qb {

class FakeDisplay final : public IDisplay {
public:
    bool MonitorOff() override
    {
        Calls << QStringLiteral("MonitorOff");
        return true;
    }
    void StartScreenSaver() override { Calls << QStringLiteral("ScreenSaver"); }
    void SetKeepAwake(bool on) override { KeepAwake << on; }
    int IdleSeconds() const override
    {
        // Counting works inside a const method because IdleQuestions is mutable.
        ++IdleQuestions;
        return Idle;
    }
    TOrientationResult SetOrientation(QPoint, TOrientation orientation) override
    {
        Orientations << orientation;
        // Every request is logged in Orientations first, even those answered AlreadySet or
        // Refused; asking for the current orientation wins over RefuseRotation.
        if (orientation == Current)
            return TOrientationResult::AlreadySet;
        if (RefuseRotation)
            return TOrientationResult::Refused;
        Current = orientation;
        return TOrientationResult::Changed;
    }
    void Beep() override { ++Beeps; }
    bool Composited() const override { return Compositor; }

    QStringList Calls;
    QList<bool> KeepAwake;
    QList<TOrientation> Orientations;
    TOrientation Current = TOrientation::Default;
    bool RefuseRotation = false;
    int Idle = 0;
    mutable int IdleQuestions = 0;
    int Beeps = 0;
    bool Compositor = true;
};

} // namespace qb
