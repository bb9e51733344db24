/*
 * Searches the Danıştay decision service by keyword and period, and lists the decisions found as
 * candidates for a legal case record. The screen opens on the service's cached results; search()
 * runs a scan, stores its items, errors and time in members, and redraw() builds the list from
 * those. Which candidates count as seen is kept by CaseCandidateService, not here, so ignoring or
 * transferring one writes the mark there first and then redraws. Scans do not overlap, because
 * both ways of starting one check busy_.
 */
#include "agenda/ui/case_candidates_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "agenda/agenda_endpoints.h"
#include "agenda/case_candidate_service.h"
#include "agenda/legal_case.h"
#include "agenda/ui/legal_case_form_screen.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "utils/clock.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

QLabel* line(QWidget* parent, const QString& text, const QString& key = QString()) {
    auto* l = new QLabel(text, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setWordWrap(true);
    // Court names, numbers and error messages come from outside the program, so they are shown
    // literally and not read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* textButton(QWidget* parent, const QString& text, const QString& icon, const QString& key) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    setRole(b, "textButton");
    setThemedIcon(b, icon, Ink::Primary, 18);
    return b;
}

}  // namespace

// Builds the fixed parts once: introduction, keywords, period chips, search button, progress bar
// and closing note. Only list_ changes afterwards, through redraw. Opening the screen starts no
// scan.
CaseCandidatesScreen::CaseCandidatesScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("case-candidates"));
    CaseCandidateService& service = CaseCandidateService::instance();
    items_ = service.cached();
    lastScan_ = CaseCandidateService::lastScan();

    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Dava Adayları (Danıştay)"), 820);
    col->setSpacing(10);
    QWidget* body = col->parentWidget();
    col->addWidget(
        line(body,
             QStringLiteral("Danıştay Karar Arama'nın herkese açık arama hizmetinden, anahtar sözcüklere "
                            "göre en yeni kararlar. Bir kararı kaynağında okuyup uygun bulursanız "
                            "\"Forma aktar\" ile künyesi dolu bir kayıt açılır; özeti ve çıkarımları siz "
                            "yazarsınız."),
             QStringLiteral("case-intro")));

    col->addWidget(line(body, QStringLiteral("Anahtar sözcükler (virgülle, en çok 4)")));
    keywords_ = new QLineEdit(CaseCandidateService::kDefaultKeywords.join(QStringLiteral(", ")), body);
    keywords_->setObjectName(QStringLiteral("case-keywords"));
    keywords_->setAccessibleName(QStringLiteral("Anahtar sözcükler (virgülle, en çok 4)"));
    // Enter while a scan runs does nothing, like the disabled button.
    connect(keywords_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) search();
    });
    col->addWidget(keywords_);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    // The chips act as one choice of period. The one equal to months_ starts checked, so a
    // starting value other than 6, 12 or 24 would leave none marked.
    for (int months : {6, 12, 24}) {
        auto* chip = new Chip(QStringLiteral("Son %1 ay").arg(months), QString(), body);
        chip->setObjectName(QStringLiteral("case-months-%1").arg(months));
        chip->setCheckable(true);
        chip->setChecked(months == months_);
        connect(chip, &Chip::clicked, this, [this, months] {
            months_ = months;
            // Sets the state of each chip, the clicked one included: a click toggles a checkable
            // button, so tapping the chosen chip again would otherwise leave no period marked. The
            // new period takes effect with the next search.
            for (Chip* c : chips_)
                c->setChecked(c->objectName() == QStringLiteral("case-months-%1").arg(months));
        });
        chips_ << chip;
        row->addWidget(chip);
    }
    row->addStretch(1);
    searchButton_ = new QPushButton(QStringLiteral("Ara"), body);
    searchButton_->setObjectName(QStringLiteral("case-search"));
    setRole(searchButton_, "filled");
    setThemedIcon(searchButton_, QStringLiteral("search"), Ink::OnPrimary, 18);
    connect(searchButton_, &QPushButton::clicked, this, [this] {
        if (!busy_) search();
    });
    row->addWidget(searchButton_);
    col->addLayout(row);

    progress_ = new QProgressBar(body);
    progress_->setObjectName(QStringLiteral("case-progress"));
    // The service reports no progress to this screen, so the bar runs as a busy indicator and is
    // shown only during a scan.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(4);
    progress_->hide();
    col->addWidget(progress_);

    list_ = new QVBoxLayout();
    list_->setSpacing(10);
    // Adding list_ to the column ties it to the page's widget, which redraw later asks for as the
    // parent of its labels.
    col->addLayout(list_);
    // Created here but placed in list_ by redraw, between the summary and the cards. It lives as
    // long as the screen, so its checked state survives each redraw.
    showSeen_ = new QCheckBox(QStringLiteral("Görülenleri de göster"), body);
    showSeen_->setObjectName(QStringLiteral("case-show-seen"));
    connect(showSeen_, &QCheckBox::toggled, this, [this] { redraw(); });

    auto* yargitay = new QPushButton(QStringLiteral("Yargıtay Karar Arama'yı aç (elle)"), body);
    yargitay->setObjectName(QStringLiteral("case-yargitay"));
    setRole(yargitay, "outlined");
    setThemedIcon(yargitay, QStringLiteral("gavel"), Ink::Primary, 18);
    connect(yargitay, &QPushButton::clicked, this, [this] { open(AgendaEndpoints::yargitaySearchPage()); });
    col->addSpacing(6);
    col->addWidget(yargitay, 0, Qt::AlignLeft);
    QLabel* closing =
        line(body,
             QStringLiteral("Karar metinleri anonimleştirilmiş olsa da, bir kaydı yayımlamadan önce "
                            "kişisel verileri (taraf adı, T.C. kimlik no) kontrol edin. Yargıtay araması "
                            "tarihe göre süzülemediği için otomatik taranmaz."),
             QStringLiteral("case-closing-note"));
    setRelativeFont(closing, FontStyle(12.0 / 14.0));
    setRole(closing, "muted");
    col->addWidget(closing);
    col->addStretch(1);
    // Needs list_ and showSeen_, so it comes after both are made.
    redraw();
    // The error boxes and the "Yeni" pills carry fixed colours taken from the theme when drawn, so
    // a theme change has to draw them again.
    whenThemeChanges(this, [this] { redraw(); });
}

