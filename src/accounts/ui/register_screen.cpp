/*
 * Collects a member registration on one page, has it checked, and on success logs the new member
 * in and leaves the page. The constructor builds the inputs and files each under a field key, with
 * a message line under the same key, so registration() can read them and showErrors() can place
 * messages by key. Dates and faculty come from dialogs and live in members, which refreshPickers()
 * copies onto the buttons. submit() takes one snapshot of the form, validates it, registers it and
 * logs in with that same snapshot. The province list fills the district list and may be absent if
 * it fails to load.
 */
#include "accounts/ui/register_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/member_validation.h"
#include "accounts/pharmacy_faculties.h"
#include "accounts/ui/account_widgets.h"
#include "accounts/usage_service.h"
#include "accounts/user_repository.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/tr_date.h"
#include "utils/tr_geo.h"

namespace davo {

// Recognised by its text in ownQuestionChosen(), so it must differ from every entry of
// reminderQuestions().
const QString RegisterScreen::kOwnQuestion = QStringLiteral("Kendi sorumu yazacağım");

// The list is built on the first call and returned by reference afterwards. The wording itself,
// not an index, is what registration() passes on as the chosen question.
const QStringList& RegisterScreen::reminderQuestions() {
    static const QStringList questions{
        QStringLiteral("İlk evcil hayvanınızın adı nedir?"),
        QStringLiteral("İlkokul öğretmeninizin soyadı nedir?"),
        QStringLiteral("Annenizin kızlık soyadı nedir?"),
        QStringLiteral("Çocukluğunuzun geçtiği sokağın adı nedir?"),
        QStringLiteral("İlk çalıştığınız eczanenin adı nedir?"),
        QStringLiteral("En sevdiğiniz kitabın adı nedir?"),
    };
    return questions;
}

namespace {
const QString kPick = QStringLiteral("Seçin");
const QString kFromList = QStringLiteral("Listeden seçin");

// Index -1 means nothing has been picked. It yields an empty string, so a missing choice reaches
// validation as an empty field.
QString chosen(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : box->currentText();
}
}  // namespace

std::optional<QString> RegisterScreen::pickFaculty(QWidget* context, const std::optional<QString>& current) {
    DialogFrame dialog(context, QStringLiteral("Eczacılık fakültesi"));
    dialog.setObjectName("faculty-picker");
    auto* body = new QWidget(&dialog);
    body->setFixedSize(480, 420);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* search = new QLineEdit(body);
    search->setObjectName("faculty-search");
    search->setPlaceholderText(QStringLiteral("Üniversite ara"));
    search->addAction(MaterialIcons::icon("search", currentTheme().scheme.onSurfaceVariant, 20),
                      QLineEdit::LeadingPosition);
    col->addWidget(search);
    auto* list = new QListWidget(body);
    list->setObjectName("faculty-list");
    list->setFrameShape(QFrame::NoFrame);
    col->addWidget(list, 1);
    auto* none = new QLabel(QStringLiteral("Eşleşen fakülte yok."), body);
    none->setObjectName("faculty-empty");
    none->setAlignment(Qt::AlignCenter);
    col->addWidget(none, 1);
    dialog.content()->addWidget(body);
    dialog.addCancelButton();

    std::optional<QString> result;
    // Rebuilds the list for the present search text. It runs once by hand before the dialog opens,
    // because textChanged does not fire until the user types.
    auto fill = [&] {
        list->clear();
        const QStringList found = searchPharmacyFaculties(search->text());
        for (const QString& name : found) {
            // Giving the list as parent also appends the item to it, so no separate addItem() is
            // needed.
            auto* item = new QListWidgetItem(name, list);
            // Marks the faculty chosen earlier whenever it is among the matches; marking alone
            // does not set the result.
            if (current && *current == name) list->setCurrentItem(item);
        }
        // Exactly one of the two is visible. Both have the same stretch, so the message takes over
        // the space of the list.
        list->setVisible(!found.isEmpty());
        none->setVisible(found.isEmpty());
    };
    fill();
    QObject::connect(search, &QLineEdit::textChanged, &dialog, fill);
    // One click both chooses and closes. The name is copied out before accept(), so the result
    // does not depend on the item afterwards.
    QObject::connect(list, &QListWidget::itemClicked, &dialog, [&](QListWidgetItem* item) {
        result = item->text();
        dialog.accept();
    });
    search->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return result;
}

RegisterScreen::RegisterScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("register-screen");
    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Üye Ol"), 560, 16);
    // The widget that carries the layout, used as parent for the controls created directly in this
    // constructor.
    QWidget* column = col->parentWidget();
    col->setSpacing(6);

