#pragma once

#include <QObject>
#include <QString>

namespace qb {

// The brightness of a monitor, named by the output it is connected to (as the screen's name
// says: "DP-1", "eDP-1"). External monitors answer over their cable, which takes tens or
// hundreds of milliseconds, so both calls return at once and the work runs elsewhere. Owned by
// the program's main; used and signalled on the UI thread.
class IBrightness : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IBrightness() override = default;

    // Asks for the monitor's brightness; Read answers.
    virtual void Read(const QString& output) = 0;
    // Sets the monitor's brightness (0..100). A value asked for while an earlier one is still
    // being set replaces any that waits behind it.
    virtual void Write(const QString& output, int percent) = 0;

Q_SIGNALS:
    // The brightness of `output` in percent, or -1 when no way to read it worked.
    void ReadDone(const QString& output, int percent);
};

} // namespace qb
