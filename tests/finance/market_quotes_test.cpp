#include "finance/market_quotes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "core/settings_keys.h"
#include "finance/price_refresh.h"
#include "finance/quote_service.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using Reply = LoopbackHttpServer::Reply;

namespace {

const QDateTime kArrival(QDate(2025, 6, 2), QTime(15, 30));

QByteArray chart(double price, const QString& currency = "TRY", const char* time = "1748872800") {
    return QStringLiteral(
               "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"%1\",\"regularMarketPrice\":%2,"
               "\"regularMarketTime\":%3}}],\"error\":null}}")
        .arg(currency)
        .arg(price, 0, 'g', 17)
        .arg(QString::fromLatin1(time))
        .toUtf8();
}

const QByteArray kBulletin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tarih_Date Tarih="30.05.2025" Date="05/30/2025" Bulten_No="2025/101">
  <Currency CrossOrder="0" Kod="USD" CurrencyCode="USD">
    <Unit>1</Unit><Isim>ABD DOLARI</Isim>
    <ForexBuying>39.1</ForexBuying>
    <ForexSelling>39.25</ForexSelling>
  </Currency>
  <Currency CrossOrder="3" Kod="JPY" CurrencyCode="JPY">
    <Unit> 100 </Unit>
    <ForexSelling>21,5</ForexSelling>
  </Currency>
  <Currency CrossOrder="4" Kod="XDR" CurrencyCode="XDR"><Unit>1</Unit><ForexSelling></ForexSelling></Currency>
  <Currency CrossOrder="5" Kod="gbp"><Unit>1</Unit><ForexSelling>52.0</ForexSelling></Currency>
  <Currency CrossOrder="6" Kod="KWD"><Unit>1</Unit><ForexSelling>1.234,5</ForexSelling></Currency>
</Tarih_Date>)";

QString errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const QuoteException& e) {
        return e.message();
    } catch (const HttpFetchException& e) {
        return QStringLiteral("HTTP: ") + e.message();
    }
    return QStringLiteral("<hata yok>");
}

struct QuoteServiceTest : TempDocumentsTest {
    LoopbackHttpServer server;
    QDateTime now = kArrival;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("net_log");
        BoxStore::openBox("be_settings");
        for (const char* id : {"yahoo", "tcmb"})
            storeSetting((QByteArray(settings_keys::kProbeHostPrefix) + id).constData(), server.base());
        QuoteService::instance().reset();
        QuoteService::instance().setTimeSource([this] { return now; });
    }
    void TearDown() override {
        QuoteService::instance().reset();
        TempDocumentsTest::TearDown();
    }
    int requestsTo(const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    static MarketQuote stock(const QString& symbol) {
        return runTask(QuoteService::instance().stock(symbol));
    }
    static MarketQuote currency(const QString& code) {
        return runTask(QuoteService::instance().currency(code));
    }
};

}  // namespace

TEST(ChartQuote, ReadsPriceTimeAndCurrency) {
    const MarketQuote q = parseChartQuote(QString::fromUtf8(chart(43.5, "TRY")), kArrival);
    EXPECT_DOUBLE_EQ(q.value, 43.5);
    EXPECT_EQ(q.time, QDateTime::fromSecsSinceEpoch(1748872800, Qt::LocalTime));
    EXPECT_EQ(q.currency, "TRY");
    const MarketQuote untimed =
        parseChartQuote(R"({"chart":{"result":[{"meta":{"regularMarketPrice":2.5}}]}})", kArrival);
    EXPECT_EQ(untimed.time, kArrival);
    EXPECT_FALSE(untimed.currency);
}

