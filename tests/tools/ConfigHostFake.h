/*
 * Plays the bar that the preferences dialog works on. TFakeBar answers the dialog's IConfigHost
 * queries from plain fields that a test sets beforehand, and logs most requests to act as short
 * texts in Calls, in order, so a test can compare the whole list afterwards. Every folder it hands
 * out lies under one QTemporaryDir owned by the fake, so each test starts from empty folders.
 * Touch makes an empty file, together with its folders, where a test needs one to exist.
 */
#pragma once

// The bar as the preferences see it, recording what they ask of it.
#include "platform/fake/FakeHotKeys.h"
#include "tools/ConfigBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace qb {

// A bar of the settings' grid: button i has the hint "i" and a picture of colour i; all are
// "Empty" but those filled.
struct TFakeBar final : IConfigHost {
    TSettings S;
    TButtonList List;
    TBitmapCollection Pictures;
    QStringList Calls;

    // Makes rows x cols x banks entries with one 32 x 32 icon each; for example, a 2 x 8 x 1 bar
    // gets 16 entries with the hints 0 to 15.
    TFakeBar(int rows, int cols, int banks)
    {
        S.Rows = rows;
        S.Cols = cols;
        S.Banks = banks;
        for (int i = 0; i < rows * cols * banks; ++i) {
            TButtonEntry e;
            e.Hint = QString::number(i);
            List.append(e);
            TBitmap32& icon = Pictures.Add();
            icon.SetSize(32, 32);
            // The icon is opaque, with the index as its colour value, so no two buttons share a
            // picture.
            icon.Clear(0xFF000000u | quint32(i));
        }
    }
    // Indexes List directly, so button must lie below the count the constructor made.
    void Fill(int button) { List[button].BType = QStringLiteral("Exec"); }

    TSettings& Settings() override { return S; }
    TButtonList& Buttons() override { return List; }
    TBitmapCollection& Icons() override { return Pictures; }
    // Each entry names the call and ends with what it carries, read at the time of the call: Apply
    // 2 for the TApply value 2, and Skin with the skin name just set.
    void DoClick(const QString& cue) override { Calls << QStringLiteral("Click ") + cue; }
    void SetModified() override { Calls << QStringLiteral("Modified"); }
    void Apply(TApply what) override { Calls << QStringLiteral("Apply %1").arg(int(what)); }
    void GridChanged() override { Calls << QStringLiteral("Grid"); }
    void PreferencesClosed(bool) override { }
    int CurPage() const override { return Page; }
    QString LangDir() const override { return Folder.path() + QStringLiteral("/Lang/"); }
    // Tests put built-in skins in the first folder and custom ones in the second.
    TSkinFolders SkinFolders() const override
    {
        return { Folder.path() + QStringLiteral("/Skins/"), Folder.path() + QStringLiteral("/Data/Skins/") };
    }
    void LanguageChanged() override { Calls << QStringLiteral("Language ") + S.Language; }
    void SkinChanged() override { Calls << QStringLiteral("Skin ") + S.SkinName; }
    // The skin name becomes CustomSkin0, and the picture is kept in ShownSkin so tests can check
    // its pixels.
    void UseSkinPicture(const QImage& picture) override
    {
        S.SkinName = QStringLiteral("CustomSkin0");
        ShownSkin = picture;
        Calls << QStringLiteral("Use ") + S.SkinName;
    }
    // Fetches nothing: the address is logged and the callback kept, and a later fetch overwrites
    // it, so a test answers by calling Fetched or a copy of it taken earlier.
    void FetchSkinPicture(const QUrl& address, QObject*, TSkinFetchDone done) override
    {
        Calls << QStringLiteral("Fetch ") + address.toString();
        Fetched = std::move(done);
    }
    bool AutostartOn() const override { return Autostart; }
    // With AutostartWritable false the request is dropped, so AutostartOn keeps reporting the old
    // state.
    void SetAutostart(bool on) override
    {
        if (AutostartWritable)
            Autostart = on;
    }
    // Sounds, hot keys, the data folder, the About tab.
    QString SoundsDir() const override { return Folder.path() + QStringLiteral("/Sounds/"); }
    QString MediaDir() const override { return Folder.path() + QStringLiteral("/Media/"); }
    IHotKeys& HotKeys() override { return Keys; }
    void OpenDataFolder() override { Calls << QStringLiteral("Open data folder"); }
    TAboutInfo AboutInfo() const override { return About; }
    void OpenWebSite() override { Calls << QStringLiteral("Open ") + About.WebSite; }
    TDebugFacts DebugFacts() const override { return Facts; }
    void UdpPortChanged() override { Calls << QStringLiteral("Port %1").arg(S.UDPPort); }
    void SendPopup(const QString& params) override { Calls << QStringLiteral("Popup ") + params; }
    void CloseFritz() override
    {
        Calls << QStringLiteral("CloseFritz");
        FritzUp = false;
    }
    // Only logs: FritzUp stays as the test set it, so a connection never comes up by itself.
    void TryFritzConnect() override
    {
        Calls << QStringLiteral("Connect %1:%2").arg(S.FritzIP).arg(S.FritzPort);
    }
    bool FritzConnected() const override { return FritzUp; }
    bool FritzActive() const override { return FritzUp; }
    QString FritzModel() const override { return Model; }
    void PhoneSettingsChanged() override { Calls << QStringLiteral("Phone"); }
    QString LocaleName() const override { return Locale; }
    void TimeSignalTest() override { Calls << QStringLiteral("TimeSignal ") + S.GenParams + S.TimeParams; }

    int Page = 0;
    QImage ShownSkin; // the picture last shown under "CustomSkin0"
    TSkinFetchDone Fetched; // the answer to the last fetch, for the test to give
    bool FritzUp = false;
    QString Model;
    QString Locale = QStringLiteral("en-EN");
    bool Autostart = false;
    bool AutostartWritable = true;
    FakeHotKeys Keys;
    TAboutInfo About;
    TDebugFacts Facts;
    // Removed with everything it holds when the fake is destroyed, as QTemporaryDir does by
    // default.
    QTemporaryDir Folder;
};

// An empty file, with the folders it lies in.
inline void Touch(const QString& file)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // A fatal assertion here leaves only Touch. The file is truncated on opening and closed empty
    // when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace qb
