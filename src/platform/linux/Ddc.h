#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qb {

// A monitor that ddcutil found: the I2C bus it answers on and the connector it hangs from
// ("DP-1"; empty when ddcutil does not say).
struct TDdcDisplay {
    int Bus = -1;
    QString Connector;
    bool operator==(const TDdcDisplay&) const = default;
};

// The displays in the output of "ddcutil detect --terse"; displays ddcutil calls invalid or
// that name no bus are left out.
QList<TDdcDisplay> ParseDdcDetect(const QString& text);

// The bus of the display on `output` (the output's name under X): the one whose connector has
// that name, as the kernel or as an X driver spells it ("HDMI-A-1", "HDMI-1", "HDMI1"), or the
// only one when ddcutil names no connectors; -1 when none fits.
int DdcBusFor(const QList<TDdcDisplay>& displays, const QString& output);

struct TVcpValue {
    int Current = 0;
    int Maximum = 0;
};

// The answer of "getvcp 10 --brief" for a continuous feature: "VCP 10 C <current> <maximum>".
// Nothing for any other answer or a maximum of 0.
std::optional<TVcpValue> ParseVcpBrief(const QString& text);

} // namespace qb