TEST(ChartQuote, FailuresInTheirOrder) {
    const QList<std::pair<QString, QString>> cases{
        {"bu json değil", "Fiyat servisi beklenmeyen yanıt verdi."},
        {"[1,2]", "Fiyat servisi beklenmeyen yanıt verdi."},
        {R"({"chart":{"error":{"code":"Not Found","description":"No data"},"result":[{"meta":{"regularMarketPrice":5}}]}})",
         "Fiyat alınamadı: {code: Not Found, description: No data}"},
        {R"({"chart":{"error":"kapalı"}})", "Fiyat alınamadı: kapalı"},
        {R"({"chart":{"result":[]}})", "Fiyat bulunamadı (sembol yanlış olabilir)."},
        {R"({"chart":"yok"})", "Fiyat bulunamadı (sembol yanlış olabilir)."},
        {R"({"chart":{"result":["x"]}})", "Fiyat servisi beklenmeyen yanıt verdi."},
        {R"({"chart":{"result":[{"meta":[]}]}})", "Fiyat yanıtı okunamadı (biçim değişmiş olabilir)."},
        {R"({"chart":{"result":[{"meta":{"regularMarketPrice":0}}]}})", "Geçerli bir fiyat gelmedi."},
        {R"({"chart":{"result":[{"meta":{"regularMarketPrice":null}}]}})", "Geçerli bir fiyat gelmedi."},
        {R"({"chart":{"result":[{"meta":{"regularMarketPrice":"12"}}]}})",
         "Fiyat servisi beklenmeyen yanıt verdi."},
        {R"({"chart":{"result":[{"meta":{"regularMarketPrice":3,"regularMarketTime":"dün"}}]}})",
         "Fiyat servisi beklenmeyen yanıt verdi."},
    };
    for (const auto& [body, message] : cases)
        EXPECT_EQ(errorOf([&] { parseChartQuote(body, kArrival); }), message) << body.toStdString();
}

TEST(TcmbBulletin, RatesPerUnitAndTheDate) {
    const QMap<QString, double> rates = parseTcmbRates(QString::fromUtf8(kBulletin));
    EXPECT_EQ(rates.keys(), QStringList({"JPY", "USD"}));
    EXPECT_DOUBLE_EQ(rates.value("USD"), 39.25);
    EXPECT_DOUBLE_EQ(rates.value("JPY"), 0.215);
    EXPECT_EQ(parseTcmbDate(QString::fromUtf8(kBulletin)), QDate(2025, 5, 30));
    EXPECT_FALSE(parseTcmbDate("<Tarih_Date Tarih=\"2025-05-30\">"));
    EXPECT_TRUE(parseTcmbRates("<html>bakım</html>").isEmpty());
    // A later element of the same code wins; an unreadable unit counts as one.
    EXPECT_DOUBLE_EQ(
        parseTcmbRates("<Currency Kod='EUR'><ForexSelling>40</ForexSelling></Currency>"
                       "<Currency Kod='EUR'><Unit>x</Unit><ForexSelling>44.5</ForexSelling></Currency>")
            .value("EUR"),
        44.5);
}

TEST(TcmbBulletin, SellingRateNotations) {
    // One of "." and "," is the decimal point; a text holding both is a grouped thousand and
    // is skipped rather than misread.
    const QList<std::pair<const char*, std::optional<double>>> cases{
        {"39.25", 39.25},
        {"21,5", 21.5},
        {"100", 100},
        {"1.234", 1.234},
        {"12.", 12},
        {",5", 0.5},
        {"1.234,5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {"0", std::nullopt},
    };
    for (const auto& [text, rate] : cases) {
        const QMap<QString, double> rates = parseTcmbRates(
            QStringLiteral("<Currency Kod='EUR'><ForexSelling>%1</ForexSelling></Currency>").arg(text));
        EXPECT_EQ(rates.contains("EUR") ? std::optional(rates.value("EUR")) : std::nullopt, rate) << text;
    }
}

TEST(GoldPrice, GramFromOunceAndDollar) {
    EXPECT_NEAR(gramGoldPriceTry(2000, 30), 1929.0447, 1e-4);
}

TEST_F(QuoteServiceTest, BlankSymbolFailsWithoutARequest) {
    EXPECT_EQ(errorOf([] { stock("   "); }), "Sembol boş.");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(QuoteServiceTest, SymbolsAreCompletedAndEncodedOnTheWire) {
    server.on("/v8/finance/chart/AKBNK.IS", Reply::text(chart(61.2)));
    server.on("/v8/finance/chart/GC%3DF", Reply::text(chart(2400, "USD")));
    server.on("/v8/finance/chart/ISCTR.IS", Reply::text(chart(14)));
    EXPECT_DOUBLE_EQ(stock(" akbnk ").value, 61.2);
    EXPECT_DOUBLE_EQ(stock("gc=f").value, 2400);
    EXPECT_DOUBLE_EQ(stock("isctr").value, 14);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].target, "/v8/finance/chart/AKBNK.IS?interval=1d&range=1d");
    EXPECT_EQ(requests[1].target, "/v8/finance/chart/GC%3DF?interval=1d&range=1d");
}

