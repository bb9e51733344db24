/*
 * Edits one court case, new or stored, and hands it to LegalCaseService. The constructor settles
 * the starting values in case_ and builds the fields from them. Type, date and result write back
 * to case_ as they are chosen, while the text boxes are kept in inputs_ by key and read only on
 * save. The decision document is held apart, as picked bytes with a name and a removed flag, and
 * its row is redrawn after each change. Saving checks the court, gathers the texts, stores through
 * FormSaver, then announces the record and leaves.
 */
#include "agenda/ui/legal_case_form_screen.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "agenda/legal_case_service.h"
#include "core/document_store.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "utils/clock.h"
#include "utils/platform/pick_single_file.h"

namespace davo {

namespace {

// A text box of `lines` lines that grows with its text up to six more, then scrolls.
class GrowingTextEdit : public QPlainTextEdit {
public:
    GrowingTextEdit(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // New text changes the number of lines, and so does a new width, which wraps them
        // differently; resizeEvent covers that second case.
        connect(this, &QPlainTextEdit::textChanged, this, [this] { fit(); });
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        fit();
    }

private:
    // QPlainTextEdit's document gives its height in lines, not pixels, with wrapped lines counted.
    // For lines_ = 2, one line of text still shows 2, five show 5, and twelve show 8 and scroll.
    void fit() {
        const int shown = std::clamp(int(std::ceil(document()->size().height())), lines_, lines_ + 6);
        const int h = shown * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) +
                      contentsMargins().top() + contentsMargins().bottom() + 4;
        // Setting the height brings another resizeEvent and with it another fit; the comparison
        // ends that round.
        if (h != height()) setFixedHeight(h);
    }
    int lines_;
};

// A GrowingTextEdit is met by the second cast, as it derives from QPlainTextEdit. A null input,
// such as a key missing from inputs_, gives an empty text.
QString inputText(const QWidget* input) {
    if (auto* line = qobject_cast<const QLineEdit*>(input)) return line->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(input)) return box->toPlainText();
    return {};
}

}  // namespace

// The text shown is also the value kept in case_.result. LegalCaseBrief picks its badge colour by
// the exact spelling of "Kabul", "İptal", "Beraat", "Ret" and "Mahkûmiyet", so renaming one of
// these here needs the same change there.
const QStringList& LegalCaseFormScreen::resultValues() {
    static const QStringList values{
        QStringLiteral("Kabul"),        QStringLiteral("Ret"),
        QStringLiteral("Kısmen Kabul"), QStringLiteral("Beraat"),
        QStringLiteral("Mahkûmiyet"),   QStringLiteral("HAGB (hükmün açıklanmasının geri bırakılması)"),
        QStringLiteral("İptal"),        QStringLiteral("Bozma"),
        QStringLiteral("Onama"),        QStringLiteral("Düşme"),
        QStringLiteral("Diğer"),
    };
    return values;
}