    addSection(col, QStringLiteral("Kişisel bilgiler"));
    addText(col, "firstName", QStringLiteral("Adı"));
    addText(col, "lastName", QStringLiteral("Soyadı"));
    birthDate_ = addPickerButton(col, "birthDate", QStringLiteral("Doğum tarihi"));
    addText(col, "birthPlace", QStringLiteral("Doğum yeri"));
    addText(col, "email", QStringLiteral("E-posta adresi (giriş için kullanılır)"))
        ->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    addSection(col, QStringLiteral("Mesleki bilgiler"));
    graduationDate_ = addPickerButton(col, "graduationDate", QStringLiteral("Mezuniyet tarihi"));
    faculty_ = addPickerButton(col, "faculty", QStringLiteral("Mezun olduğu fakülte"));
    addText(col, "pharmacyName", QStringLiteral("Eczane adı"));
    QLineEdit* gln = addText(col, "gln", QStringLiteral("GLN numarası (13 haneli)"));
    gln->setMaxLength(13);
    gln->setInputMethodHints(Qt::ImhDigitsOnly);

    // Builds a caption and a combo box but no message line. The callers add that themselves,
    // because the district's box name and its error key are not the same.
    auto addCombo = [&](const QString& key, const QString& label) {
        auto* caption = new QLabel(label, column);
        setRole(caption, "muted");
        col->addWidget(caption);
        auto* box = new QComboBox(column);
        box->setObjectName("f-" + key);
        box->setAccessibleName(label);
        box->setPlaceholderText(kPick);
        col->addWidget(box);
        return box;
    };
    province_ = addCombo("province", QStringLiteral("İl"));
    addError(col, "province");
    // The box starts as "f-district-null", the name fillDistricts() also gives it while no
    // province is chosen. Its message line keeps the fixed key "district".
    district_ = addCombo("district-null", QStringLiteral("İlçe"));
    addError(col, "district");

    addSection(col, QStringLiteral("Hesap ve şifre"));
    QLineEdit* pass =
        addText(col, "password", QStringLiteral("Şifre (en az 8 karakter, harf ve rakam)"), true);
    QLineEdit* pass2 = addText(col, "password2", QStringLiteral("Şifre (tekrar)"), true);
    addEyeButton(pass, {pass, pass2}, "f-password-eye");

    addSection(col, QStringLiteral("Şifre hatırlatma"));
    question_ = addCombo("hintQuestion", QStringLiteral("Şifre hatırlatma sorusu"));
    question_->addItems(reminderQuestions());
    question_->addItem(kOwnQuestion);
    // Starts with nothing selected, so the placeholder shows and a question has to be picked
    // deliberately.
    question_->setCurrentIndex(-1);
    addError(col, "hintQuestion");
    // The input for one's own question sits in a container of its own, so that caption, input and
    // message line appear and disappear together.
    ownQuestion_ = new QWidget(column);
    auto* ownCol = new QVBoxLayout(ownQuestion_);
    ownCol->setContentsMargins(0, 0, 0, 0);
    ownCol->setSpacing(6);
    addText(ownCol, "ownQuestion", QStringLiteral("Kendi sorunuz"));
    // Hidden until the last entry of the question box is picked; the handler on question_ below
    // switches it. Its input is registered under its key all the same.
    ownQuestion_->hide();
    col->addWidget(ownQuestion_);
    addText(col, "hintAnswer", QStringLiteral("Şifre hatırlatma cevabı"));
    addText(col, "hint", QStringLiteral("Şifre hatırlatma ipucu (şifrenizi içermemeli)"));

