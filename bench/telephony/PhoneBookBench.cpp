// The router's phone book with 100 000 contacts: reading it once, and naming a caller from it,
// which happens while the phone rings.
#include "telephony/CallerLookup.h"

#include <benchmark/benchmark.h>

namespace {

// Each contact i gets the name "Person i", a home number "+49 30 (1000000+i)" and a mobile number
// "0170 (5000000+i)". For i = 0 that is "+49 30 1000000" and "0170 5000000".
QByteArray PhoneBookXml(int contacts)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><phonebooks><phonebook>";
    for (int i = 0; i < contacts; ++i)
        xml += QStringLiteral("<contact><category>0</category><person><realName>Person %1</realName></person>"
                              "<telephony><number type=\"home\">+49 30 %2</number>"
                              "<number type=\"mobile\">0170 %3</number></telephony></contact>")
                   .arg(i)
                   .arg(1000000 + i)
                   .arg(5000000 + i)
                   .toUtf8();
    return xml + "</phonebook></phonebooks>";
}

void BM_PhoneBookLoad(benchmark::State& state)
{
    // The XML is built before the loop, so only Load is timed.
    const QByteArray xml = PhoneBookXml(int(state.range(0)));
    for (auto _ : state) {
        // A new book on each pass, so each Load starts empty.
        qb::TPhoneBook book;
        book.Load(xml);
        benchmark::DoNotOptimize(book.Size());
    }
}
BENCHMARK(BM_PhoneBookLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PhoneBookNameOf(benchmark::State& state)
{
    qb::TPhoneBook book;
    book.Load(PhoneBookXml(int(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        // This asks for "30" followed by the home number's seven digits, for example "301000000"
        // for contact 0.
        benchmark::DoNotOptimize(book.NameOf(QStringLiteral("30%1").arg(1000000 + i)));
        // 7919 shares no factor with 100000, so the steps reach every contact once before any
        // repeats.
        i = (i + 7919) % int(state.range(0));
    }
}
BENCHMARK(BM_PhoneBookNameOf)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
