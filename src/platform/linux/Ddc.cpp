#include "platform/linux/Ddc.h"

#include <QRegularExpression>

namespace qb {

QList<TDdcDisplay> ParseDdcDetect(const QString& text)
{
    QList<TDdcDisplay> displays;
    static const QRegularExpression busLine(QStringLiteral("^\\s*I2C bus:\\s*/dev/i2c-(\\d{1,6})\\s*$"));
    static const QRegularExpression connectorLine(
        QStringLiteral("^\\s*DRM connector:\\s*card\\d+-(\\S+)\\s*$"));
    std::optional<TDdcDisplay> current;
    const auto finish = [&] {
        if (current && current->Bus >= 0)
            displays.append(*current);
        current.reset();
    };
    for (const QString& line : text.split(u'\n')) {
        if (!line.isEmpty() && !line.at(0).isSpace()) {
            // "Display 1" starts a display, anything else at the margin ("Invalid display",
            // "Phantom display") one not to use.
            finish();
            if (line.startsWith(QLatin1String("Display ")))
                current = TDdcDisplay();
            continue;
        }
        if (!current)
            continue;
        if (const QRegularExpressionMatch m = busLine.match(line); m.hasMatch())
            current->Bus = m.captured(1).toInt();
        else if (const QRegularExpressionMatch c = connectorLine.match(line); c.hasMatch())
            current->Connector = c.captured(1);
    }
    finish();
    return displays;
}

namespace {

// A connector's name as the kernel and the X drivers both spell it: X's default driver calls
// the kernel's "HDMI-A-1" "HDMI-1", older ones "HDMI1"; lower case, without dashes, "HDMI-A"
// as "HDMI".
QString ConnectorKey(const QString& name)
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1String("hdmi-a")))
        key.remove(4, 2);
    key.remove(u'-');
    return key;
}

} // namespace

int DdcBusFor(const QList<TDdcDisplay>& displays, const QString& output)
{
    bool anyConnector = false;
    for (const TDdcDisplay& d : displays) {
        anyConnector = anyConnector || !d.Connector.isEmpty();
        if (!output.isEmpty() && d.Connector == output)
            return d.Bus;
    }
    const QString key = ConnectorKey(output);
    for (const TDdcDisplay& d : displays)
        if (!key.isEmpty() && !d.Connector.isEmpty() && ConnectorKey(d.Connector) == key)
            return d.Bus;
    return !anyConnector && displays.size() == 1 ? displays.first().Bus : -1;
}

std::optional<TVcpValue> ParseVcpBrief(const QString& text)
{
    static const QRegularExpression answer(
        QStringLiteral("^VCP 10 C (\\d{1,5}) (\\d{1,5})\\s*$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = answer.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const TVcpValue value { m.captured(1).toInt(), m.captured(2).toInt() };
    if (value.Maximum <= 0)
        return std::nullopt;
    return value;
}

} // namespace qb