TEST_F(QuoteServiceTest, ServerFailuresReachTheCaller) {
    server.on("/v8/finance/chart/YOK.IS", Reply::text("{}", 404));
    EXPECT_EQ(errorOf([] { stock("yok"); }), "HTTP: Sunucu 404 döndürdü.");
}

TEST_F(QuoteServiceTest, BulletinIsKeptForLessThanHalfAnHour) {
    server.on("/kurlar/today.xml", Reply::text(kBulletin, 200, "application/xml"));
    const MarketQuote usd = currency("usd");
    EXPECT_DOUBLE_EQ(usd.value, 39.25);
    EXPECT_EQ(usd.time, QDateTime(QDate(2025, 5, 30), QTime(0, 0)));
    now = kArrival.addSecs(29 * 60 + 59);
    EXPECT_DOUBLE_EQ(currency("JPY").value, 0.215);
    EXPECT_EQ(requestsTo("/kurlar/today.xml"), 1);
    now = kArrival.addSecs(30 * 60);
    currency("USD");
    EXPECT_EQ(requestsTo("/kurlar/today.xml"), 2);
    EXPECT_EQ(errorOf([] { currency("chf"); }), "TCMB bülteninde \"chf\" kuru yok.");
}

TEST_F(QuoteServiceTest, AnUnreadableBulletinKeepsTheCache) {
    QByteArray body = kBulletin;
    server.on("/kurlar/today.xml", [&body](const LoopbackHttpServer::Request&) { return Reply::text(body); });
    currency("USD");
    body = "<Tarih_Date Tarih=\"31.05.2025\"></Tarih_Date>";
    now = kArrival.addSecs(45 * 60);
    EXPECT_EQ(errorOf([] { currency("USD"); }), "TCMB bülteni okunamadı (biçim değişmiş olabilir).");
    // The old entry is too old to be given out, but it was not replaced by the failed read.
    now = kArrival.addSecs(10 * 60);
    EXPECT_DOUBLE_EQ(currency("USD").value, 39.25);
    EXPECT_EQ(requestsTo("/kurlar/today.xml"), 2);
}

TEST_F(QuoteServiceTest, GramGoldFromTheOunceAndTheDollar) {
    server.on("/v8/finance/chart/GC%3DF", Reply::text(chart(2000, "USD")));
    server.on("/kurlar/today.xml",
              Reply::text("<Currency Kod=\"USD\"><Unit>1</Unit><ForexSelling>30</ForexSelling></Currency>"));
    const MarketQuote gram = runTask(QuoteService::instance().gramGold());
    EXPECT_NEAR(gram.value, 1929.0447, 1e-4);
    EXPECT_EQ(gram.time, QDateTime::fromSecsSinceEpoch(1748872800, Qt::LocalTime));
}

