// A clipboard message from another copy: the work from its datagrams to the popup's picture,
// on the user-interface thread. Whole messages only; reading the datagrams is the socket's.
#include "notify/NetMessage.h"
#include "notify/PopupPicture.h"

#include <benchmark/benchmark.h>

namespace qb {

// 0: "Hello" in one datagram; 1: 2000 characters without a blank in six datagrams; 2: 2000
// characters of words, which the popup balances.
void BM_ReceiveNetworkPopup(benchmark::State& state)
{
    QString clip = state.range(0) == 0 ? QStringLiteral("Hello") : QString(2000, u'a');
    if (state.range(0) == 2) {
        clip.clear();
        for (int i = 0; clip.size() < 2000; ++i)
            clip += QStringLiteral("word%1 ").arg(i * 7919 % 1000);
        clip.truncate(2000);
    }
    const QList<QByteArray> datagrams
        = NetDatagrams(NetMessageText(QStringLiteral("\"Action:ClipBoard\""), u'"', QString(), true, clip));
    const TPopupArt art = BuiltinPopupArt();
    BuildPopupPicture(TPopup {}, art, QStringLiteral("12:34"), 0xADCEF7); // loads the fonts once
    TNetInbox inbox;
    for (auto _ : state) {
        std::optional<QString> message;
        for (const QByteArray& datagram : datagrams)
            message = inbox.Add(QStringLiteral("192.0.2.7:12001"), datagram);
        TPopupDefaults defaults;
        TPopup p;
        ParsePopupLines(defaults.Merge(NetPopupLines(*message, QStringLiteral("192.0.2.7")), true), p,
            defaults, true, true);
        TPopupCompletion completion;
        completion.StackEmpty = true;
        completion.FromNetwork = true;
        completion.ExeFile = QStringLiteral("/usr/bin/quillbar");
        CompletePopup(p, completion);
        TPopupPicture picture = BuildPopupPicture(p, art, QStringLiteral("12:34"), 0xADCEF7, true);
        benchmark::DoNotOptimize(picture.Bit.Bits());
    }
    state.counters["datagrams"] = double(datagrams.size());
}
BENCHMARK(BM_ReceiveNetworkPopup)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace qb
