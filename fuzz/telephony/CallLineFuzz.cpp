// Bytes from the router, cut into segments at each 0xFF byte: lines stay within their bound, and
// what each line makes (a popup, a history line, the replay) has exactly the items it should.
#include "telephony/CallLine.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qb::TLineFramer framer;
    QString history;
    for (const QByteArray& segment : bytes.split('\xff')) {
        for (const QString& line : framer.Add(segment)) {
            Check(line.size() <= qb::TLineFramer::KMaxLine && !line.contains(u'\n'));
            const qb::TCallEvent event = qb::ParseCallLine(line);
            Check(!event.Number.contains(u'#'));
            // Everything the line and the web say goes into the caller's texts.
            const qb::TCallerInfo caller { line, event.Number, line.section(u';', 2), QString() };
            const QString popup
                = qb::CallPopupParams(event.Kind, caller, QStringLiteral("Unknown"), QString());
            Check(popup.count(u'"') == 8);
            const QString entry = qb::CallHistoryLine(line, caller, true);
            Check(!entry.contains(u'\n') && !entry.contains(u'\r'));
            history += entry + QStringLiteral("\r\n");
        }
        Check(framer.Pending() <= qb::TLineFramer::KMaxLine);
    }
    const QStringList popups = qb::CallHistoryPopups(history, history.left(8));
    Check(popups.size() <= 33);
    for (const QString& popup : popups)
        Check(popup.count(u'"') == 8);
    return 0;
}
