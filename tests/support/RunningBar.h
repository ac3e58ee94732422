#pragma once

#include "support/TempDataDir.h"

#include <QProcess>
#include <QRect>
#include <QString>

#include <functional>

namespace qb::test {

// The real program with its player module, installed into a temporary folder (which is then its
// portable data folder) and run on the test's X server. For tests that act on it as a user would.
class TRunningBar {
public:
    // Puts the program of this build into `dir`.
    explicit TRunningBar(const TempDataDir& dir);
    ~TRunningBar();

    // The environment it starts with; the test's own when not set.
    void SetEnvironment(const QProcessEnvironment& environment);
    // Runs in the started process just before it becomes the program, to hand it descriptors
    // for example. Only calls that are safe after fork belong there.
    void SetChildSetup(const std::function<void()>& setup);

    // Starts it and waits until its window is shown; false when it did not show in time.
    bool Start(const QStringList& args = {}, int timeoutMs = 15000);
    // Asks it to end as the session would (SIGTERM) and waits; returns its exit code, or -1
    // when it did not end in time.
    int Stop(int timeoutMs = 10000);

    // Its process id while it runs, else 0.
    qint64 ProcessId() const;
    // The X window id of its shown window (decimal, as xdotool prints it); empty when none.
    QString WindowId() const;
    // The window's rectangle on the screen as the X server reports it.
    QRect Geometry() const;
    QString StandardError();

private:
    const TempDataDir& FDir;
    QString FProgram;
    QProcess FProcess;
};

} // namespace qb::test