LegalCaseFormScreen::LegalCaseFormScreen(std::optional<ContentItem> item, std::optional<LegalCase> initial,
                                         QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
    setObjectName(QStringLiteral("legal-case-form"));
    std::optional<LegalCase> start;
    // The stored item comes first, then `initial`, then an empty case of the first category. If
    // the item's note cannot be parsed, the form starts from one of the other two, but item_ is
    // kept, so saving still passes that item to the service.
    if (item_) start = LegalCase::tryParse(item_->noteText.value_or(QString()), item_->title);
    if (!start) start = std::move(initial);
    if (!start) {
        start = LegalCase();
        start->caseType = LegalCase::caseCategories().first();
    }
    case_ = *start;

    QVBoxLayout* col = ScreenPage::fill(
        this, item_ ? QStringLiteral("Dava Kaydını Düzenle") : QStringLiteral("Yeni Dava Kaydı"), 760);
    col->setSpacing(10);
    // The widget the page's layout belongs to; controls made here take it as their parent.
    QWidget* body = col->parentWidget();

    auto* notice = new QLabel(
        QStringLiteral("Kişisel verileri (taraf adı, T.C. kimlik no, adres, hasta bilgisi) yayımlamadan önce "
                       "anonimleştirin: \"A.B.\" gibi baş harfler ya da \"Davacı eczacı\" kullanın."),
        body);
    notice->setObjectName(QStringLiteral("lc-notice"));
    notice->setWordWrap(true);
    notice->setContentsMargins(12, 10, 12, 10);
    // The colours are written into the style sheet as fixed values, so they have to be set again
    // for each theme.
    auto paintNotice = [notice] {
        const ColorScheme& t = currentTheme().scheme;
        notice->setStyleSheet(
            QStringLiteral("QLabel#lc-notice { background: %1; color: %2; border-radius: 10px; }")
                .arg(t.tertiaryContainer.name(), t.onTertiaryContainer.name()));
    };
    paintNotice();
    whenThemeChanges(notice, paintNotice);
    col->addWidget(notice);

    col->addWidget(kit::formOverline(QStringLiteral("Künye"), body));
    col->addWidget(new QLabel(QStringLiteral("Dava türü (kayıt bu başlığın altına konur)"), body));
    auto* type = new QComboBox(body);
    type->setObjectName(QStringLiteral("lc-type"));
    QStringList types = LegalCase::caseCategories();
    // A stored type outside the categories is added as a last entry, so that opening the record
    // does not swap it for another one.
    if (!case_.caseType.isEmpty() && !types.contains(case_.caseType)) types << case_.caseType;
    type->addItems(types);
    type->setCurrentIndex(std::max(0, int(types.indexOf(case_.caseType))));
    // activated comes only from a choice by the user, so setting the index above writes nothing to
    // case_.
    connect(type, &QComboBox::activated, this, [this, type](int) { case_.caseType = type->currentText(); });
    col->addWidget(type);

    col->addWidget(textField(QStringLiteral("title"),
                             QStringLiteral("Başlık (boşsa mahkeme ve karar numarasından üretilir)"), 1));
    col->addWidget(textField(QStringLiteral("court"), QStringLiteral("Mahkeme / yargı mercii"), 1));
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(12);
    numbers->addWidget(textField(QStringLiteral("caseNo"), QStringLiteral("Esas no"), 1), 1);
    numbers->addWidget(textField(QStringLiteral("decisionNo"), QStringLiteral("Karar no"), 1), 1);
    col->addLayout(numbers);

    // Written to case_ as soon as a day is chosen, unlike the text fields. The range given runs
    // from 1 January 1950 to today, as a decision cannot be dated ahead.
    auto* date = new DateField(
        QStringLiteral("Karar tarihi"), case_.decisionDate,
        [this](const QDate& d) { case_.decisionDate = d; }, body, QDate(1950, 1, 1), Clock::today());
    date->setObjectName(QStringLiteral("lc-date"));
    col->addWidget(date);

    col->addWidget(new QLabel(QStringLiteral("Sonuç"), body));
    auto* result = new QComboBox(body);
    result->setObjectName(QStringLiteral("lc-result"));
    QStringList results = resultValues();
    // An outcome outside the list is added as its last entry, so it can still be shown.
    if (!case_.result.isEmpty() && !results.contains(case_.result)) results << case_.result;
    result->addItems(results);
    result->setPlaceholderText(QStringLiteral("Seçiniz"));
    // Without an outcome indexOf gives -1, and the box shows "Seçiniz" instead of its first entry.
    // A new case so does not look as if "Kabul" had been chosen.
    result->setCurrentIndex(int(results.indexOf(case_.result)));
    connect(result, &QComboBox::activated, this,
            [this, result](int) { case_.result = result->currentText(); });
    col->addWidget(result);
    col->addWidget(textField(QStringLiteral("parties"), QStringLiteral("Taraflar (anonim)"), 2));

    col->addWidget(kit::formOverline(QStringLiteral("İçerik"), body));
    col->addWidget(textField(QStringLiteral("subject"), QStringLiteral("Konu / uyuşmazlık"), 2));
    col->addWidget(textField(QStringLiteral("summary"), QStringLiteral("Olay özeti"), 4));
    col->addWidget(
        textField(QStringLiteral("reasoning"), QStringLiteral("Gerekçe ve hukuki değerlendirme"), 5));
    col->addWidget(textField(QStringLiteral("legislation"),
                             QStringLiteral("İlgili mevzuat (kanun/yönetmelik maddeleri)"), 2));
    col->addWidget(textField(QStringLiteral("takeaways"),
                             QStringLiteral("Eczacı için sonuç (mahkeme ne dedi, neye dayandı — yorumsuz)"),
                             4));
    col->addWidget(textField(QStringLiteral("source"),
                             QStringLiteral("Kaynak (UYAP emsal, Yargıtay/Danıştay, yayın, tarih)"), 2));

    col->addWidget(kit::formOverline(QStringLiteral("Karar belgesi"), body));
    col->addWidget(kit::caption(
        QStringLiteral("Belge veritabanına yüklenir; veri paketi ve yedekle diğer cihazlara taşınır."),
        body));
    // A layout of its own, so that refreshDocument can clear the document row without touching the
    // fields around it.
    docBox_ = new QVBoxLayout();
    docBox_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(docBox_);
    pick_ = new QPushButton(body);
    pick_->setObjectName(QStringLiteral("lc-pick"));
    setRole(pick_, "outlined");
    setThemedIcon(pick_, QStringLiteral("upload"), Ink::Primary, 18);
    connect(pick_, &QPushButton::clicked, this, &LegalCaseFormScreen::pick);
    col->addWidget(pick_, 0, Qt::AlignLeft);

    col->addSpacing(12);
    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), body);
    saveButton->setObjectName(QStringLiteral("lc-save"));
    setRole(saveButton, "filled");
    setThemedIcon(saveButton, QStringLiteral("check"), Ink::OnPrimary, 18);
    connect(saveButton, &QPushButton::clicked, this, &LegalCaseFormScreen::save);
    col->addWidget(saveButton);
    saver_ = new FormSaver(this, saveButton);
    // What the service refuses (a missing field, a file it cannot take) is said as it stands.
    saver_->setOwnFailure([this](const std::exception_ptr& failure) {
        // Throwing the failure again is the way to learn its type from an exception_ptr. True says
        // that the message was given here; false leaves other failures to FormSaver.
        try {
            std::rethrow_exception(failure);
        } catch (const std::invalid_argument& e) {
            showSnackBar(this, userText(e));
            return true;
        } catch (...) {
            return false;
        }
    });
    col->addStretch(1);
    // Comes after docBox_ and pick_ are created, as it fills the one and sets the text of the
    // other.
    refreshDocument();
}