// The one place that changes busy_, which keeps the flag, the button and the progress bar in step.
// Each way out of search() after the scan has started must call it with false, unless the screen
// is gone.
void CaseCandidatesScreen::setBusy(bool busy) {
    busy_ = busy;
    searchButton_->setEnabled(!busy);
    progress_->setVisible(busy);
}

// Splits the keywords at commas, drops blank parts and scans for the rest: "sgk, , reçete " gives
// "sgk" and "reçete". With no keyword left it returns before the screen turns busy, and the list
// stays as it was.
QCoro::Task<void> CaseCandidatesScreen::search() {
    QStringList terms;
    for (const QString& part : keywords_->text().split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty()) terms << part.trimmed();
    if (terms.isEmpty()) co_return;
    setBusy(true);
    const QDateTime since = CaseCandidateService::monthsBack(Clock::today(), months_);
    // The screen can be closed while the scan runs. This guard is made before the wait and tested
    // on both ways out of it, since this and its members are invalid once the screen is destroyed.
    QPointer<CaseCandidatesScreen> self(this);
    try {
        auto running = CaseCandidateService::instance().scan(terms, since);
        const CaseScan result = co_await running;
        if (!self) co_return;
        // A scan that completes replaces the earlier results as a whole. Failures of single
        // keywords arrive in errors and are shown above the results that did come in.
        items_ = result.items;
        errors_ = result.errors;
        lastScan_ = result.at;
    } catch (const std::exception& e) {
        // An exception means that the scan as a whole failed: the earlier items, errors and scan
        // time stay on screen and only a snack bar appears.
        if (!self) co_return;
        setBusy(false);
        showSnackBar(this, QStringLiteral("Tarama yapılamadı: ") + userText(e));
        co_return;
    }
    setBusy(false);
    redraw();
}

