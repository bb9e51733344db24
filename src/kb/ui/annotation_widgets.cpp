/*
 * Lets a user read, write and browse personal annotations on content items. The card shows one
 * note, the modal sheet saves or removes one through AnnotationRepository, and the screen lists
 * them with a search field. The sheet hands its outcome back by value, so the caller has to update
 * its own view. The screen keeps its own copy of the list: typing filters that copy, and only
 * reload() reads the repository again. Opening a row finds the content by id, pushes the note view
 * and reloads once that view closes.
 */
#include "kb/ui/annotation_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "kb/content_repository.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/editor_sheet.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Shared by the editor sheet and the empty list, so that both explain the locked state in the same
// words.
const QString kLockedNotice = QStringLiteral(
    "Şerhler kilitli: kişisel kayıt kutuları bu oturumda açılamadı. Yazdıklarınız kaydedilmez; "
    "uygulamayı yeniden başlatın, sorun sürerse Ayarlar'daki şifreleme durumuna bakın.");

// The theme colour is written into the style sheet when the bar is built; an existing bar does not
// follow a later theme change by itself.
QWidget* colourBar(int height, QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setFixedSize(3, height);
    bar->setStyleSheet(
        QStringLiteral("background:%1; border-radius:1px;").arg(currentTheme().annotation.name()));
    return bar;
}

// The pixmap is drawn for the parent's pixel ratio to stay sharp on scaled screens; without a
// parent the ratio is 1.0.
QLabel* noteIcon(QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("sticky_note_2"), currentTheme().annotation, 16,
                                          parent ? parent->devicePixelRatioF() : 1.0));
    return icon;
}

// Both paths that write `result` call accept() right after it. An exception from the repository
// skips both steps, so the sheet stays open with the typed text and `result` keeps its default of
// "nothing changed".
class AnnotationSheet : public EditorSheet {
public:
    AnnotationSheet(QWidget* context, QString contentId, QString contentTitle,
                    const std::optional<Annotation>& existing)
        : EditorSheet(context, QStringLiteral("Şerhim")),
          context_(context),
          contentId_(std::move(contentId)),
          contentTitle_(std::move(contentTitle)) {
        setObjectName("serh-editor");
        kit::setTextColor(titleLabel(), currentTheme().scheme.primary, 700);
        // Read once for the whole sheet: the notice, the read-only field and the disabled buttons
        // all follow this one value.
        const bool locked = AnnotationRepository::locked();
        auto* lead = new QLabel(QStringLiteral("Bu not yalnızca size aittir; resmî metne dokunmaz ve içerik "
                                               "güncellenince silinmez."),
                                this);
        lead->setWordWrap(true);
        setRole(lead, "muted");
        setRelativeFont(lead, {0.92});
        content()->addWidget(lead);
        if (locked) {
            auto* notice = new QLabel(kLockedNotice, this);
            notice->setObjectName("serh-kilitli");
            notice->setWordWrap(true);
            setRole(notice, "errorText");
            content()->addWidget(notice);
        }
        field_ = new QPlainTextEdit(this);
        field_->setObjectName("serh-alani");
        field_->setPlaceholderText(
            QStringLiteral("Örn: 2026 Şubat'tan beri bu maddede rapor süresi soruluyor, dikkat."));
        field_->setPlainText(existing ? existing->text : QString());
        // The field grows between four and eight lines of its own font, plus 16 px. A line spacing
        // of 20 gives 96 px at the least and 176 px at the most.
        const int line = field_->fontMetrics().lineSpacing();
        field_->setMinimumHeight(line * 4 + 16);
        field_->setMaximumHeight(line * 8 + 16);
        // Read-only instead of disabled, so that text already there can still be selected and
        // copied while writing is locked.
        field_->setReadOnly(locked);
        content()->addWidget(field_);

        auto* row = new QHBoxLayout;
        if (existing) {
            auto* remove = new QPushButton(QStringLiteral("Sil"), this);
            remove->setObjectName("serh-sil");
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could
            // then trigger one of them. The other two buttons switch it off for the same reason.
            remove->setAutoDefault(false);
            remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), currentTheme().scheme.error, 18));
            kit::setTextColor(remove, currentTheme().scheme.error);
            setRole(remove, "textButton");
            remove->setEnabled(!locked);
            connect(remove, &QPushButton::clicked, this, [this] { removeAnnotation(); });
            row->addWidget(remove);
        }
        row->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
        cancel->setObjectName("serh-vazgec");
        cancel->setAutoDefault(false);
        setRole(cancel, "textButton");
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
        save->setObjectName("serh-kaydet");
        save->setAutoDefault(false);
        setRole(save, "filled");
        save->setEnabled(!locked);
        connect(save, &QPushButton::clicked, this, [this] { saveAnnotation(); });
        row->addWidget(cancel);
        row->addWidget(save);
        content()->addLayout(row);
        field_->setFocus();
    }

    // Read by showAnnotationEditor() after the sheet was accepted.
    AnnotationEditorResult result;

