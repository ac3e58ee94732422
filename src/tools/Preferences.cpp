/*
 * Keeps a bar's buttons and their pictures in step while its grid of columns, rows and pages is
 * resized, holds the tables behind the preference sliders and the popup parameter keys, and turns
 * typed or chosen values into the texts the preferences show or send. Buttons are laid out page by
 * page and row by row, with index (page * Rows + row) * Cols + col. ResizeGrid repeats Step, which
 * keeps the icon collection aligned with the buttons by index, until the axis reaches its target
 * or a step is refused. The slider table maps each slider position to a setting through its two
 * function pointers, and SliderCaptionValue formats the value that results.
 */
#include "tools/Preferences.h"

#include "storage/Language.h"
#include "toolbar/Layout.h"

#include <algorithm>
#include <array>

namespace qb {

namespace {

// A count of zero gives true; the range must lie within the list.
bool AllEmpty(const TButtonList& buttons, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (!buttons[i].IsEmpty())
            return false;
    return true;
}

void InsertEmpty(TButtonList& buttons, TBitmapCollection& icons, int at)
{
    buttons.insert(at, TButtonEntry());
    // The picture list may be shorter than the button list, so the index is clamped and the
    // picture is then appended at its end.
    TBitmap32& icon = icons.Insert(std::min(at, icons.Count()));
    icon.SetSize(1, 1);
    icon.Clear(0);
}

void RemoveAt(TButtonList& buttons, TBitmapCollection& icons, int at)
{
    buttons.removeAt(at);
    // A picture is removed only where the collection reaches that index, so a shorter picture list
    // is tolerated.
    if (at < icons.Count())
        icons.Delete(at);
}

// One step of the grid; false when refused.
bool Step(TButtonList& buttons, TBitmapCollection& icons, TSettings& s, TGridAxis axis, bool grow)
{
    const int rows = s.Rows;
    const int cols = s.Cols;
    const int banks = s.Banks;
    const int total = rows * cols * banks;
    // A list whose size disagrees with Rows * Cols * Banks is never changed.
    if (buttons.size() != total)
        return false;
    switch (axis) {
    case TGridAxis::Cols:
        if (grow) {
            if ((cols + 1) * rows * banks > KMaxButtons)
                return false;
            // From the end, so the indices ahead stay valid.
            for (int line = rows * banks; line >= 1; --line)
                InsertEmpty(buttons, icons, line * cols);
            ++s.Cols;
        } else {
            // Refused unless the last button of every line is empty.
            for (int line = 0; line < rows * banks; ++line)
                if (!buttons[line * cols + cols - 1].IsEmpty())
                    return false;
            for (int line = rows * banks; line >= 1; --line)
                RemoveAt(buttons, icons, line * cols - 1);
            --s.Cols;
        }
        return true;
    case TGridAxis::Rows:
        if (grow) {
            if (cols * (rows + 1) * banks > KMaxButtons)
                return false;
            for (int page = banks; page >= 1; --page)
                for (int c = 0; c < cols; ++c)
                    InsertEmpty(buttons, icons, page * rows * cols);
            ++s.Rows;
        } else {
            for (int page = 0; page < banks; ++page)
                if (!AllEmpty(buttons, (page * rows + rows - 1) * cols, cols))
                    return false;
            for (int page = banks; page >= 1; --page)
                for (int c = 0; c < cols; ++c)
                    RemoveAt(buttons, icons, (page * rows - 1) * cols);
            --s.Rows;
        }
        return true;
    case TGridAxis::Banks:
        if (grow) {
            // The page count is capped at KPageColours, besides the button limit.
            if (banks >= KPageColours || cols * rows * (banks + 1) > KMaxButtons)
                return false;
            for (int i = 0; i < rows * cols; ++i)
                InsertEmpty(buttons, icons, total);
            s.SkinColor[banks] = 0xFFFFFFFF;
            ++s.Banks;
        } else {
            if (!AllEmpty(buttons, total - rows * cols, rows * cols))
                return false;
            for (int i = 0; i < rows * cols; ++i)
                RemoveAt(buttons, icons, total - rows * cols);
            // The removed page's SkinColor entry keeps its value.
            --s.Banks;
        }
        return true;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

// clang-format off
const std::array<TSliderSetting, 12> KSliders = { {
    { "CheviPosSlider", "Size", 42, 1, 5,
        [](const TSettings& s) { return s.CheviPos; }, [](TSettings& s, int p) { s.CheviPos = p; }, TApply::Resize },
    { "CheviWidthSlider", "Size", 18, 8, 64,
        [](const TSettings& s) { return s.CheviWidth; }, [](TSettings& s, int p) { s.CheviWidth = p; }, TApply::Resize },
    { "AutoHideSlider", "Window", 26, 0, 80,
        [](const TSettings& s) { return (s.AutoHide + 10000) / 250; },
        [](TSettings& s, int p) { s.AutoHide = p * 250 - 10000; }, TApply::Timers },
    { "OpacitySlider", "Window", 28, 26, 255,
        [](const TSettings& s) { return s.Opacity; }, [](TSettings& s, int p) { s.Opacity = p; }, TApply::Opacity },
    { "AutoOpaqueSlider", "Window", 31, 0, 20,
        [](const TSettings& s) { return (s.AutoOpaque + 10000) / 1000; },
        [](TSettings& s, int p) { s.AutoOpaque = p * 1000 - 10000; }, TApply::Opacity },
    { "BlendSlider", "Icon", 37, 0, 16,
        [](const TSettings& s) { return 16 - s.Blend; }, [](TSettings& s, int p) { s.Blend = 16 - p; }, TApply::Redraw },
    { "ZoomSizeSlider", "Icon", 35, 0, 4,
        [](const TSettings& s) { return s.ZoomSize; }, [](TSettings& s, int p) { s.ZoomSize = p; }, TApply::Resize },
    { "IconSizeSlider", "Icon", 17, 1, 9,
        [](const TSettings& s) { return s.IconSize; }, [](TSettings& s, int p) { s.IconSize = p; }, TApply::Resize },
    { "IconLightSlider", "Icon", 36, 0, 16,
        [](const TSettings& s) { return s.IconLight / 4; }, [](TSettings& s, int p) { s.IconLight = p * 4; }, TApply::Redraw },
    { "IconPadSlider", "Icon", 132, 0, 32,
        [](const TSettings& s) { return s.IconPad; }, [](TSettings& s, int p) { s.IconPad = p; }, TApply::Resize },
    { "FontSizeSlider", "Icon", 145, 0, 16,
        [](const TSettings& s) { return s.FontSize; }, [](TSettings& s, int p) { s.FontSize = p; }, TApply::Resize },
    { "ShowFramesSlider", "Background", 22, 0, 3,
        [](const TSettings& s) { return s.ShowFrames; }, [](TSettings& s, int p) { s.ShowFrames = p; }, TApply::Redraw },
} };
// clang-format on

} // namespace

int& AxisValue(TSettings& s, TGridAxis axis)
{
    switch (axis) {
    case TGridAxis::Cols:
        return s.Cols;
    case TGridAxis::Rows:
        return s.Rows;
    case TGridAxis::Banks:
        // Banks, and any value outside the enumeration, falls through to the bank count.
        break;
    }
    return s.Banks;
}

int AxisValue(const TSettings& s, TGridAxis axis)
{
    // The mutable overload only picks a field here, and the value is returned as a copy.
    return AxisValue(const_cast<TSettings&>(s), axis);
}

int ResizeGrid(TButtonList& buttons, TBitmapCollection& icons, TSettings& settings, TGridAxis axis, int value)
{
    // A reference into the settings, so each successful Step updates it and the loop sees the new
    // value; the direction is chosen anew on each pass.
    int& current = AxisValue(settings, axis);
    while (current != value)
        if (!Step(buttons, icons, settings, axis, value > current))
            break;
    return current;
}

std::span<const TSliderSetting> SliderSettings()
{
    return KSliders;
}

std::span<const int> SliderLabels(QStringView name)
{
    static constexpr int KChevron[] = { 44, 45, 46, 51, 52 }; // Left, Right, None, Bottom, Top
    static constexpr int KAutoHide[] = { 38, 39 }; // Horizontal, Vertical
    static constexpr int KOpacity[] = { 27, 29 }; // Transparent, Opaque
    static constexpr int KAutoOpaque[] = { 32, 33 }; // On focus, On hover
    static constexpr int KBlend[] = { 41, 43 }; // Grayscale, Colorful
    static const struct {
        QStringView Name;
        std::span<const int> Labels;
    } KLabels[] = {
        { u"CheviPosSlider", KChevron },
        { u"AutoHideSlider", KAutoHide },
        { u"OpacitySlider", KOpacity },
        { u"AutoOpaqueSlider", KAutoOpaque },
        { u"BlendSlider", KBlend },
    };
    // Exact match on the object name; an unknown name gets an empty span.
    for (const auto& entry : KLabels)
        if (entry.Name == name)
            return entry.Labels;
    return {};
}

QString SliderCaptionValue(
    const TSliderSetting& slider, const TSettings& settings, const QString& off, const QString& sec)
{
    const QString name = QLatin1String(slider.Name);
    const int position = slider.Position(settings);
    // Milliseconds shown as seconds with two decimals, so 2500 gives ": 2.50 " and then `sec`; a
    // negative value keeps its sign.
    if (name == QLatin1String("AutoHideSlider"))
        return settings.AutoHide == 0
            ? QStringLiteral(": ") + off
            : QStringLiteral(": %1 ").arg(settings.AutoHide / 1000.0, 0, 'f', 2) + sec;
    // Integer division; slider positions store whole thousands, so 3000 gives ": 3 " and then
    // `sec`.
    if (name == QLatin1String("AutoOpaqueSlider"))
        return settings.AutoOpaque == 0 ? QStringLiteral(": ") + off
                                        : QStringLiteral(": %1 ").arg(settings.AutoOpaque / 1000) + sec;
    if (name == QLatin1String("CheviPosSlider")) {
        static constexpr int KSides[] = { 44, 45, 46, 51, 52 }; // Left, Right, None, Bottom, Top
        // The position is clamped to 1..5 so that it always picks an entry.
        return QStringLiteral(": ") + LangText(KSides[std::clamp(position, 1, 5) - 1]);
    }
    if (name == QLatin1String("IconSizeSlider")) {
        // The size index is clamped to 1..9 before IconSizes is indexed, and the side is shown
        // twice.
        const int side = IconSizes[size_t(std::clamp(settings.IconSize, 1, 9) - 1)];
        return QStringLiteral(": %1 x %1").arg(side);
    }
    if (name == QLatin1String("OpacitySlider"))
        return QStringLiteral(": %1 %").arg(qRound(settings.Opacity * 100.0 / 255));
    // Position 0 of these two sliders means the feature is off.
    if ((name == QLatin1String("FontSizeSlider") || name == QLatin1String("ShowFramesSlider"))
        && position == 0)
        return QStringLiteral(": ") + off;
    // The slider position is shown, not the stored value: Blend 4 shows ": 12".
    return QStringLiteral(": %1").arg(position);
}

QString NormaliseParams(const QString& text)
{
    QString result = text.trimmed();
    // Each occurrence loses only one blank, so three blanks before a double quote leave two.
    result.replace(QStringLiteral("  \""), QStringLiteral(" \""));
    // A double quote is added only when their count is odd and the text does not already end with
    // one: "Time:5 becomes "Time:5".
    if (!result.endsWith(u'"') && result.count(u'"') % 2 == 1)
        result += u'"';
    // Until no two are adjacent: three in a row would leave a pair after one pass.
    while (result.contains(QStringLiteral("\"\"")))
        result.replace(QStringLiteral("\"\""), QStringLiteral("\" \""));
    return result;
}

int PortOfText(const QString& text, int fallback)
{
    bool ok = false;
    // Fails on empty or non-numeric text after trimming, which gives `fallback`.
    const qlonglong port = text.trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    // Out of range values are clamped, so 0 gives 1 and 70000 gives 65535.
    return int(std::clamp<qlonglong>(port, 1, 65535));
}

QString TestPopupParams(int turn, const QString& genParams)
{
    static const char* const KTexts[3][2] = {
        { "1642", "Measure twice, cut once." },
        { "1732", "Many hands make light work." },
        { "1856", "A journey of a thousand miles begins with a single step." },
    };
    // The second modulo keeps a negative turn in range: -1 picks entry 2.
    const auto& text = KTexts[((turn % 3) + 3) % 3];
    // The fixed part ends with a blank, so an empty `genParams` leaves the result ending in one.
    return QStringLiteral("\"Time:%1\" \"Text:%2\" \"Title:'Proverb'\" \"BGColor:$FFBDBD\" "
                          "\"Sound:Tupp.wav\" \"Icon:note\" ")
               .arg(QLatin1String(text[0]), QLatin1String(text[1]))
        + genParams.trimmed();
}

namespace {

// The keys of a popup parameter string with examples, and the value each takes when missing.
constexpr TParamKey KParamKeys[] = {
    { "Title:", "Hello|Call", "" },
    { "Text:", "Any text|notes.txt", "" },
    { "Time:", "12:34|Tomorrow", "" },
    { "Icon:", "note|clock|IN24|OT24", "" },
    { "Sound:", "@GLICK|Tupp.wav", "" },
    { "Action:", "ClipBoard", "" },
    { "Delay:", "5000", "0" },
    { "BGColor:", "$FFBDBD|-1", "0" },
    { "TXColor:", "$0000FF", "0" },
    { "FName:", "Arial|Verdana", "Arial" },
    { "FSize:", "24", "18" },
    { "ISize:", "16|32", "0" },
    { "NoLine:", "1", "0" },
    { "Jump:", "1000", "0" },
    { "Pulse:", "1", "0" },
    { "MaxLines:", "5", "0" },
    { "Mag:", "150", "100" },
    { "MaxWidth:", "400", "255" },
    { "MaxAlpha:", "200", "255" },
    { "Monitor:", "2", "0" },
    { "Speed:", "1500", "750" },
    { "Margin:", "8", "2" },
    { "Shadow:", "1", "0" },
    { "TopMost:", "0", "1" },
    { "TopDown:", "1", "0" },
    { "Reverse:", "1", "0" },
    { "EaseIn:", "inOutCubic", "inOutCubic" },
    { "EaseOut:", "inQuad", "inQuad" },
    { "EaseDrop:", "outBounce", "outBounce" },
    { "From:", "192.168.1.20", "" },
};

} // namespace

std::span<const TParamKey> PopupParamKeys()
{
    return KParamKeys;
}

QString ParamKeyLine(const TParamKey& key)
{
    // leftJustified pads the quoted key to 14 characters and does not cut a longer one; "Delay:"
    // in quotes is 8 characters and gains 6 blanks.
    return QString(u'"' + QLatin1String(key.Key) + u'"').leftJustified(14) + QLatin1String(key.Examples)
        + QStringLiteral("  [") + QLatin1String(key.Default) + u']';
}

QString AppendParamKey(const QString& text, const QString& key, int& cursor)
{
    QString result = text;
    // Empty text gets no leading blank.
    if (!result.isEmpty() && !result.endsWith(u' '))
        result += u' ';
    result += u'"' + key + u'"';
    // The index of the closing quote: an empty text and the key "Delay:" give an 8-character
    // result and a cursor of 7.
    cursor = int(result.size()) - 1;
    return result;
}

QString AreaCodeOfText(const QString& text)
{
    const QString code = text.trimmed();
    // Only one zero is dropped, so "0030" becomes "030".
    return code.startsWith(u'0') ? code.mid(1) : code;
}

QString CallTestPopupParams(
    const QString& locale, bool outgoingOnly, const QString& genParams, const QString& telParams)
{
    // Names and numbers set aside for fiction (film and drama ranges of each country).
    const QString language = locale.left(2).toLower();
    static const char* const KGerman[] = { "Erika Beispiel", "+49 30 23125 017", "Musterstadt" };
    static const char* const KFrench[] = { "Jeanne Exemple", "+33 1 99 00 12 34", "Villefictive" };
    static const char* const KEnglish[] = { "Jane Example", "+44 20 7946 0123", "Sampletown" };
    // Only the first two letters of `locale` count, lowercased, so "de_DE" picks German.
    const char* const* call = language == QLatin1String("de") ? KGerman
        : language == QLatin1String("fr")                     ? KFrench
                                                              : KEnglish;
    QString params
        = QStringLiteral("\"Title:%1\" \"Text:%2\\n%3\" \"Icon:%4\" ")
              .arg(QString::fromUtf8(call[0]), QString::fromUtf8(call[1]), QString::fromUtf8(call[2]),
                  outgoingOnly ? QStringLiteral("OT24") : QStringLiteral("IN24"));
    params += genParams;
    // A blank keeps the general and the call parameters apart; the final trim drops it when
    // `telParams` is empty.
    if (!params.endsWith(u' '))
        params += u' ';
    return QString(params + telParams.trimmed()).trimmed();
}

} // namespace qb