void CaseCandidatesScreen::redraw() {
    // The switch is kept; everything else of the list is drawn anew.
    list_->removeWidget(showSeen_);
    clearLayout(list_);
    QWidget* body = list_->parentWidget() ? list_->parentWidget() : this;
    const ColorScheme& s = currentTheme().scheme;
    // Read again on each redraw, so a mark written just before by ignore or transfer already
    // counts here. The set keeps the lookups for each item fast.
    const QStringList seenList = CaseCandidateService::instance().seen();
    const QSet<QString> seen(seenList.begin(), seenList.end());

    for (const auto& [term, message] : errors_) {
        QLabel* box = line(body, QStringLiteral("\"%1\" için arama başarısız: %2").arg(term, message),
                           QStringLiteral("case-error-") + term);
        box->setContentsMargins(12, 10, 12, 10);
        box->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; }")
                               .arg(s.errorContainer.name(), s.onErrorContainer.name()));
        list_->addWidget(box);
    }
    // Counts over all items, whatever the switch says: with 12 decisions of which 9 are seen, the
    // line reads "12 karar · 3 yeni" even when the seen ones are hidden.
    int unseen = 0;
    for (const CaseCandidate& c : items_)
        if (!seen.contains(c.key())) ++unseen;
    const QString summary = lastScan_ ? QStringLiteral("%1 karar · %2 yeni · son tarama %3")
                                            .arg(items_.size())
                                            .arg(unseen)
                                            .arg(formatDateTimeShort(*lastScan_))
                                      : QStringLiteral("Henüz tarama yapılmadı.");
    QLabel* summaryLine = line(body, summary, QStringLiteral("case-summary"));
    setRelativeFont(summaryLine, FontStyle(1.0, QFont::Bold));
    list_->addWidget(summaryLine);
    list_->addWidget(showSeen_);

    // Numbers the cards drawn, not the positions in items_. If the first of three candidates is
    // seen and hidden, the other two become case-card-0 and case-card-1, so a candidate's number
    // can change between redraws.
    int n = 0;
    for (const CaseCandidate& c : items_) {
        const bool isSeen = seen.contains(c.key());
        if (isSeen && !showSeen_->isChecked()) continue;
        list_->addWidget(card(c, n++, isSeen));
    }
    // Appears when a scan found nothing or when all its decisions are seen and hidden. Before the
    // first scan the summary line already says that none was made.
    if (n == 0 && lastScan_) {
        QLabel* empty =
            line(body, QStringLiteral("Gösterilecek yeni aday yok."), QStringLiteral("case-empty"));
        empty->setAlignment(Qt::AlignCenter);
        setRole(empty, "muted");
        empty->setContentsMargins(0, 16, 0, 16);
        list_->addWidget(empty);
    }
}