    auto* card = new QFrame(column);
    setRole(card, "card");
    auto* cardCol = new QVBoxLayout(card);
    auto* notice = new QLabel(
        QStringLiteral(
            "Ad, soyad, doğum tarihi ve yeri, e-posta, mezuniyet ve eczane bilgileriniz üyeliğinizi "
            "oluşturmak ve hesabınızı yönetmek amacıyla bu cihazda saklanır. Şifreniz ve hatırlatma "
            "cevabınız geri döndürülemez biçimde (hash) saklanır. Bilgilerinizin silinmesini yöneticiden "
            "talep edebilirsiniz."),
        card);
    notice->setWordWrap(true);
    setRole(notice, "muted");
    QFont small = notice->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    notice->setFont(small);
    cardCol->addWidget(notice);
    col->addSpacing(8);
    col->addWidget(card);
    consent_ = new QCheckBox(
        QStringLiteral("Aydınlatma metnini okudum, kişisel verilerimin bu şekilde işlenmesini onaylıyorum."),
        column);
    consent_->setObjectName("f-consent");
    col->addWidget(consent_);
    addError(col, "consent");

    submit_ = new QPushButton(QStringLiteral("Üye Ol"), column);
    submit_->setObjectName("register-submit");
    setRole(submit_, "filled");
    col->addSpacing(12);
    col->addWidget(submit_);
    col->addStretch(1);

    connect(birthDate_, &QPushButton::clicked, this, [this] { pickDateFor("birthDate"); });
    connect(graduationDate_, &QPushButton::clicked, this, [this] { pickDateFor("graduationDate"); });
    connect(faculty_, &QPushButton::clicked, this, [this] {
        // The picker runs a nested event loop during which this page can be deleted, so the
        // pointer is tested before any member is touched.
        QPointer<RegisterScreen> self(this);
        const auto name = pickFaculty(this, facultyChoice_);
        // Cancelling leaves the earlier faculty in place instead of clearing it.
        if (!self || !name) return;
        facultyChoice_ = name;
        refreshPickers();
    });
    connect(province_, &QComboBox::currentIndexChanged, this, [this] { fillDistricts(); });
    // Passing shown_ back in redraws the last messages without validating again. A message for
    // "hintQuestion" thereby moves between the question box and the own-question input when the
    // selection changes.
    connect(question_, &QComboBox::currentIndexChanged, this, [this] {
        ownQuestion_->setVisible(ownQuestionChosen());
        showErrors(shown_);  // the question's message follows the input in use
    });
    connect(submit_, &QPushButton::clicked, this, &RegisterScreen::submit);

    try {
        // Keeps a pointer to the loaded data without owning it. If load() throws, geo_ remains
        // null, which fillDistricts() and submit() both test for.
        geo_ = &TrGeo::load();
        province_->addItems(geo_->provinces());
        // No province is preselected. The change handler is already connected at this point, and
        // it copes with an empty province by leaving the districts empty.
        province_->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        // No built-in list to fall back on: the pickers stay empty and the next opening reads
        // the file again.
        UsageService::instance().recordError(maskHomeDir(userText(e)), std::nullopt,
                                             QStringLiteral("platform"));
    }
    // The picker buttons were created without text, so this call gives them their first labels.
    refreshPickers();
}

void RegisterScreen::addSection(QVBoxLayout* col, const QString& title) {
    auto* label = new QLabel(title, col->parentWidget());
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    label->setFont(f);
    col->addSpacing(10);
    col->addWidget(label);
}

// Files the message line under its key for showErrors() and errorOf(). A key must be used once per
// form, since a second insert would replace the first line in the hash.
QLabel* RegisterScreen::addError(QVBoxLayout* col, const QString& key) {
    QLabel* line = errorLine(col->parentWidget(), "f-" + key + "-hata");
    col->addWidget(line);
    errors_.insert(key, line);
    return line;
}

