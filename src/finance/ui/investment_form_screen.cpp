/*
 * Builds the form that adds an investment or edits a stored one, and writes the outcome through
 * InvestmentRepository. An empty investment_ means adding; a filled one supplies the starting
 * values of the fields and the base record for the edit. The constructor wires the fields,
 * chooseKind keeps kind_ in step with the picked segment, and save reads the fields back into
 * optionals and hands the write to FormSaver. What gets saved is kind_, not the highlighted
 * segment, and the two can differ until the user picks one.
 */
#include "finance/ui/investment_form_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/ui/net_worth_widgets.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/keyed_text_field.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "utils/clock.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// The three kinds the form offers; any other kind shows as "Diğer" until one is picked.
const QList<InvestmentKind>& offeredKinds() {
    // The order is the order of the segments, and the position in this list is the index that
    // SegmentedChoice reports back. Keep diger last: offeredIndex falls back to the last entry.
    static const QList<InvestmentKind> kinds{InvestmentKind::tasinmaz, InvestmentKind::mevduat,
                                             InvestmentKind::diger};
    return kinds;
}

int offeredIndex(InvestmentKind kind) {
    // indexOf gives -1 for a kind that is not offered, which becomes 3 - 1 = 2, the "Diğer"
    // segment. Only the highlight is affected: kind_ keeps the real kind, so saving without
    // touching the segments does not change it.
    const int i = offeredKinds().indexOf(kind);
    return i < 0 ? offeredKinds().size() - 1 : i;
}

}  // namespace

QString investmentLocationLabel(InvestmentKind kind) {
    if (kind == InvestmentKind::tasinmaz) return QStringLiteral("Konum / ada-parsel");
    if (kind == InvestmentKind::mevduat) return QStringLiteral("Banka / hesap");
    return QStringLiteral("Açıklama");
}

std::optional<QDateTime> valuedAtAfterEdit(const Investment& stored, std::optional<double> newAmount,
                                           const QDateTime& now) {
    // Compares optionals, so none equals none and none differs from 0. With 500 stored, entering
    // 500 keeps the old date, 600 gives `now`, and an emptied field gives none.
    if (newAmount == stored.currentAmount) return stored.valuedAt;
    if (newAmount) return now;
    return std::nullopt;
}

// kind_ is taken from the stored investment when there is one; defaultKind counts only for a new
// entry.
InvestmentFormScreen::InvestmentFormScreen(const std::optional<Investment>& investment,
                                           InvestmentKind defaultKind, QWidget* parent)
    : QWidget(parent), investment_(investment), kind_(investment ? investment->kind : defaultKind) {
    setObjectName("yatirim-formu");
    const bool editing = investment_.has_value();
    QVBoxLayout* col = ScreenPage::fill(
        this, editing ? QStringLiteral("Varlığı Düzenle") : QStringLiteral("Varlık Ekle"), 640);
    col->setSpacing(12);
    // The fields are parented to the widget that holds the column, so they belong to the page
    // content and not directly to this screen.
    QWidget* body = col->parentWidget();

    QStringList labels;
    for (InvestmentKind k : offeredKinds()) labels << investmentKindLabel(k);
    kindChoice_ =
        new SegmentedChoice(QStringLiteral("yatirim-tur"), labels, offeredIndex(kind_), false, body);
    // The index is mapped back through offeredKinds, the same list that produced the labels; an
    // index outside it falls back to diger.
    kindChoice_->onChosen(
        [this](int index) { chooseKind(offeredKinds().value(index, InvestmentKind::diger)); });
    col->addWidget(labelled(QStringLiteral("Tür"), kindChoice_, body));

    // The validator runs on trimmed text, so a name of spaces alone is refused. This is the only
    // field that save() passes to validateFields.
    title_ = keyedTextField(QStringLiteral("yatirim-ad"), QStringLiteral("Adı"),
                            editing ? investment_->title : QString(), body, QString(),
                            [](const QString& text) -> std::optional<QString> {
                                if (text.trimmed().isEmpty()) return QStringLiteral("Ad boş bırakılamaz.");
                                return std::nullopt;
                            });
    title_->input()->setPlaceholderText(QStringLiteral("Çamlık'taki daire"));
    col->addWidget(title_);
    location_ = keyedTextField(QStringLiteral("yatirim-konum"), investmentLocationLabel(kind_),
                               editing ? investment_->location.value_or(QString()) : QString(), body);
    col->addWidget(location_);

    auto* heading = tintedText(QStringLiteral("Değer"), QColor(), body, 1.05, true);
    heading->setObjectName("yatirim-deger-baslik");
    col->addWidget(heading);
    purchase_ = keyedMoneyField(QStringLiteral("yatirim-alis"), QStringLiteral("Alış bedeli"),
                                editing ? investment_->purchaseAmount : std::nullopt, body);
    col->addWidget(purchase_);
    // The date field works with plain days, so the time part is dropped here and save() puts
    // midnight in its place.
    const std::optional<QDate> bought = editing && investment_->purchaseDate
                                            ? std::optional<QDate>(investment_->purchaseDate->date())
                                            : std::nullopt;
    // Purchases reach far back: a house bought decades ago must be choosable.
    purchaseDate_ = new DateField(
        QStringLiteral("Alış tarihi"), bought, [](const QDate&) {}, body, QDate(1950, 1, 1));
    purchaseDate_->setObjectName("yatirim-alis-tarihi");
    col->addWidget(purchaseDate_);
    current_ = keyedMoneyField(QStringLiteral("yatirim-guncel"), QStringLiteral("Bugünkü tahmini değer"),
                               editing ? investment_->currentAmount : std::nullopt, body,
                               QStringLiteral("Boş bırakılırsa alış bedeli kullanılır"));
    col->addWidget(current_);
    // An income that was never entered starts as an empty field, not as 0, because the optional is
    // passed on as it is.
    income_ = keyedMoneyField(QStringLiteral("yatirim-gelir"), QStringLiteral("Aylık gelir (kira vb.)"),
                              editing ? investment_->monthlyIncome : std::nullopt, body,
                              QStringLiteral("Varsa; net değere değil nakit akışına girer"));
    col->addWidget(income_);

    include_ = new QCheckBox(QStringLiteral("Net değer tablosuna dahil et"), body);
    include_->setObjectName("yatirim-dahil");
    // A new investment counts towards the net worth unless the user unticks this.
    include_->setChecked(editing ? investment_->includeInNetWorth : true);
    col->addWidget(include_);

    note_ = new NoteField(QStringLiteral("yatirim-not"), QStringLiteral("Not"),
                          editing ? investment_->note.value_or(QString()) : QString(), body);
    // Fixes the note at three text lines of the current font plus 20 pixels, so it does not take
    // the spare height of the page.
    note_->input()->setFixedHeight(note_->input()->fontMetrics().lineSpacing() * 3 + 20);
    col->addWidget(note_);

    const QString saveText = editing ? QStringLiteral("Kaydet") : QStringLiteral("Ekle");
    auto* saveButton = new QPushButton(saveText, body);
    saveButton->setObjectName("yatirim-kaydet");
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    col->addWidget(saveButton);
    // Needs the button and its caption, so it is made after both. The click handler above reads
    // saver_ only when it runs, by which time it is set.
    saver_ = new FormSaver(this, saveButton, saveText);
    col->addStretch(1);
}

