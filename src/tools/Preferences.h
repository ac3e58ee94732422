#pragma once

#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "storage/Settings.h"

#include <QString>

#include <span>

namespace qb {

// The most buttons a bar holds over all its pages.
inline constexpr int KMaxButtons = 4096;

enum class TGridAxis { Cols, Rows, Banks };

// The setting an axis of the grid stands for: Cols, Rows or Banks.
int& AxisValue(TSettings& s, TGridAxis axis);
int AxisValue(const TSettings& s, TGridAxis axis);

// Grows or shrinks the bar's grid along `axis` to `value`, one step at a time: a new column
// ends every row, a new row every page, a new page the bar, each made of "Empty" buttons with
// empty 1 x 1 pictures (a new page is white). A column, row or page goes only while it holds
// nothing but "Empty" buttons; the first one that holds a button ends the change there, as
// does a grid of more than KMaxButtons. Returns the value the axis has now.
int ResizeGrid(
    TButtonList& buttons, TBitmapCollection& icons, TSettings& settings, TGridAxis axis, int value);

// Sets `field` to `value`; true when that changed it.
template <class T> bool Assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// What a setting's change asks of the bar.
enum class TApply {
    Resize, // lay the bar out anew and draw it
    Redraw, // draw the page anew
    Opacity, // the window's opacity and the fading timer
    Timers, // the auto-hide and auto-opacity timers
    TrayIcon, // the notification-area icon shows or goes
    None, // taken on later (when the preferences close) or where it is used
};

// One slider of the preferences: the setting it edits, its range and the mapping between the
// slider's position and the setting's value.
struct TSliderSetting {
    const char* Name; // the control's object name, "<key>Slider"
    const char* Tab; // "Size", "Window", "Icon", "Background"
    int Caption; // language text of the group caption
    int Min;
    int Max;
    int (*Position)(const TSettings&);
    void (*Store)(TSettings&, int position);
    TApply Apply;
};

// Every slider but the grid's (columns, rows, pages), in the order the tabs show them.
std::span<const TSliderSetting> SliderSettings();

// The language texts shown under the slider of that object name, spread from its first
// position to its last; none for most sliders.
std::span<const int> SliderLabels(QStringView name);

// The value of the setting `slider` edits as its caption shows it, after the caption's text:
// ": 5", ": 2.00 sec.", ": 80 %"; `off` is the text of a feature that is switched off, `sec`
// the one of seconds.
QString SliderCaptionValue(
    const TSliderSetting& slider, const TSettings& settings, const QString& off, const QString& sec);

// A popup parameter text as typed, made well-formed: trimmed, two blanks before a double quote
// made one, a missing last double quote added, and two adjacent double quotes parted by a blank.
QString NormaliseParams(const QString& text);

// A port number typed into an edit: `fallback` for what is no number, else limited to
// 1..65535.
int PortOfText(const QString& text, int fallback);

// The popup the "Test" button of the popup settings shows, `turn` choosing one of three texts,
// with the general parameters after it.
QString TestPopupParams(int turn, const QString& genParams);

// One key a popup parameter string knows, for the list the parameters are dragged from.
struct TParamKey {
    const char* Key; // with its colon: "Delay:"
    const char* Examples; // separated by "|"
    const char* Default;
};
std::span<const TParamKey> PopupParamKeys();
// The list's line of a key: the key in quotes, the examples far to its right, the default in
// brackets.
QString ParamKeyLine(const TParamKey& key);

// `text` of a parameter edit with the quoted `key` appended, a blank before it when the text
// does not end with one; `cursor` is set before the closing quote, where the value goes.
QString AppendParamKey(const QString& text, const QString& key, int& cursor);

// The own area code as stored: trimmed, a leading "0" dropped ("030" is "30").
QString AreaCodeOfText(const QString& text);

// The popup of the call monitor's "Test" button: a made-up incoming call in the language of
// `locale` (German, French, else English), with the outgoing call's picture when only outgoing
// calls are announced, the general and the call parameters after it.
QString CallTestPopupParams(
    const QString& locale, bool outgoingOnly, const QString& genParams, const QString& telParams);

} // namespace qb