// Builds the caption and the input for one text of the case and enters the input in inputs_ under
// `key`. save reads the same keys back, so a new field needs three places: a call in the
// constructor, a line in the lookup here and a line in save. One line gives a QLineEdit, more give
// a GrowingTextEdit of at least that height.
QWidget* LegalCaseFormScreen::textField(const QString& key, const QString& label, int lines) {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(label, box);
    caption->setWordWrap(true);
    v->addWidget(caption);
    const QString value = [&] {
        if (key == u"title") return case_.title;
        if (key == u"court") return case_.court;
        if (key == u"caseNo") return case_.caseNo;
        if (key == u"decisionNo") return case_.decisionNo;
        if (key == u"parties") return case_.parties;
        if (key == u"subject") return case_.subject;
        if (key == u"summary") return case_.summary;
        if (key == u"reasoning") return case_.reasoning;
        if (key == u"legislation") return case_.legislation;
        if (key == u"takeaways") return case_.takeaways;
        // `source` has no test of its own, so a mistyped key ends here too and would show the
        // source in the wrong box.
        return case_.source;
    }();
    QWidget* input;
    if (lines == 1) {
        auto* line = new QLineEdit(value, box);
        line->setAccessibleName(label);
        input = line;
    } else {
        auto* text = new GrowingTextEdit(lines, box);
        text->setPlainText(value);
        text->setAccessibleName(label);
        input = text;
    }
    input->setObjectName(QStringLiteral("lc-") + key);
    caption->setBuddy(input);
    v->addWidget(input);
    inputs_.insert(key, input);
    // The court is the one text save insists on, so it alone gets an error line, hidden until save
    // finds the field empty.
    if (key == u"court") {
        courtError_ = new QLabel(box);
        courtError_->setObjectName(QStringLiteral("lc-court-hata"));
        setRole(courtError_, "errorText");
        courtError_->hide();
        v->addWidget(courtError_);
    }
    return box;
}