// Only the caption follows the kind; text already typed in the place field stays.
void InvestmentFormScreen::chooseKind(InvestmentKind kind) {
    kind_ = kind;
    // The caption is a child label of the keyed field and is found by object name, built from the
    // field's key "yatirim-konum". Changing that key means changing this string too, otherwise the
    // lookup gives null and the caption stays as it was.
    if (auto* caption = location_->findChild<QLabel*>(QStringLiteral("f-yatirim-konum-etiket")))
        caption->setText(investmentLocationLabel(kind));
}

void InvestmentFormScreen::save() {
    // A second click while a save is under way is dropped, so one form cannot add the same
    // investment twice.
    if (saver_->isSaving()) return;
    if (!validateFields({title_})) return;
    const std::optional<double> purchase = parseTurkishMoney(purchase_->text());
    const std::optional<double> current = parseTurkishMoney(current_->text());
    const std::optional<double> income = parseTurkishMoney(income_->text());
    const std::optional<QString> location = trimmedOrNone(location_->text());
    const std::optional<QString> note = trimmedOrNone(note_->text());
    // Stored as midnight at the start of the chosen day; no chosen day stays none.
    const std::optional<QDateTime> bought =
        purchaseDate_->value() ? std::optional<QDateTime>(QDateTime(*purchaseDate_->value(), QTime(0, 0)))
                               : std::nullopt;
    const InvestmentRepository repository;
    // The lambda captures the locals above by reference, so it has to run before save() returns.
    saver_->saveAndLeave([&] {
        if (!investment_) {
            InvestmentInput in;
            in.kind = kind_;
            in.title = title_->text();
            in.location = location;
            in.purchaseDate = bought;
            in.purchaseAmount = purchase;
            in.currentAmount = current;
            in.monthlyIncome = income;
            in.includeInNetWorth = include_->isChecked();
            in.note = note;
            // Keeping the returned record turns the form into an edit of it: a later save would
            // take the other branch and not add a second one.
            investment_ = repository.add(in);
        } else {
            // Starts from a copy of the stored record so that whatever the form does not show,
            // such as quantity and symbol, is written back unchanged.
            Investment edited = *investment_;
            edited.kind = kind_;
            edited.title = title_->text().trimmed();
            edited.location = location;
            edited.purchaseDate = bought;
            edited.purchaseAmount = purchase;
            // Compares with investment_, which still holds the amount from before this edit, and
            // not with the copy being filled.
            edited.valuedAt = valuedAtAfterEdit(*investment_, current, Clock::now());
            edited.currentAmount = current;
            edited.monthlyIncome = income;
            edited.includeInNetWorth = include_->isChecked();
            edited.note = note;
            repository.update(edited);
            // Reached only when update did not throw. After a failure investment_ keeps the
            // earlier values, so the next attempt still sees the amount as changed and dates it
            // again.
            investment_ = edited;
        }
    });
}

}  // namespace davo
