#pragma once

#include "notify/PopupParams.h"
#include "notify/PopupPicture.h"
#include "platform/IDesktopWindows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

namespace qb {

class IClock;
class IInput;
class IPower;
class IShell;
class TMyPopup;

// What the popups need from the bar. UI thread.
class IPopupHost {
public:
    virtual ~IPopupHost() = default;
    // The general parameters put in front of every popup string (the GenParams setting).
    virtual QString PopupGenParams() const = 0;
    // The work area of monitor `monitor` (1-based) when there is such a monitor, else the
    // work area of the bar's monitor.
    virtual QRect PopupWorkArea(int monitor) const = 0;
    // The bar's window on the screen; popups that open a stack keep clear of it.
    virtual QRect ToolbarBounds() const = 0;
    // Plays a sound cue or file.
    virtual void DoClick(const QString& cue) = 0;
    // The icon at a file and index; an empty bitmap when there is none.
    virtual TBitmap32 FileIcon(const QString& file, int index, int size) const = 0;
    // Sends a popup string to other machines instead of showing it: its `lines`, and the string
    // `params` itself with its quote character `sep`.
    virtual void SendNetworkMessage(const QStringList& /*lines*/, const QString& /*params*/, QChar /*sep*/) {
    }
};

struct TPopupServices {
    IPopupHost& Host;
    IClock& Clock;
    IShell& Shell;
    IPower& Power;
    IDesktopWindows& Windows;
    IInput& Input;
    // The program file, whose icon is the popups' default icon.
    QString ExeFile;
};

// Every popup of the program: builds popups from parameter strings, stacks them at the edge of
// the work area, moves them from one animation driver and runs their actions when they go.
// Popups that do not fit the work area wait, in order, until a popup above or below them
// goes; beyond KMaxPopups (or KMaxPopupPixels of pictures) new popups are dropped. UI thread.
class TPopups final : public QObject {
    Q_OBJECT
public:
    static constexpr int KMaxPopups = 64;
    static constexpr qint64 KMaxPopupPixels = 32LL * 1024 * 1024;
    static constexpr int KFrameMs = 16;
    static constexpr int KSlideTriggerMs = 50;

    explicit TPopups(const TPopupServices& services, QObject* parent = nullptr);
    ~TPopups() override;

    // Shows a popup from a popup parameter string whose quote character is `sep` (or sends it
    // to other machines when it says so).
    void SendPopup(const QString& params, QChar sep);
    // Shows a popup whose lines came from the network: its only action is the clipboard one,
    // and it reads no local file.
    void ShowNetworkPopup(const QStringList& lines);
    // The monitors changed: popups at rest move to their work area's edge.
    void DisplayChanged();
    // At shutdown: every popup goes at once, without its action.
    void CloseAll();

    // The popups on the screen in stack order (pinned ones are not in the stack).
    const QList<TMyPopup*>& OpenPopups() const { return FOpen; }
    // Every popup that exists: open, pinned, waiting, sliding out.
    QList<TMyPopup*> AllPopups() const;
    int WaitingCount() const { return int(FWaiting.size()); }
    bool FrameTimerActive() const { return FFrame.isActive(); }
    const TPopupDefaults& Defaults() const { return FDefaults; }
    // One frame of every animation and of the pulse; the timer calls it, tests too.
    void Frame();
    // The hue of random tints (0..1); a generator seeded at start when not set.
    void SetRandomHue(std::function<double()> hue) { FRandomHue = std::move(hue); }
    void SetArt(TPopupArt art) { FArt = std::move(art); }

    // Called by the popups.
    void SlideWindow(TMyPopup* popup);
    void SlideTimerTimer(TMyPopup* popup);
    void Timer1Timer(TMyPopup* popup);
    void DropDown(TMyPopup* popup);
    void StartAnimation();
    const TPopupServices& Services() const { return FServices; }

Q_SIGNALS:
    // A popup went away (after its action ran).
    void PopupClosed();

private:
    void Create(const QStringList& lines, bool fromNetwork);
    void SlideIn(TMyPopup* popup);
    void ShowWaiting();
    void Released(TMyPopup* popup);
    void RunAction(TMyPopup* popup);
    qint64 PixelsAlive() const;

    TPopupServices FServices;
    TPopupArt FArt;
    TPopupDefaults FDefaults;
    QList<TMyPopup*> FOpen;
    QList<TMyPopup*> FWaiting;
    QList<QPointer<TMyPopup>> FAll;
    QTimer FFrame;
    double FPulsePhase = 0;
    qint64 FPulseLastTick = 0;
    std::function<double()> FRandomHue;
};

} // namespace qb
