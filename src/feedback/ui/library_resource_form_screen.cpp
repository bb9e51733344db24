/*
 * Collects the data of one library resource and saves it in one of two modes fixed at
 * construction: directly, or as a user's work that waits for approval. Submission mode adds the
 * notice, the file button and the rights checkbox, and save() picks the service call to match.
 * Messages from the file picker, the size check and a failed save all go through error_, which
 * refresh() brings onto the page, so code that changes error_ or the document has to call
 * refresh() afterwards. A submission is stored first and only then handed to the central service
 * or the outbox.
 */
#include "feedback/ui/library_resource_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/user_text.h"
#include "feedback/central_services.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "ui/kit/themed_icon.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/pick_single_file.h"

namespace davo {

namespace {

// The submission is stored already; an outbox that cannot be written only delays sending it.
void queueOffline(const QString& itemId, const LibraryResource& resource) {
    // An exception let out here would reach the form's failure handler, which would report an
    // error for a submission that is already stored and invite the user to send it a second time.
    try {
        LibraryChannel::queue(MurvCentralCache::open(), itemId, resource);
    } catch (const std::exception& e) {
        qInfo().noquote() << QStringLiteral("Kütüphane gönderisi sıraya alınamadı: ") + userText(e);
    }
}

}  // namespace

namespace {}  // namespace

// Creates file_, fileInfo_ and rights_ in submission mode only. Otherwise they keep their null
// defaults, so other methods must test file_ or submission_ before using them.
LibraryResourceFormScreen::LibraryResourceFormScreen(bool submission, std::optional<QString> submitter,
                                                     QWidget* parent)
    : QWidget(parent), submission_(submission), submitter_(std::move(submitter)) {
    setObjectName("kaynak-formu");
    QVBoxLayout* col = ScreenPage::fill(
        this, submission ? QStringLiteral("Eserimi Gönder") : QStringLiteral("Yeni Kaynak"), 720);
    col->setSpacing(10);
    QWidget* body = col->parentWidget();

    if (submission) {
        auto* info =
            bodyText(QStringLiteral("Kendi kitabınızı, tezinizi ya da çalışmanızı meslektaşlarınızla "
                                    "paylaşabilirsiniz. Gönderiniz yönetici onaylayana kadar yalnız size ve "
                                    "yöneticiye görünür."),
                     body);
        info->setObjectName("eser-bilgi");
        setRole(info, "card");
        info->setContentsMargins(12, 10, 12, 10);
        col->addWidget(info);
    }
    // The only field with a check: the others pass an empty validator and may be left blank. The
    // text is trimmed first, so a title of three spaces is refused like an empty one.
    title_ = new TextFormField(
        QStringLiteral("kaynak-baslik"), QStringLiteral("Başlık *"), QString(),
        [](const QString& v) -> std::optional<QString> {
            if (v.trimmed().isEmpty()) return QStringLiteral("Başlık gerekli.");
            return std::nullopt;
        },
        body);
    col->addWidget(title_);

    col->addWidget(kit::caption(QStringLiteral("Tür"), body));
    type_ = new QComboBox(body);
    type_->setObjectName("kaynak-tur");
    type_->addItems(LibraryResource::types());
    // On a combo box that is not editable this selects the entry with exactly this text. If
    // types() had no such entry, the selection would stay on the first one.
    type_->setCurrentText(QStringLiteral("Kitap"));
    col->addWidget(type_);

    authors_ = new TextFormField(QStringLiteral("kaynak-yazar"), QStringLiteral("Yazar / Kurum"), QString(),
                                 {}, body);
    authors_->input()->setPlaceholderText(QStringLiteral("Ecz. Ad Soyad ya da TİTCK, WHO…"));
    col->addWidget(authors_);

    auto* row = new QHBoxLayout();
    year_ = new TextFormField(QStringLiteral("kaynak-yil"), QStringLiteral("Yıl"), QString(), {}, body);
    // The hint guides input methods such as on-screen keyboards and checks nothing. The year is
    // kept as text, and save() copies it trimmed, as typed.
    year_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* accessCol = new QVBoxLayout();
    accessCol->setSpacing(4);
    accessCol->addWidget(kit::caption(QStringLiteral("Erişim"), body));
    access_ = new QComboBox(body);
    access_->setObjectName("kaynak-erisim");
    access_->addItems(LibraryResource::accessKinds());
    accessCol->addWidget(access_);
    accessCol->addStretch(1);
    row->addWidget(year_, 1);
    row->addLayout(accessCol, 2);
    col->addLayout(row);

    publisher_ = new TextFormField(QStringLiteral("kaynak-yayinci"), QStringLiteral("Yayıncı / Üniversite"),
                                   QString(), {}, body);
    col->addWidget(publisher_);
    audience_ = new TextFormField(QStringLiteral("kaynak-kimin-icin"), QStringLiteral("Kimin için"),
                                  QString(), {}, body);
    audience_->input()->setPlaceholderText(QStringLiteral("Serbest eczacı, hastane eczacısı, öğrenci…"));
    col->addWidget(audience_);
    url_ =
        new TextFormField(QStringLiteral("kaynak-baglanti"), QStringLiteral("Bağlantı"), QString(), {}, body);
    url_->input()->setPlaceholderText(QStringLiteral("https://…"));
    url_->input()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    col->addWidget(url_);
    auto* urlNote = kit::caption(
        QStringLiteral("Eserin kendisi uygulamaya kopyalanmaz; bağlantıdan kaynağa gidilir."), body);
    urlNote->setWordWrap(true);
    col->addWidget(urlNote);

    col->addWidget(kit::caption(QStringLiteral("Özet"), body));
    summary_ = new QPlainTextEdit(body);
    summary_->setObjectName("f-kaynak-ozet");
    summary_->setPlaceholderText(QStringLiteral("Ne işe yarar, kime ne kazandırır?"));
    // Lets Tab move on to the next field, as in the single-line inputs, instead of inserting a tab
    // character into the summary.
    summary_->setTabChangesFocus(true);
    // Four text lines plus 16 pixels for the surroundings: with a line spacing of 20 the field
    // grows to at most 4 * 20 + 16 = 96 pixels. Longer text scrolls.
    summary_->setMaximumHeight(4 * summary_->fontMetrics().lineSpacing() + 16);
    col->addWidget(summary_);
    source_ = new TextFormField(QStringLiteral("kaynak-kunye"), QStringLiteral("Kaynak künyesi"), QString(),
                                {}, body);
    source_->input()->setPlaceholderText(QStringLiteral("Bilginin nereden alındığı"));
    col->addWidget(source_);

    if (submission) {
        // Created without a label; refresh() sets it, because the wording depends on whether a
        // document is attached.
        file_ = new QPushButton(body);
        file_->setObjectName("eser-dosya");
        setRole(file_, "outlined");
        setThemedIcon(file_, QStringLiteral("attach_file"), Ink::Primary, 18);
        connect(file_, &QPushButton::clicked, this, &LibraryResourceFormScreen::chooseDocument);
        col->addWidget(file_, 0, Qt::AlignLeft);
        fileInfo_ = kit::caption(QString(), body);
        fileInfo_->setObjectName("eser-dosya-bilgi");
        col->addWidget(fileInfo_);
        rights_ = new QCheckBox(LibraryResource::rightsStatement(), body);
        rights_->setObjectName("eser-hak-beyani");
        col->addWidget(rights_);
    }
    errorBox_ = new QLabel(body);
    errorBox_->setObjectName("kaynak-hata");
    errorBox_->setWordWrap(true);
    setRole(errorBox_, "errorText");
    col->addWidget(errorBox_);
    auto* saveButton = new QPushButton(body);
    saveButton->setObjectName("kaynak-kaydet");
    setRole(saveButton, "filled");
    setThemedIcon(saveButton, submission ? QStringLiteral("send") : QStringLiteral("save"), Ink::OnPrimary,
                  18);
    connect(saveButton, &QPushButton::clicked, this, &LibraryResourceFormScreen::save);
    col->addWidget(saveButton, 0, Qt::AlignLeft);
    // The save button has no text of its own here. In submission mode its idle and busy labels are
    // passed to the saver.
    saver_ = submission ? new FormSaver(this, saveButton, QStringLiteral("Onaya Gönder"),
                                        QStringLiteral("Gönderiliyor…"))
                        : new FormSaver(this, saveButton);
    saver_->setSaving(false);
    // Outside submission mode both of these pointers are null.
    saver_->hold(file_);
    saver_->hold(rights_);
    // The form shows why a save failed in its own error line.
    saver_->setOwnFailure([this](const std::exception_ptr& failure) {
        try {
            // Rethrowing is the way to learn the type behind an exception_ptr. The
            // invalid_argument handler has to stand before the one for std::exception, its base
            // class, which would otherwise catch refusals too and put the "Kaydedilemedi" prefix
            // before them.
            std::rethrow_exception(failure);
        } catch (const std::invalid_argument& e) {
            error_ = userText(e);
        } catch (const std::exception& e) {
            // Messages of other failures can contain file paths, so the home directory is masked
            // before the text is shown.
            error_ = QStringLiteral("Kaydedilemedi: ") + maskHomeDir(userText(e));
        } catch (...) {
            // Something not derived from std::exception carries no message to show; error_ stays
            // as it was and the handler returns false.
            return false;
        }
        refresh();
        return true;
    });
    col->addStretch(1);
    refresh();
}

// Brings the page in line with docBytes_, docName_ and error_. A non-null file_ stands for
// submission mode, in which fileInfo_ exists as well.
void LibraryResourceFormScreen::refresh() {
    if (file_) {
        file_->setText(docBytes_ ? QStringLiteral("Dosyayı değiştir")
                                 : QStringLiteral("Eser dosyası ekle (isteğe bağlı)"));
        fileInfo_->setVisible(docBytes_.has_value());
        // The size is divided by 1024 twice and shown with one decimal: 1572864 bytes become "1.5
        // MB".
        if (docBytes_)
            fileInfo_->setText(docName_ + QStringLiteral(" · ") +
                               QString::number(docBytes_->size() / 1024.0 / 1024.0, 'f', 1) +
                               QStringLiteral(" MB"));
    }
    errorBox_->setText(error_);
    errorBox_->setVisible(!error_.isEmpty());
}

void LibraryResourceFormScreen::chooseDocument() {
    FilePickOptions options;
    options.type = FilePickType::custom;
    options.allowedExtensions = {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                 QStringLiteral("epub")};
    std::optional<PickedFile> picked;
    try {
        picked = pickSingleFile(options);
    } catch (const std::exception& e) {
        // A picker that fails is reported in the form's error line, and a document attached
        // earlier stays attached.
        error_ = userText(e);
        refresh();
        return;
    }
    // Cancelling the dialog changes nothing, neither the attached document nor a message still
    // showing.
    if (!picked) return;
    takeDocument(picked->bytes(), picked->name);
}

// Keeps docBytes_ and docName_ in step by setting both or neither. The limit itself is allowed:
// 26214400 bytes pass, 26214401 are refused. After a refusal the document chosen before, if there
// was one, is still attached and will be sent.
void LibraryResourceFormScreen::takeDocument(const QByteArray& bytes, const QString& name) {
    if (bytes.size() > kMaxDocumentBytes) {
        error_ = QStringLiteral("Dosya çok büyük; en fazla 25 MB.");
    } else {
        docBytes_ = bytes;
        docName_ = name;
        error_.clear();
    }
    refresh();
}

void LibraryResourceFormScreen::save() {
    // save() is public and can be called without the button, so it checks for a running save
    // itself; otherwise the same form could be stored twice.
    if (saver_->isSaving()) return;
    if (!validateFields({title_})) return;
    // Removes the message of an earlier attempt before the new one starts, so an old failure is
    // not left standing beside it.
    error_.clear();
    refresh();
    LibraryResource r;
    r.title = title_->text().trimmed();
    r.type = type_->currentText();
    r.authors = authors_->text().trimmed();
    r.year = year_->text().trimmed();
    r.access = access_->currentText();
    r.publisher = publisher_->text().trimmed();
    r.summary = summary_->toPlainText().trimmed();
    r.audience = audience_->text().trimmed();
    r.url = url_->text().trimmed();
    r.source = source_->text().trimmed();
    // The closure refers to the local r, so saveAndLeave() has to run it before save() returns. An
    // exception thrown inside is what the handler set in the constructor sorts into messages.
    saver_->saveAndLeave([&] {
        if (submission_) {
            // The file name goes along only when there are bytes. The rights checkbox may be read
            // here because this branch is submission mode, the only one in which it exists.
            const ContentItem item =
                service_.submit(r, docBytes_, docBytes_ ? std::optional(docName_) : std::nullopt,
                                rights_->isChecked(), submitter_.value_or(QString()));
            CentralServices* central = CentralServices::instance();
            // What goes out is read back from the stored item and not taken from r, so it matches
            // what submit() wrote. If the note cannot be parsed, neither branch below runs and the
            // save still counts as done.
            const std::optional<LibraryResource> stored =
                LibraryResource::tryParse(item.noteText.value_or(QString()), item.title);
            // Not awaited: the page closes while the outbox goes out. Without a central address
            // the submission waits in the outbox until one is set.
            if (central && stored)
                central->library().submitted(item.id, *stored);
            else if (stored)
                queueOffline(item.id, *stored);
        } else {
            service_.save(r, std::nullopt);
        }
    });
}

}  // namespace davo