namespace {
struct PriceRefreshTest : QuoteServiceTest {
    void SetUp() override {
        QuoteServiceTest::SetUp();
        BoxStore::openBox(InvestmentRepository::kBox);
    }
    static Investment stored(InvestmentKind kind, const QString& title, std::optional<double> quantity,
                             std::optional<QString> symbol) {
        InvestmentInput in;
        in.kind = kind;
        in.title = title;
        in.purchaseAmount = 100;
        Investment i = InvestmentRepository().add(in);
        i.quantity = quantity;
        i.symbol = symbol;
        InvestmentRepository().update(i);
        return i;
    }
    static Investment reread(const QString& id) {
        for (const Investment& i : InvestmentRepository().all())
            if (i.id == id) return i;
        return {};
    }
};
}  // namespace

TEST_F(PriceRefreshTest, EligibilityByKindQuantityAndSymbol) {
    struct Case {
        InvestmentKind kind;
        std::optional<double> quantity;
        std::optional<QString> symbol;
        std::optional<QuoteKind> asks;
    };
    const QList<Case> cases{
        {InvestmentKind::doviz, 100, QString(" usd "), QuoteKind::currency},
        {InvestmentKind::doviz, 100, QString("  "), std::nullopt},
        {InvestmentKind::hisse, 0, QString("THYAO"), std::nullopt},
        {InvestmentKind::hisse, 5, std::nullopt, std::nullopt},
        {InvestmentKind::fon, 5, QString("TTE"), QuoteKind::stock},
        {InvestmentKind::altin, 10, std::nullopt, QuoteKind::gramGold},
        {InvestmentKind::altin, std::nullopt, std::nullopt, std::nullopt},
        {InvestmentKind::tasinmaz, 1, QString("X"), std::nullopt},
    };
    for (const Case& c : cases) {
        Investment i;
        i.kind = c.kind;
        i.quantity = c.quantity;
        i.symbol = c.symbol;
        EXPECT_EQ(quoteKindOf(i), c.asks) << investmentKindName(c.kind).toStdString();
    }
}

TEST_F(PriceRefreshTest, StoresWhatWasQuotedAndListsTheRest) {
    server.on("/kurlar/today.xml", Reply::text(kBulletin));
    server.on("/v8/finance/chart/AKBNK.IS", Reply::text(chart(60)));
    server.on("/v8/finance/chart/BRK.B", Reply::text(chart(190, "USD")));
    server.on("/v8/finance/chart/BOZUK.IS", Reply::text("<html>"));
    const Investment usd = stored(InvestmentKind::doviz, "Dolar", 100, QString(" usd "));
    const Investment akbnk = stored(InvestmentKind::hisse, "Akbank", 10, QString("akbnk"));
    const Investment apple = stored(InvestmentKind::hisse, "Berkshire", 2, QString("brk.b"));
    const Investment broken = stored(InvestmentKind::fon, "Fon", 1, QString("bozuk"));
    const Investment idle = stored(InvestmentKind::mevduat, "Mevduat", 1, QString("X"));
    const PriceRefreshReport report = runTask(refreshPrices({usd, akbnk, apple, broken, idle}));
    EXPECT_EQ(report.updated, 2);
    EXPECT_EQ(report.failures,
              QStringList({"Berkshire: Fiyat TL değil (USD); yalnız TL fiyatlı semboller güncellenir.",
                           "Fon: Fiyat servisi beklenmeyen yanıt verdi."}));
    EXPECT_EQ(priceRefreshSummary(report), "2 varlık güncellendi, 2 tanesi alınamadı.");
    EXPECT_DOUBLE_EQ(*reread(usd.id).currentAmount, 3925);
    EXPECT_EQ(reread(usd.id).valuedAt, QDateTime(QDate(2025, 5, 30), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(*reread(akbnk.id).currentAmount, 600);
    EXPECT_FALSE(reread(apple.id).currentAmount);
    EXPECT_FALSE(reread(broken.id).currentAmount);
    EXPECT_EQ(priceRefreshSummary({}),
              "Güncellenecek varlık yok: fiyat çekmek için miktar ve sembol gerekir.");
    EXPECT_EQ(priceRefreshSummary({0, {"a", "b", "c"}}), "0 varlık güncellendi, 3 tanesi alınamadı.");
}
