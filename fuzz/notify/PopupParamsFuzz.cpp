// Any text as a popup parameter string, read as the first popup of a stack and as a later one,
// from this machine and from the network. The completed fields stay within their bounds.
#include "notify/PopupParams.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

using qb::fuzz::Check;

namespace {

void ReadAs(const QStringList& lines, qb::TPopupDefaults& defaults, bool stackEmpty, bool fromNetwork)
{
    qb::TPopup popup;
    qb::ParsePopupLines(defaults.Merge(lines, stackEmpty), popup, defaults, stackEmpty, fromNetwork);
    qb::TPopupCompletion completion;
    completion.StackEmpty = stackEmpty;
    completion.FromNetwork = fromNetwork;
    completion.ExeFile = QStringLiteral("/opt/quillbar/quillbar");
    qb::CompletePopup(popup, completion);
    Check(popup.ISize == 16 || popup.ISize == 32);
    Check(popup.FSize >= 18 && popup.FSize <= 42);
    Check(popup.Mag >= 25 && popup.Mag <= 500);
    Check(popup.MaxAlpha >= 48);
    Check(popup.MaxWidth >= 48);
    Check(popup.MaxLines > 0);
    Check(popup.Delay >= 0 && popup.Delay <= 65535);
    Check(popup.Jump >= 0 && popup.Jump <= 65535);
    Check(popup.MonitorIdx >= -128);
    Check(!popup.Icon.isEmpty());
    if (stackEmpty) {
        Check(popup.Speed >= 48 && popup.Speed <= 4800);
        Check(popup.Margin > 0 && popup.TopDown <= 1 && popup.Reverse <= 1 && popup.TopMost <= 1);
    }
    (void)qb::ClassifyPopupIcon(popup.Icon);
    (void)qb::IsBase64(popup.Text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the caller's quote character and whether a general prefix is set.
    const QChar sep = QLatin1Char(char(data[0] & 0x7F));
    const QString params
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString gen = (data[0] & 0x80) ? QStringLiteral("\"Delay:8000\" \"Speed:3000\"") : QString();
    const QStringList lines = qb::PopupParamLines(params, sep, gen);
    (void)qb::IsNetworkMessage(lines);
    for (const bool fromNetwork : { false, true }) {
        qb::TPopupDefaults defaults;
        ReadAs(lines, defaults, true, fromNetwork);
        ReadAs(lines, defaults, false, fromNetwork);
    }
    return 0;
}