// A new pick counts whatever removed_ says. The stored document needs both a file name and a file
// id, and must not have been removed in this form.
bool LegalCaseFormScreen::hasDocument() const {
    if (pickedBytes_) return true;
    return item_ && item_->fileName && item_->fileId && !removed_;
}

// Called after each change to pickedBytes_, pickedName_ or removed_: the row and the button text
// are worked out from these and do not follow by themselves.
void LegalCaseFormScreen::refreshDocument() {
    clearLayout(docBox_);
    pick_->setText(hasDocument() ? QStringLiteral("Belgeyi değiştir")
                                 : QStringLiteral("Karar belgesi yükle"));
    if (!hasDocument()) return;
    const ColorScheme& s = currentTheme().scheme;
    QFrame* row = kit::card(this, QStringLiteral("lc-doc"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 8, 6, 8);
    QLabel* icon = kit::iconLabel(row, QStringLiteral("attach_file"), Ink::Primary, 22);
    h->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // item_ is read only when nothing was picked, and hasDocument has then made sure that it is
    // set. This holds because the picked bytes and name are set and reset together. An empty name
    // is replaced by "Belge".
    QString title = pickedName_ ? *pickedName_ : item_->fileName.value_or(QString());
    if (title.isEmpty()) title = QStringLiteral("Belge");
    auto* name = new QLabel(title, row);
    name->setObjectName(QStringLiteral("lc-doc-title"));
    name->setWordWrap(true);
    texts->addWidget(name);
    // Rounded to the nearest whole KB: 1536 bytes are 1.5, plus 0.5 is 2, shown as 2 KB; 400 bytes
    // come out as 0 KB. The text also tells a document still waiting for the save from one already
    // stored.
    const QString subtitle = pickedBytes_
                                 ? QString::number(qint64(std::floor(pickedBytes_->size() / 1024.0 + 0.5))) +
                                       QStringLiteral(" KB · kaydedilince yüklenecek")
                                 : QStringLiteral("Kayıtlı belge");
    auto* sub = new QLabel(subtitle, row);
    sub->setObjectName(QStringLiteral("lc-doc-subtitle"));
    setRole(sub, "muted");
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("lc-doc-remove"));
    remove->setToolTip(QStringLiteral("Belgeyi kaldır"));
    remove->setAccessibleName(QStringLiteral("Belgeyi kaldır"));
    remove->setAutoRaise(true);
    remove->setIcon(MaterialIcons::icon(QStringLiteral("close"), s.onSurfaceVariant, 20));
    // Drops a new pick and the stored document together, so removing a replacement does not bring
    // the earlier one back. For the stored file this only sets a flag, which save passes on;
    // leaving the form without saving passes nothing on.
    connect(remove, &QToolButton::clicked, this, [this] {
        pickedBytes_.reset();
        pickedName_.reset();
        removed_ = true;
        refreshDocument();
    });
    h->addWidget(remove);
    docBox_->addWidget(row);
}