// Adds caption, input and message line in that order and files the input under its key. The
// layout's own parent widget becomes the parent, so the same method also serves the nested
// own-question column.
QLineEdit* RegisterScreen::addText(QVBoxLayout* col, const QString& key, const QString& label, bool hidden) {
    auto* caption = new QLabel(label, col->parentWidget());
    setRole(caption, "muted");
    col->addWidget(caption);
    QLineEdit* input = lineInput(col->parentWidget(), "f-" + key, label, hidden);
    caption->setBuddy(input);
    col->addWidget(input);
    inputs_.insert(key, input);
    addError(col, key);
    return input;
}

QPushButton* RegisterScreen::addPickerButton(QVBoxLayout* col, const QString& key, const QString& label) {
    auto* caption = new QLabel(label, col->parentWidget());
    setRole(caption, "muted");
    col->addWidget(caption);
    auto* button = new QPushButton(col->parentWidget());
    button->setObjectName("f-" + key);
    button->setAccessibleName(label);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
    // The faculty button opens a list and not a calendar, so it goes without the date icon.
    if (key != QLatin1String("faculty"))
        button->setIcon(MaterialIcons::icon("calendar_today", currentTheme().scheme.onSurfaceVariant, 18));
    col->addWidget(button);
    addError(col, key);
    return button;
}

// Copies the stored choices onto the three buttons. It must be called after a change to birth_,
// graduation_ or facultyChoice_, since the buttons hold no value of their own.
void RegisterScreen::refreshPickers() {
    auto dateText = [](const std::optional<QDate>& d) { return d ? formatDateShort(*d) : kPick; };
    birthDate_->setText(dateText(birth_));
    graduationDate_->setText(dateText(graduation_));
    faculty_->setText(facultyChoice_.value_or(kFromList));
}

// Serves both date buttons: "birthDate" selects the birth date, and any other key is treated as
// the graduation date.
void RegisterScreen::pickDateFor(const QString& key) {
    const bool birth = key == QLatin1String("birthDate");
    const std::optional<QDate>& current = birth ? birth_ : graduation_;
    const QDate today = Clock::today();
    // Without an earlier pick the calendar opens on 1 June, 30 years back for a birth and 5 for a
    // graduation. In 2024 that gives 1 June 1994 and 1 June 2019.
    QDate initial = current.value_or(QDate(today.year() - (birth ? 30 : 5), 6, 1));
    // The starting day has to lie within the range passed to pickDate(), which ends today. The
    // defaults lie years back, so this matters for a stored date, for instance after the clock was
    // set back.
    if (initial > today) initial = today;
    QPointer<RegisterScreen> self(this);
    const auto picked = pickDate(this, initial, QDate(1920, 1, 1), today,
                                 birth ? QStringLiteral("Doğum tarihi") : QStringLiteral("Mezuniyet tarihi"));
    // Cancelling keeps the previous date, and a page deleted meanwhile is not touched.
    if (!self || !picked) return;
    (birth ? birth_ : graduation_) = *picked;
    refreshPickers();
}

// Replaces the districts with those of the chosen province. An earlier district is dropped on
// purpose, since it belongs to the province that was selected before.
void RegisterScreen::fillDistricts() {
    const QString province = chosen(province_);
    // Signals stay blocked while the list is emptied and refilled, so that the passing selections
    // in between are not announced as choices.
    district_->blockSignals(true);
    district_->clear();
    // The object name follows the province: choosing Ankara gives "f-district-Ankara", and no
    // choice gives "f-district-null". Lookups by name have to take that into account.
    district_->setObjectName("f-district-" + (province.isEmpty() ? QStringLiteral("null") : province));
    if (geo_ && !province.isEmpty()) district_->addItems(geo_->districts(province));
    district_->setCurrentIndex(-1);
    district_->blockSignals(false);
}

bool RegisterScreen::ownQuestionChosen() const {
    return question_->currentIndex() >= 0 && question_->currentText() == kOwnQuestion;
}

