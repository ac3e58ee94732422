// The push request as the push service reads it.
#include "web/Push.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(Push, RequestCarriesTheClipboardIntactAndTheExtraParametersLast)
{
    const QString url = PushRequestUrl(QStringLiteral("https://push.example"), QStringLiteral("k3y"),
        QStringLiteral("0.1.0"), QStringLiteral("Fish & chips = 5 €\nnext line"),
        QStringLiteral("&priority=2"), QStringLiteral("&url=x"));
    EXPECT_EQ(url,
        QStringLiteral(
            "https://push.example/publicapi/add?apikey=k3y&application=Clipboard&event=Quillbar 0.1.0"
            "&description=Fish%20%26%20chips%20%3D%205%20%E2%82%AC%0Anext%20line&priority=2&url=x"));
    // As the service splits it: the text comes back whole, the extra pair stands on its own.
    const QUrlQuery query(QUrl(url).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("description"), QUrl::FullyDecoded),
        QStringLiteral("Fish & chips = 5 €\nnext line"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("priority")), QStringLiteral("2"));
    EXPECT_EQ(
        query.queryItemValue(QStringLiteral("event"), QUrl::FullyDecoded), QStringLiteral("Quillbar 0.1.0"));
}

} // namespace
} // namespace qb
