/*
 * Tests the investment list, form and analysis and the life position screen against real boxes, a
 * fixed clock and a local HTTP server that plays the price sources. Records are added through the
 * repositories, a screen is opened, and its labels are compared with sums worked out by hand.
 * Price refreshes run as coroutines, so those tests wait until the screen reports that it has
 * finished. Several tests close a box under an open screen to see that a failure ends in a message
 * and leaves the screen usable. Snapshots of net worth are filed by month, which is why some tests
 * move the clock between calls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "business/expense.h"
#include "business/vehicle_repository.h"
#include "catalogue/arac_tanimi.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "finance/credit_card_repository.h"
#include "finance/investment.h"
#include "finance/net_worth_history_repository.h"
#include "finance/quote_service.h"
#include "finance/ui/investment_analysis_screen.h"
#include "finance/ui/investment_form_screen.h"
#include "finance/ui/investment_list_screen.h"
#include "finance/ui/life_position_screen.h"
#include "finance/ui/personal_hubs_ui.h"
#include "support/loopback_http_server.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/segmented_choice.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;
using davo::testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

// New records are valued at this moment, and it decides which month a net worth snapshot belongs
// to.
const QDateTime kNow(QDate(2025, 6, 10), QTime(10, 0));

// Builds a small quote reply in the shape the price lookup reads: the price and its currency sit
// under chart, result, meta. The market time is the same for every reply.
QByteArray chart(double price, const char* currency = "TRY") {
    return QStringLiteral(
               "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"%1\",\"regularMarketPrice\":%2,"
               "\"regularMarketTime\":1749200000}}]}}")
        .arg(QString::fromLatin1(currency))
        .arg(price)
        .toUtf8();
}

struct InvestmentScreensTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    LoopbackHttpServer server;
    InvestmentRepository investments;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        Clock::setNow(kNow);
        // Points both price sources at the local server, so a refresh sends its requests there and
        // a path without a prepared reply is answered with 404.
        for (const char* id : {"yahoo", "tcmb"})
            storeSetting((QByteArray(settings_keys::kProbeHostPrefix) + id).constData(), server.base());
        // The service is one shared instance. It is reset after the addresses are stored and again
        // in TearDown, so that no state passes from one test to the next.
        QuoteService::instance().reset();
    }
    void TearDown() override {
        harness.reset();
        QuoteService::instance().reset();
        TempDocumentsTest::TearDown();
    }
    template <typename T>
    T* open(T* screen, QSize size = QSize(760, 900)) {
        // Keeps the first harness and pushes later screens onto the same navigator. The size
        // therefore counts only on the first call of a test, and snack texts from earlier screens
        // are still in the list.
        if (!harness) harness = std::make_unique<ScreenHarness>(size);
        return harness->push(screen);
    }
    static QString text(const QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        // The marker sets a missing label apart from one that is there but empty.
        return label ? label->text() : QStringLiteral("<yok>");
    }
    static bool shown(const QWidget* root, const QString& key) {
        const QWidget* w = findByKey(root, key);
        // False both for a widget that does not exist and for one that is hidden, itself or
        // through a parent below root. Tests that need to know it was not built ask findByKey
        // directly.
        return w && w->isVisibleTo(root);
    }
    Investment add(InvestmentKind kind, const QString& title, std::optional<double> purchase,
                   std::optional<double> current, std::optional<double> quantity = std::nullopt,
                   std::optional<QString> symbol = std::nullopt) {
        InvestmentInput in;
        in.kind = kind;
        in.title = title;
        in.purchaseAmount = purchase;
        in.currentAmount = current;
        Investment i = investments.add(in);
        // Quantity and symbol are set on the stored record with a second write. If just one is
        // given, the other is assigned as empty.
        if (quantity || symbol) {
            i.quantity = quantity;
            i.symbol = symbol;
            investments.update(i);
        }
        return i;
    }
    Investment reread(const QString& id) const {
        for (const Investment& i : investments.all())
            if (i.id == id) return i;
        // Marks the test as failed but lets it run on with a default record, so a wrong id also
        // causes follow-up failures in the caller.
        ADD_FAILURE() << id.toStdString();
        return {};
    }
    void addCard(double statement, bool business) {
        CreditCardInput in;
        in.statementAmount = statement;
        // The card has to be included in the total, or its statement would not show up as a debt
        // in these tests.
        in.includeInTotal = true;
        in.isBusiness = business;
        CreditCardRepository().add(in);
    }
};

}  // namespace

TEST_F(InvestmentScreensTest, AnEmptyLifePositionShowsZeroAndRecordsNothing) {
    auto* screen = open(new LifePositionScreen);
    EXPECT_EQ(text(screen, "hayat-net"), "0,00 TL");
    EXPECT_TRUE(shown(screen, "hayat-ipucu"));
    EXPECT_FALSE(findByKey(screen, "hayat-varliklar"));
    EXPECT_FALSE(findByKey(screen, "hayat-borclar"));
    EXPECT_EQ(text(screen, "hayat-eczane-alt"), "İşletmenin alacak ve yükümlülükleri");
    EXPECT_TRUE(NetWorthHistoryRepository().all().isEmpty());
    // Looks at the raw key as well, since all() would give the same empty list if an empty entry
    // had been written.
    EXPECT_FALSE(BoxStore::box(NetWorthHistoryRepository::kBox).containsKey("net_worth_snapshots"));
}

TEST_F(InvestmentScreensTest, LifePositionCountsThePharmacyAsOneLineAndKeepsOneSnapshotAMonth) {
    add(InvestmentKind::tasinmaz, "Daire", 1000000, 1500000);
    // Business cards reach this screen only through the pharmacy's net position, while the private
    // card below counts as a debt of its own.
    addCard(5000, true);  // the pharmacy owes it: the position is −5000
    addCard(2000, false);
    auto* screen = open(new LifePositionScreen);
    // 1.500.000 for the flat, less 5.000 for the pharmacy and 2.000 on the private card.
    EXPECT_EQ(text(screen, "hayat-net"), "1.493.000,00 TL");
    EXPECT_TRUE(shown(screen, "hayat-varliklar"));
    EXPECT_TRUE(shown(screen, "hayat-borclar"));
    // Gathers the texts of the debts card. A negative pharmacy position appears there as a debt
    // without its sign, while the line for the pharmacy itself keeps the minus.
    QStringList debts;
    for (auto* l : findByKey(screen, "hayat-borclar")->findChildren<QLabel*>()) debts << l->text();
    EXPECT_TRUE(debts.contains("Eczane net pozisyonu"));
    EXPECT_TRUE(debts.contains("5.000,00 TL"));
    EXPECT_EQ(text(screen, "hayat-eczane-alt"), "İşletme net pozisyonu: -5.000,00 TL");
    // 7.000 of debt against 1.500.000 is about 0,47 percent, shown as 0.
    EXPECT_EQ(text(screen, "hayat-borc-orani"), "Borçlarınız varlıklarınızın %0'i kadar.");
    ASSERT_EQ(NetWorthHistoryRepository().all().size(), 1);

    // Opening the screen has already stored a snapshot for June. Loading again in the same month
    // must replace it: the assets grow by 7.000 to 1.507.000 and the list still holds one entry.
    add(InvestmentKind::mevduat, "Vadeli", std::nullopt, 7000);
    screen->load();
    const QList<NetWorthSnapshot> history = NetWorthHistoryRepository().all();
    ASSERT_EQ(history.size(), 1);
    EXPECT_DOUBLE_EQ(history[0].assets, 1507000);
    EXPECT_DOUBLE_EQ(history[0].debts, 7000);
}

TEST_F(InvestmentScreensTest, LifePositionSurvivesAClosedBox) {
    add(InvestmentKind::tasinmaz, "Daire", 100, 100);
    auto* screen = open(new LifePositionScreen);
    BoxStore::box(NetWorthHistoryRepository::kBox).close();
    screen->load();  // the snapshot fails quietly
    EXPECT_EQ(text(screen, "hayat-net"), "100,00 TL");
    // Without the investments there is nothing to compute from. Unlike the failed snapshot, this
    // is reported, and the last figures stay on the screen.
    BoxStore::box(InvestmentRepository::kBox).close();
    screen->load();
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Hayat durumu okunamadı: "));
    EXPECT_EQ(text(screen, "hayat-net"), "100,00 TL");
}

TEST_F(InvestmentScreensTest, TheHubAndTheToolSearchOpenTheRealScreens) {
    registerPersonalHubsUi();
    // The same two screens must be reachable in two ways: by module id from the hub and by title
    // from the tool search. The casts check the real class, so a placeholder widget would fail.
    std::unique_ptr<QWidget> life(ModuleScreens::make("life-position"));
    std::unique_ptr<QWidget> list(ModuleScreens::make("investment-list"));
    EXPECT_TRUE(qobject_cast<LifePositionScreen*>(life.get()));
    EXPECT_TRUE(qobject_cast<InvestmentListScreen*>(list.get()));
    std::unique_ptr<QWidget> searched(ToolScreens::titleScreen("Hayat Durumu")());
    EXPECT_TRUE(qobject_cast<LifePositionScreen*>(searched.get()));
    std::unique_ptr<QWidget> searchedList(ToolScreens::titleScreen("Yatırımlarım")());
    EXPECT_TRUE(qobject_cast<InvestmentListScreen*>(searchedList.get()));
}

TEST_F(InvestmentScreensTest, EmptyListShowsTheHintAndTheCard) {
    auto* screen = open(new InvestmentListScreen);
    EXPECT_EQ(text(screen, "net-deger"), "0,00 TL");
    EXPECT_TRUE(shown(screen, "yatirim-bos"));
    EXPECT_TRUE(shown(screen, "net-deger-ipucu"));
    // With no assets and no debts there is no ratio to show, so the label is not built at all.
    EXPECT_FALSE(findByKey(screen, "borc-orani"));
    EXPECT_FALSE(findByKey(screen, "net-deger-borclar"));
}

TEST_F(InvestmentScreensTest, RowsAndTheDebtRatioWithoutThePharmacy) {
    const Investment flat = add(InvestmentKind::tasinmaz, "Daire", 1000, 800);
    add(InvestmentKind::mevduat, "Vadeli", 1000, 1500);
    addCard(1150, false);
    addCard(99999, true);  // business: never on this card
    auto* screen = open(new InvestmentListScreen);
    // Assets of 800 + 1500 = 2300 less the private card's 1150 leave 1150, and 1150 of 2300 is 50
    // percent.
    EXPECT_EQ(text(screen, "net-deger"), "1.150,00 TL");
    EXPECT_EQ(text(screen, "borc-orani"), "Borçlarınız varlıklarınızın %50'i kadar.");
    EXPECT_EQ(text(screen, "yatirim-baslik"), "Varlıklar (2)");
    QWidget* row = findByKey(screen, "yatirim-" + flat.id);
    ASSERT_TRUE(row);
    // A fall from 1000 to 800 is 200, or 20 percent. The sign is U+2212, the typographic minus, so
    // a plain hyphen would not match; the percentage has no sign of its own.
    EXPECT_EQ(text(row, "yatirim-getiri"), QString(QChar(0x2212)) + "200,00 TL (%20.0)");
    EXPECT_EQ(text(row, "yatirim-alt"), "Taşınmaz · 10.06.2025 değeri");
    EXPECT_FALSE(findByKey(screen, "yatirim-bos"));
}

TEST_F(InvestmentScreensTest, RefreshReportsWhatFailedBehindAnAction) {
    server.on("/kurlar/today.xml",
              Reply::text("<Currency Kod=\"USD\"><Unit>1</Unit><ForexSelling>40</ForexSelling></Currency>"));
    server.on("/v8/finance/chart/THYAO.IS", Reply::text(chart(300)));
    // The symbol is stored with spaces and in lower case, yet it has to match the code USD. In the
    // same way "thyao" must end up as the request for THYAO.IS.
    const Investment usd = add(InvestmentKind::doviz, "Dolar", 3000, std::nullopt, 100, QString(" usd "));
    const Investment thy = add(InvestmentKind::hisse, "THY", 2000, std::nullopt, 10, QString("thyao"));
    add(InvestmentKind::fon, "Fon", 500, std::nullopt, 3, QString("YOKFON"));  // 404
    // Has a quantity but no symbol, so no price can be looked up. It counts neither as updated nor
    // as failed in the message.
    add(InvestmentKind::hisse, "Sembolsüz", 50, std::nullopt, 3);
    auto* screen = open(new InvestmentListScreen);
    click(screen, "fiyat-guncelle");
    // Checked right after the click, before any waiting, while the requests are still under way.
    // The disabled button prevents a second refresh in the meantime.
    EXPECT_TRUE(screen->isRefreshing());
    EXPECT_FALSE(findByKey<QToolButton>(screen, "fiyat-guncelle")->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !screen->isRefreshing(); }, 10000));
    EXPECT_TRUE(findByKey<QToolButton>(screen, "fiyat-guncelle")->isEnabled());
    EXPECT_EQ(harness->snackTexts().value(0), "2 varlık güncellendi, 1 tanesi alınamadı.");
    // New values are quantity times price: 100 × 40 for the dollars and 10 × 300 for the shares.
    EXPECT_DOUBLE_EQ(*reread(usd.id).currentAmount, 4000);
    EXPECT_DOUBLE_EQ(*reread(thy.id).currentAmount, 3000);
    // 4000 + 3000, plus the fund and the share without a symbol at their purchase amounts 500 and
    // 50, since they have no current amount.
    EXPECT_EQ(text(screen, "net-deger"), "7.550,00 TL");  // reloaded

    DialogScript dialogs;
    QString details;
    // Queued before the snack bar action is triggered, because that action opens the dialog. The
    // text is copied out while the dialog still exists.
    dialogs.then([&](QDialog& d) {
        details = d.findChild<QPlainTextEdit*>("alinamayan-fiyatlar-metin")->toPlainText();
        d.accept();
    });
    EXPECT_TRUE(harness->snackBars()->triggerAction());
    EXPECT_EQ(dialogs.seen(), QStringList({"alinamayan-fiyatlar"}));
    EXPECT_EQ(details, "Fon: Sunucu 404 döndürdü.");
}

TEST_F(InvestmentScreensTest, RefreshWithNothingEligible) {
    add(InvestmentKind::tasinmaz, "Daire", 1000, 1000);
    // Has a symbol, but a quantity of 0 is treated like a missing one.
    add(InvestmentKind::hisse, "Adetsiz", 100, std::nullopt, 0, QString("THYAO"));
    auto* screen = open(new InvestmentListScreen);
    QCoro::Task<void> run = screen->refreshPrices();
    ASSERT_TRUE(waitFor([&] { return !screen->isRefreshing(); }));
    EXPECT_EQ(harness->snackTexts(),
              QStringList({"Güncellenecek varlık yok: fiyat çekmek için miktar ve sembol gerekir."}));
    // This message offers no action, as there are no failures to list, and the server has not been
    // asked for anything.
    EXPECT_FALSE(harness->snackBars()->triggerAction());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(InvestmentScreensTest, AFailedWriteEndsTheRefreshAndLeavesTheScreenUsable) {
    server.on("/v8/finance/chart/THYAO.IS", Reply::text(chart(300)));
    add(InvestmentKind::hisse, "THY", 2000, std::nullopt, 10, QString("thyao"));
    auto* screen = open(new InvestmentListScreen);
    // Closed after the screen has loaded, so the refresh starts normally and fails on the store.
    // The busy state must still end, or the button would stay disabled for good.
    BoxStore::box(InvestmentRepository::kBox).close();
    click(screen, "fiyat-guncelle");
    ASSERT_TRUE(waitFor([&] { return !screen->isRefreshing(); }, 10000));
    EXPECT_TRUE(findByKey<QToolButton>(screen, "fiyat-guncelle")->isEnabled());
    EXPECT_TRUE(harness->snackTexts().join("|").contains("Fiyatlar güncellenemedi: "));
}

TEST_F(InvestmentScreensTest, EditingKeepsTheKindQuantityAndSymbol) {
    const Investment stock = add(InvestmentKind::hisse, "Hisseler", 1000, 1234.5, 10, QString("THYAO"));
    // The record's own kind wins over the starting kind passed as the second argument.
    auto* form = open(new InvestmentFormScreen(stock, InvestmentKind::tasinmaz));
    // The form has no segment for shares, so they appear under the third one. Saving must keep the
    // stored kind and not turn it into the one displayed, and quantity and symbol, which the form
    // is not asked to change, must come through as well.
    EXPECT_EQ(findByKey<SegmentedChoice>(form, "yatirim-tur")->current(), 2);  // shows "Diğer"
    EXPECT_EQ(findByKey<QLineEdit>(form, "yatirim-guncel")->text(), "1.234,50");
    EXPECT_EQ(findByKey<QPushButton>(form, "yatirim-kaydet")->text(), "Kaydet");
    typeInto(form, "yatirim-ad", "Hisselerim");
    click(form, "yatirim-kaydet");
    const Investment saved = reread(stock.id);
    EXPECT_EQ(saved.kind, InvestmentKind::hisse);
    EXPECT_EQ(saved.title, "Hisselerim");
    EXPECT_EQ(saved.quantity, 10);
    EXPECT_EQ(saved.symbol, "THYAO");
    EXPECT_EQ(saved.valuedAt, stock.valuedAt);  // the amount was not touched
}

TEST_F(InvestmentScreensTest, TheValuationDateFollowsTheCurrentAmount) {
    const Investment flat = add(InvestmentKind::tasinmaz, "Daire", 1000, 2000);
    const QDateTime later = kNow.addDays(3);
    // Opens the form three days later on the record as it is now stored, types a current amount
    // and saves. The calls build on one another, so their order matters.
    const auto edit = [&](const QString& current) {
        Clock::setNow(later);
        auto* form = open(new InvestmentFormScreen(reread(flat.id), InvestmentKind::tasinmaz));
        typeInto(form, "yatirim-guncel", current);
        click(form, "yatirim-kaydet");
        return reread(flat.id);
    };
    EXPECT_EQ(edit("200000").valuedAt, kNow);  // 2.000,00 as before: kept
    // An emptied amount takes its date with it, since a valuation date without a value would mean
    // nothing.
    const Investment cleared = edit("");
    EXPECT_FALSE(cleared.currentAmount);
    EXPECT_FALSE(cleared.valuedAt);
    // Starts from the record without an amount, so 3.000,00 is a new value and gets the day of the
    // edit.
    const Investment set = edit("300000");
    EXPECT_DOUBLE_EQ(*set.currentAmount, 3000);
    EXPECT_EQ(set.valuedAt, later);
}

TEST_F(InvestmentScreensTest, ANewRecordNeedsAName) {
    auto* form = open(new InvestmentFormScreen(std::nullopt, InvestmentKind::tasinmaz));
    EXPECT_EQ(findByKey<QPushButton>(form, "yatirim-kaydet")->text(), "Ekle");
    EXPECT_EQ(text(form, "f-yatirim-konum-etiket"), "Konum / ada-parsel");
    // Choosing the deposit kind relabels the place field, and the stored record below must carry
    // that kind and not the one the form was opened with.
    click(form, "yatirim-tur-1");
    EXPECT_EQ(text(form, "f-yatirim-konum-etiket"), "Banka / hesap");
    typeInto(form, "yatirim-ad", "   ");
    click(form, "yatirim-kaydet");
    EXPECT_EQ(text(form, "f-yatirim-ad-hata"), "Ad boş bırakılamaz.");
    EXPECT_TRUE(investments.all().isEmpty());
    typeInto(form, "yatirim-ad", " Ziraat vadeli ");
    typeInto(form, "yatirim-alis", "5000000");
    click(form, "yatirim-kaydet");
    const QList<Investment> all = investments.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].kind, InvestmentKind::mevduat);
    EXPECT_EQ(all[0].title, "Ziraat vadeli");
    // 5000000 is typed with two kuruş digits and means 50.000,00.
    EXPECT_DOUBLE_EQ(*all[0].purchaseAmount, 50000);
    EXPECT_TRUE(all[0].includeInNetWorth);
    // The purchase amount is not copied into the current one; an untouched field stays empty.
    EXPECT_FALSE(all[0].currentAmount);
}

TEST_F(InvestmentScreensTest, AFailedSaveIsShownAndTheFormStaysUsable) {
    auto* form = open(new InvestmentFormScreen(std::nullopt, InvestmentKind::tasinmaz));
    typeInto(form, "yatirim-ad", "Daire");
    BoxStore::box(InvestmentRepository::kBox).close();
    click(form, "yatirim-kaydet");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    EXPECT_TRUE(findByKey<QPushButton>(form, "yatirim-kaydet")->isEnabled());
    // The form is still on top, so what was typed is not lost with the failed save.
    EXPECT_EQ(harness->navigator()->top(), form);
}

TEST_F(InvestmentScreensTest, AnalysisNeedsAValuedAsset) {
    // A record with neither purchase nor current amount has no value to analyse, so the empty text
    // appears although the list is not empty.
    add(InvestmentKind::diger, "Boş", std::nullopt, std::nullopt);
    auto* empty = open(new InvestmentAnalysisScreen);
    EXPECT_TRUE(shown(empty, "analiz-bos"));
    EXPECT_FALSE(findByKey(empty, "likidite-karti"));
}

TEST_F(InvestmentScreensTest, AnalysisShowsCushionCourseAllocationReturnsAndStalePrices) {
    add(InvestmentKind::mevduat, "Vadeli", std::nullopt, 20500);
    add(InvestmentKind::hisse, "Hisse", 3000, 2000);
    Investment fx = add(InvestmentKind::doviz, "Dolar", 1000, 1500);
    // Makes the dollar price 30 days old, dated 11 May, so that it turns up among the stale prices
    // at the end.
    fx.valuedAt = kNow.addDays(-30);
    investments.update(fx);
    ExpenseRepository().add(std::nullopt, "Kira", "Haziran", 10000, kNow, true, false, {});
    // record() files under the current month, so the clock goes back to May for the first entry
    // and returns to June before the second and before the screen opens.
    Clock::setNow(QDateTime(QDate(2025, 5, 3), QTime(9, 0)));
    NetWorthHistoryRepository().record(10000, 0);
    Clock::setNow(kNow);
    NetWorthHistoryRepository().record(20000, 5000);
    auto* screen = open(new InvestmentAnalysisScreen);
    // Deposit, share and dollars give 20500 + 2000 + 1500 = 24000, which covers 2.4 months at
    // 10000 a month.
    EXPECT_EQ(text(screen, "likidite-metin"),
              "Hızlı nakde çevrilebilir varlığınız 2.4 aylık gideri karşılar.");
    EXPECT_TRUE(text(screen, "likidite-not").endsWith(" Yaygın öneri en az 3 aylık giderdir."));
    // Net worth goes from 10000 in May to 20000 − 5000 = 15000 in June, a rise of 5000 or 50
    // percent.
    EXPECT_EQ(text(screen, "seyir-degisim"), "2025-05 → 2025-06: +5.000,00 TL (+%50.0)");
    EXPECT_EQ(text(screen, "seyir-not").left(15), "2 aylık kayıt. ");
    EXPECT_EQ(text(findByKey(screen, "dagilim-mevduat"), "dagilim-ad"), "Mevduat  (1)");
    // The share lost 1000 and the dollars gained 500, so −500 on purchases of 4000 is −12.5
    // percent. The deposit has no purchase amount and is left out, hence two assets in the next
    // line.
    EXPECT_EQ(text(screen, "portfoy-kazanc"), "-500,00 TL  (%-12.5)");
    EXPECT_EQ(text(screen, "portfoy-sayi"), "Yalnız alış tutarı girilmiş 2 varlık sayıldı.");
    EXPECT_EQ(text(findByKey(screen, "eskimis-" + fx.id), "eskimis-tarih"), "11.05.2025");
}

TEST_F(InvestmentScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    add(InvestmentKind::tasinmaz, "Çamlık'taki daire", 1800000, 2500000);
    add(InvestmentKind::mevduat, "Ziraat vadeli", 250000, 262000);
    Investment gold = add(InvestmentKind::altin, "Gram altın", 60000, 72000, 20);
    gold.valuedAt = kNow.addDays(-20);
    investments.update(gold);
    add(InvestmentKind::hisse, "THYAO", 40000, 31000, 100, QString("THYAO"));
    addCard(18000, false);
    addCard(5000, true);
    // Gives the course two earlier months. Opening the life position screen below stores June as
    // well, so the analysis pictured after it has a third point.
    Clock::setNow(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
    NetWorthHistoryRepository().record(2500000, 30000);
    Clock::setNow(QDateTime(QDate(2025, 4, 3), QTime(9, 0)));
    NetWorthHistoryRepository().record(2700000, 25000);
    Clock::setNow(kNow);
    ExpenseRepository().add(std::nullopt, "Kira", "Haziran", 40000, kNow, true, false, {});
    // The first call fixes the window at 1100 wide for the pictures that follow.
    open(new LifePositionScreen, QSize(1100, 900));
    saveScreenshots(harness->window(), "life-position", 900);
    open(new InvestmentListScreen);
    saveScreenshots(harness->window(), "investment-list", 1000);
    open(new InvestmentAnalysisScreen);
    saveScreenshots(harness->window(), "investment-analysis", 1400);
    open(new InvestmentFormScreen(std::nullopt, InvestmentKind::tasinmaz));
    saveScreenshots(harness->window(), "investment-form", 1000);
}