// Reads the fields as they are, with no trimming or checks. The repeated password is not part of
// the result, so submit() compares it separately.
MemberRegistration RegisterScreen::registration() const {
    MemberRegistration r;
    // The input is used without a null check, so every key asked for here must have been added
    // with addText() in the constructor.
    auto text = [this](const char* key) { return inputs_.value(QString::fromLatin1(key))->text(); };
    r.firstName = text("firstName");
    r.lastName = text("lastName");
    r.birthDate = birth_;
    r.birthPlace = text("birthPlace");
    r.email = text("email");
    r.graduationDate = graduation_;
    r.faculty = facultyChoice_.value_or(QString());
    r.pharmacyName = text("pharmacyName");
    r.gln = text("gln");
    r.province = chosen(province_);
    r.district = chosen(district_);
    r.password = text("password");
    // Whichever source is in use, the result lands in one field, so the validator sees a single
    // question and reports it under a single key.
    r.hintQuestion = ownQuestionChosen() ? text("ownQuestion") : chosen(question_);
    r.hintAnswer = text("hintAnswer");
    r.hint = text("hint");
    r.consent = consent_->isChecked();
    return r;
}

QString RegisterScreen::errorOf(const QString& key) const {
    QLabel* line = errors_.value(key);
    // isHidden() tells whether the line itself was hidden. isVisible() would also be false while
    // the page is not on screen, and a set message would then read as none.
    return line && !line->isHidden() ? line->text() : QString();
}

void RegisterScreen::showErrors(const FieldErrors& errors) {
    // The messages are kept under their original keys, not their display places, so a later redraw
    // can decide the place anew.
    shown_ = errors;
    // Every line is emptied first, so messages for fields that have since been corrected
    // disappear.
    for (auto it = errors_.begin(); it != errors_.end(); ++it) setErrorLine(it.value(), QString());
    for (const QString& key : errors.keys()) {
        // The question's message stands under the own-question input while that is in use.
        const QString place =
            key == QLatin1String("hintQuestion") && ownQuestionChosen() ? QStringLiteral("ownQuestion") : key;
        // A key without a message line of its own is passed over silently, so a new validation key
        // needs an addError() to be seen.
        if (QLabel* line = errors_.value(place)) setErrorLine(line, errors.value(key));
    }
}

void RegisterScreen::submit() {
    // Blocks a second run while one is under way. The slot is public, so disabling the button
    // alone would not cover direct calls.
    if (busy_) return;
    const MemberRegistration form = registration();
    DistrictCheck check;
    // The district can be checked only when the place data was loaded; otherwise the function
    // stays empty and is handed to the repository that way.
    if (geo_) check = [geo = geo_](const QString& p, const QString& d) { return geo->isValid(p, d); };
    UserRepository repo;
    FieldErrors errors = repo.validateRegistration(form, check);
    // Merged into the repository's findings before anything is shown, so the user sees a password
    // mismatch together with the other errors.
    if (auto mismatch =
            passwordRepeatError(inputs_.value("password")->text(), inputs_.value("password2")->text()))
        errors.insert(QStringLiteral("password2"), *mismatch);
    if (!errors.isEmpty()) {
        showErrors(errors);
        return;
    }
    // Set after validation, so the early return above has nothing to undo.
    busy_ = true;
    submit_->setEnabled(false);
    showErrors({});
    QPointer<RegisterScreen> self(this);
    bool registered = false;
    try {
        repo.registerMember(form, check);
        registered = true;
    } catch (const MemberRegistrationException& refused) {
        showErrors(refused.errors());
    } catch (...) {
        const QString text = maskHomeDir(userText(std::current_exception()));
        showSaveError(this, text);
        UsageService::instance().recordError(text, std::nullopt, QStringLiteral("accounts · üye kaydı"));
    }
    if (registered) {
        // Uses the snapshot that was registered, so later edits to the inputs cannot make the two
        // differ.
        AuthController::instance().login(form.email, form.password);
        // The login may lead to this page being deleted, so the greeting and the pop depend on it
        // still existing.
        if (self) {
            showSnackBar(this, QStringLiteral("Üyeliğiniz oluşturuldu. Hoş geldiniz!"), 4000);
            if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
        }
    }
    // Reached after success and failure alike. If the page is gone there is no state left to
    // reset; otherwise the form becomes usable again.
    if (!self) return;
    busy_ = false;
    submit_->setEnabled(true);
}

}  // namespace davo