void LegalCaseFormScreen::pick() {
    std::optional<PickedFile> picked;
    try {
        // A failure while picking is told in a snack bar; an empty result means that nothing was
        // picked and ends without a message.
        picked = pickSingleFile();
    } catch (const std::exception& e) {
        showSnackBar(this, userText(e));
        return;
    }
    if (!picked) return;
    // A file far too large is refused before its bytes are read.
    if (picked->path && !picked->data && QFileInfo(*picked->path).size() > DocumentStore::kMaxBytes) {
        showSnackBar(this, QStringLiteral("Dosya çok büyük; en fazla 25 MB."));
        return;
    }
    // A file that came with its data, or without a path, has passed no size check yet;
    // takeDocument checks the bytes themselves.
    takeDocument(picked->bytes(), picked->name);
}

// Puts the bytes in place of an earlier pick. A file of exactly kMaxBytes is taken; a larger one
// changes nothing, so the earlier pick stays. The message names 25 MB in its text and has to be
// kept in step with kMaxBytes, here and in pick.
void LegalCaseFormScreen::takeDocument(const QByteArray& bytes, const QString& name) {
    if (bytes.size() > DocumentStore::kMaxBytes) {
        showSnackBar(this, QStringLiteral("Dosya çok büyük; en fazla 25 MB."));
        return;
    }
    pickedBytes_ = bytes;
    pickedName_ = name;
    // A new document cancels an earlier removal, so the service is given a replacement and not a
    // request to remove as well.
    removed_ = false;
    refreshDocument();
}

void LegalCaseFormScreen::save() {
    // A second click during a running save is ignored, so the same case is not stored twice.
    if (saver_->isSaving()) return;
    // Blanks alone count as empty. The check comes before the texts are copied, so a refused save
    // leaves those in case_ as they were; on success the error line is emptied and hidden again.
    const bool courtOk = !inputText(inputs_.value(QStringLiteral("court"))).trimmed().isEmpty();
    courtError_->setText(courtOk ? QString() : QStringLiteral("Mahkeme zorunlu"));
    courtError_->setVisible(!courtOk);
    if (!courtOk) return;
    // Each text is copied even when it is empty, as clearing a box must clear the field too. Type,
    // date and result are not read here: their handlers have already written them to case_.
    case_.title = inputText(inputs_.value(QStringLiteral("title")));
    case_.court = inputText(inputs_.value(QStringLiteral("court")));
    case_.caseNo = inputText(inputs_.value(QStringLiteral("caseNo")));
    case_.decisionNo = inputText(inputs_.value(QStringLiteral("decisionNo")));
    case_.parties = inputText(inputs_.value(QStringLiteral("parties")));
    case_.subject = inputText(inputs_.value(QStringLiteral("subject")));
    case_.summary = inputText(inputs_.value(QStringLiteral("summary")));
    case_.reasoning = inputText(inputs_.value(QStringLiteral("reasoning")));
    case_.legislation = inputText(inputs_.value(QStringLiteral("legislation")));
    case_.takeaways = inputText(inputs_.value(QStringLiteral("takeaways")));
    case_.source = inputText(inputs_.value(QStringLiteral("source")));
    // Filled from inside the function given to the saver and read only after it reports success.
    // After a failure the method returns before the signal, with the input and the picked document
    // still held for another try.
    ContentItem stored;
    const bool ok = saver_->save(
        [&] { stored = LegalCaseService().save(case_, pickedBytes_, pickedName_, item_, removed_); });
    if (!ok) return;
    // A listener of `saved` may delete this form, and saver_ could then no longer be reached; the
    // QPointer tells. The signal goes out before leave, so listeners have the stored record first.
    QPointer<LegalCaseFormScreen> self(this);
    Q_EMIT saved(stored);
    if (self) saver_->leave(stored.toMap());
}

}  // namespace davo