private:
    void saveAnnotation() {
        try {
            // The annotation comes from what save() returns, not from the field, so a blank text
            // that leaves no annotation reaches the caller as an empty optional.
            result = {true, AnnotationRepository::save(contentId_, contentTitle_, field_->toPlainText())};
            accept();
        } catch (const std::exception& e) {
            showSnackBar(context_, QStringLiteral("Şerh kaydedilemedi: ") + userText(e));
        }
    }
    void removeAnnotation() {
        try {
            AnnotationRepository::remove(contentId_);
            // `changed` with no annotation means "removed"; the default result, also without an
            // annotation, means "leave everything as it was".
            result = {true, std::nullopt};
            accept();
        } catch (const std::exception& e) {
            showSnackBar(context_, QStringLiteral("Şerh silinemedi: ") + userText(e));
        }
    }

    // Not owned. Snack bars are shown through this widget, so it has to outlive the modal run of
    // the sheet.
    QWidget* context_;
    QString contentId_;
    QString contentTitle_;
    QPlainTextEdit* field_;
};

}  // namespace

AnnotationCard::AnnotationCard(const Annotation& annotation, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
    setObjectName("serh-karti");
    setCursor(Qt::PointingHandCursor);
    QColor tint = currentTheme().annotation;
    tint.setAlphaF(0.07);
    // The id selector keeps the background on the card itself. Without a selector Qt would apply
    // the rule to the child labels too and lay the tint over itself.
    setStyleSheet(QStringLiteral("#serh-karti { background: rgba(%1,%2,%3,%4); border-radius: 12px; }")
                      .arg(tint.red())
                      .arg(tint.green())
                      .arg(tint.blue())
                      .arg(tint.alphaF()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(colourBar(34, this), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(noteIcon(this));
    auto* label = new QLabel(QStringLiteral("Şerhim"), this);
    kit::setTextColor(label, currentTheme().annotation, 700);
    setRelativeFont(label, {0.92});
    head->addWidget(label);
    head->addStretch(1);
    auto* date = new QLabel(formatDateLong(annotation.updatedAt), this);
    date->setObjectName("serh-karti-tarih");
    setRole(date, "muted");
    setRelativeFont(date, {0.85});
    head->addWidget(date);
    col->addLayout(head);
    auto* text = new QLabel(annotation.text, this);
    text->setObjectName("serh-karti-metin");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(text);
    row->addLayout(col, 1);
}

// Counts as a tap only if the left button is released inside the card, so pressing and dragging
// off it cancels. An empty `onTap_` is allowed and does nothing.
void AnnotationCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

// Blocks until the sheet closes. The sheet lives on the stack, so `result` is copied out before it
// is destroyed; any ending other than Accepted gives the default result.
AnnotationEditorResult showAnnotationEditor(QWidget* context, const QString& contentId,
                                            const QString& contentTitle,
                                            const std::optional<Annotation>& existing) {
    AnnotationSheet sheet(context, contentId, contentTitle, existing);
    if (DialogSeam::exec(sheet) != QDialog::Accepted) return {};
    return sheet.result;
}

AnnotationsScreen::AnnotationsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("annotations-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("Şerhlerim"), this);
    outer->addWidget(bar);
    auto* top = new QWidget(this);
    auto* topRow = new QVBoxLayout(top);
    topRow->setContentsMargins(16, 12, 16, 4);
    search_ = listSearchField(QStringLiteral("serh-arama"), QStringLiteral("Şerhlerde ara"), top, 18);
    topRow->addWidget(search_);
    outer->addWidget(top);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });
    // Has to come last: fill(), which it calls, uses both the search field and the list layout.
    reload();
}

// The search text is left alone, so a filter typed earlier still applies to the fresh list.
void AnnotationsScreen::reload() {
    items_ = AnnotationRepository::all();
    fill();
}

// Rebuilds the whole list from `items_` at every change of the search text. The layout is emptied
// first, which also drops the stretches of the previous run; otherwise rows and gaps would pile
// up.
void AnnotationsScreen::fill() {
    clearLayout(list_);
    const QList<Annotation> shown = filterAnnotations(items_, search_->text());
    const ColorScheme& s = currentTheme().scheme;
    if (shown.isEmpty()) {
        QString text;
        // The order of the tests matters. Locked comes first, because a locked repository must not
        // be reported as "nothing written yet". After that, a non-empty `items_` means that only
        // the search hid the rows.
        if (AnnotationRepository::locked())
            text = kLockedNotice;
        else if (!items_.isEmpty())
            text = QStringLiteral("Aramanıza uyan şerh yok.");
        else
            text = QStringLiteral(
                "Henüz şerh yazmadınız.\n\nBir SUT maddesini ya da notu açıp sağ üstteki not simgesine "
                "dokunarak kendi şerhinizi ekleyebilirsiniz. Şerhleriniz yalnızca size aittir ve içerik "
                "güncellenince silinmez.");
        auto* empty = new QLabel(text, this);
        empty->setObjectName("serh-bos");
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        setRole(empty, "muted");
        // Stretches of 1 above and 2 below put the message in the upper part: of 300 px to spare,
        // 100 go above it and 200 below.
        list_->addStretch(1);
        list_->addWidget(empty);
        list_->addStretch(2);
        return;
    }
    for (const Annotation& a : shown) {
        auto* card = new QPushButton(this);
        card->setObjectName(QStringLiteral("serh-") + a.contentId);
        card->setFlat(true);
        card->setCursor(Qt::PointingHandCursor);
        setRole(card, "card");
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(12, 10, 12, 10);
        col->setSpacing(6);
        auto* head = new QHBoxLayout;
        auto* title = new ElidedLabel(
            a.contentTitle.isEmpty() ? QStringLiteral("(başlıksız içerik)") : a.contentTitle, card);
        // The title and the note text let the mouse through, so that a click on them reaches the
        // button they lie on.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        kit::setTextColor(title, s.primary, 700);
        setRelativeFont(title, {1.0});
        head->addWidget(title, 1);
        auto* date = new QLabel(formatDateLong(a.updatedAt), card);
        setRole(date, "muted");
        setRelativeFont(date, {0.85});
        head->addWidget(date);
        col->addLayout(head);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(colourBar(30, card), 0, Qt::AlignTop);
        auto* text = new QLabel(a.text, card);
        text->setWordWrap(true);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text, 1);
        col->addLayout(row);
        // A QPushButton takes its size hint from its own text and icon, not from a layout set on
        // it. Without this minimum the card would shrink to the height of an empty button and cut
        // off its labels.
        card->setMinimumHeight(col->sizeHint().height());
        // The annotation is captured by copy: `a` refers into `shown`, which is gone when the
        // click comes.
        connect(card, &QPushButton::clicked, this, [this, a] { open(a); });
        list_->addWidget(card);
    }
    list_->addStretch(1);
}

// An annotation can outlast its content, so the content is searched by id at the moment of
// opening. With no match the user gets a message and the list stays.
void AnnotationsScreen::open(const Annotation& annotation) {
    std::optional<ContentItem> found;
    try {
        for (const ContentItem& item : *ContentRepository::all())
            if (item.id == annotation.contentId) {
                found = item;
                break;
            }
    } catch (...) {
        // A failure while reading the contents ends like a missing item: nothing is opened and the
        // message below appears.
        found.reset();
    }
    if (!found) {
        showSnackBar(this,
                     QStringLiteral("Bu şerhin bağlı olduğu içerik artık yok; şerh metni burada duruyor."),
                     4000);
        return;
    }
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // Through the note-view slot: the viewer itself shows these widgets.
    whenClosed(nav->push(KbScreens::noteView()(*found, false, std::nullopt)), this, [this] { reload(); });
}

}  // namespace davo