// Builds the card of one candidate; n only makes the object names distinct. A seen candidate gets
// neither the "Yeni" pill nor the ignore button, but can still be opened and transferred.
QWidget* CaseCandidatesScreen::card(const CaseCandidate& c, int n, bool seen) {
    const ColorScheme& s = currentTheme().scheme;
    QFrame* frame = kit::card(this, QStringLiteral("case-card-%1").arg(n));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(14, 12, 14, 8);
    v->setSpacing(4);
    auto* head = new QHBoxLayout();
    QLabel* court = line(frame, c.court, QStringLiteral("case-court-%1").arg(n));
    setRelativeFont(court, FontStyle(1.0, QFont::ExtraBold));
    head->addWidget(court, 1);
    if (!seen) {
        QLabel* fresh = kit::pill(QStringLiteral("Yeni"),
                                  {s.onTertiaryContainer, s.tertiaryContainer, {}, 10, 2, 10, std::nullopt},
                                  frame, QStringLiteral("case-new-%1").arg(n));
        head->addWidget(fresh, 0, Qt::AlignTop);
    }
    v->addLayout(head);
    QString numbers = QStringLiteral("E. ") + c.caseNo + QStringLiteral(" · K. ") + c.decisionNo;
    // The date is optional: a candidate with case 2021/15 and decision 2022/40 but no date reads
    // "E. 2021/15 · K. 2022/40".
    if (c.date) numbers += QStringLiteral(" · ") + LegalCase::formatDate(*c.date);
    QLabel* numbersLine = line(frame, numbers, QStringLiteral("case-numbers-%1").arg(n));
    setRole(numbersLine, "primaryText");
    v->addWidget(numbersLine);
    QLabel* keyword = line(frame, QStringLiteral("Anahtar sözcük: ") + c.keyword);
    setRelativeFont(keyword, FontStyle(12.0 / 14.0));
    setRole(keyword, "muted");
    v->addWidget(keyword);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    QPushButton* open = textButton(frame, QStringLiteral("Kararı aç"), QStringLiteral("open_in_new"),
                                   QStringLiteral("case-open-%1").arg(n));
    const QString url = c.url();
    // The local button hides the method of the same name, so the method is called through this->;
    // the transfer and ignore buttons below do the same.
    connect(open, &QPushButton::clicked, this, [this, url] { this->open(url); });
    buttons->addWidget(open);
    QPushButton* transfer = textButton(frame, QStringLiteral("Forma aktar"), QStringLiteral("note_add"),
                                       QStringLiteral("case-transfer-%1").arg(n));
    // The candidate is captured by copy, because c refers into items_, which the next scan
    // replaces.
    connect(transfer, &QPushButton::clicked, this, [this, c] { this->transfer(c); });
    buttons->addWidget(transfer);
    if (!seen) {
        QPushButton* ignore = textButton(frame, QStringLiteral("Yoksay"), QStringLiteral("visibility_off"),
                                         QStringLiteral("case-ignore-%1").arg(n));
        connect(ignore, &QPushButton::clicked, this, [this, c] { this->ignore(c); });
        buttons->addWidget(ignore);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    return frame;
}

void CaseCandidatesScreen::open(const QString& url) {
    if (!openExternal(url)) showSnackBar(this, QStringLiteral("Bağlantı açılamadı."), 4000);
}

// Stores the seen mark and redraws. If the write fails, the list stays as it is and the candidate
// still counts as new. After a successful write the card disappears, or, with the switch on, stays
// without its pill and ignore button.
void CaseCandidatesScreen::ignore(const CaseCandidate& candidate) {
    if (!guardedWrite(this, [&] { CaseCandidateService::instance().markSeen({candidate.key()}); })) return;
    redraw();
}

// Marks the candidate as seen, then opens the form with its citation data filled in. The mark
// comes first, so a failed write opens no form, and leaving the form without saving does not make
// the candidate new again.
void CaseCandidatesScreen::transfer(const CaseCandidate& candidate) {
    if (!guardedWrite(this, [&] { CaseCandidateService::instance().markSeen({candidate.key()}); })) return;
    redraw();
    LegalCase start;
    start.title = candidate.citation();
    // The case type is a fixed text, as the candidates here all come from the Danıştay search. The
    // summary and the lessons drawn are not set; the introduction leaves those to the user.
    start.caseType = QStringLiteral("İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)");
    start.court = candidate.court;
    start.caseNo = candidate.caseNo;
    start.decisionNo = candidate.decisionNo;
    start.decisionDate = candidate.date;
    start.source = QStringLiteral("Danıştay Karar Arama: ") + candidate.url();
    // The form is created only once a navigator is found to take it, so none is left without an
    // owner.
    if (Navigator* nav = Navigator::of(this)) nav->push(new LegalCaseFormScreen(std::nullopt, start));
}

}  // namespace davo
