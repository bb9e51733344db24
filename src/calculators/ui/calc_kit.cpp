/*
 * Builds the widgets that calculator screens are put together from. The small helpers set font,
 * colour and wrapping, and the larger pieces use them instead of styling text themselves. Input
 * pieces pass presses and typing on through callbacks, while result pieces are filled when they
 * are constructed or through their column. CalculatorPage lays out a screen: inputs go into
 * column() first, then addResultAreaAndFooter() creates the result area, and only after that may
 * clearedResultArea() be called. Colours are read from the current theme when a stylesheet or
 * pixmap is made, so a widget that outlives a theme change has to redo them.
 */
#include "calculators/ui/calc_kit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "kb/ui/related_notes.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// A scheme may leave a colour unset. An invalid QColor reads as opaque black, so calcCss() would
// paint it black unless it is replaced here first.
QColor fallback(const QColor& color, const QColor& otherwise) {
    return color.isValid() ? color : otherwise;
}

}  // namespace

QLabel* calcIcon(const QString& name, const QColor& color, int size, QWidget* parent) {
    auto* icon = new QLabel(parent);
    // The pixmap is drawn for the parent's pixel density, so that it stays sharp on scaled
    // displays; without a parent the ratio is 1.0. The colour is baked in, so a theme change needs
    // a new pixmap.
    icon->setPixmap(MaterialIcons::pixmap(name, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    icon->setFixedSize(size, size);
    return icon;
}

void setCalcFont(QWidget* widget, double size, int weight) {
    // Turns a size on the 14-point scale into a factor of the base font: 14 gives 1.0, 21 gives
    // 1.5 and 12.5 about 0.89.
    setRelativeFont(widget, FontStyle(size / 14.0, weight));
}

QString calcCss(const QColor& c) {
    // Alpha is written as a fraction, so an alpha of 28 out of 255 comes out as about 0.11.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel* calcLine(const QString& text, QWidget* parent, double size, int weight, const QString& key) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Text from notes, drug names or user data is shown literally; without this, QLabel would
    // guess the format and could render something like "<b>" as markup.
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    setCalcFont(label, size, weight);
    return label;
}

QLabel* calcNote(const QString& text, QWidget* parent, double size) {
    QLabel* label = calcLine(text, parent, size);
    setRole(label, "muted");
    return label;
}

QWidget* calcResultRow(const QString& label, const QString& value, QWidget* parent, const QString& key,
                       bool strong, std::optional<QColor> labelColor) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* name = calcLine(label, row, 13.5);
    const ColorScheme& s = currentTheme().scheme;
    kit::setTextColor(name, labelColor.value_or(s.onSurfaceVariant));
    auto* shown = calcLine(value, row, 14, strong ? QFont::ExtraBold : QFont::DemiBold, key);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label has all the stretch, so it takes the spare width and the value stays at the right
    // edge.
    layout->addWidget(name, 1);
    layout->addWidget(shown, 0);
    return row;
}

// --- LabUnitButton

LabUnitButton::LabUnitButton(LabAnalyte analyte, bool si, std::function<void(bool)> onChanged,
                             QWidget* parent)
    : QPushButton(parent), analyte_(analyte), si_(si) {
    setCursor(Qt::PointingHandCursor);
    // In a dialog, Enter in a text field would otherwise press an auto-default button and switch
    // the unit.
    setAutoDefault(false);
    // The button can be reached with Tab, but a mouse click does not take the keyboard focus away
    // from the number being typed.
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(36);
    // A press only reports the other unit; si_ stays as it was. The owner must answer with
    // setSi(), otherwise the button keeps showing the old unit and reports the same value at the
    // next press.
    connect(this, &QPushButton::clicked, this, [this, onChanged = std::move(onChanged)] {
        if (onChanged) onChanged(!si_);
    });
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

// Does not call onChanged, so an owner can call it from inside that callback without starting a
// loop.
void LabUnitButton::setSi(bool si) {
    si_ = si;
    restyle();
}

// The text names the current unit and the tooltip the one a press would lead to. Both depend on
// si_, and the colours on the theme, so setSi() and theme changes both come through here.
void LabUnitButton::restyle() {
    setText(labUnitLabel(analyte_, si_));
    setToolTip(QStringLiteral("Birimi değiştir: ") + labUnitLabel(analyte_, !si_));
    setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; padding: 0 8px; color: %1; "
                       "font-weight: 600; } QPushButton:hover { background: %2; border-radius: 8px; }")
            .arg(calcCss(currentTheme().scheme.primary),
                 calcCss(QColor(currentTheme().scheme.primary.red(), currentTheme().scheme.primary.green(),
                                currentTheme().scheme.primary.blue(), 28))));
}

// --- CalcNumberField

CalcNumberField::CalcNumberField(const CalcNumberFieldOptions& o, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    label_ = new QLabel(o.label, this);
    label_->setWordWrap(true);
    setCalcFont(label_, 12.5, QFont::DemiBold);
    col->addWidget(label_);
    box_ = new QFrame(this);
    // The stylesheet in restyle() selects the frame by this name, which keeps the border off other
    // frames inside the field.
    box_->setObjectName("calc-field-box");
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(4);
    input_ = new QLineEdit(box_);
    if (!o.fieldKey.isEmpty()) input_->setObjectName(o.fieldKey);
    input_->setPlaceholderText(o.hint);
    input_->setFrame(false);
    box_->setMinimumHeight(46);
    // Only a hint for on-screen keyboards; nothing typed is refused.
    input_->setInputMethodHints(o.decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    input_->setAccessibleName(o.label);
    row->addWidget(input_, 1);
    if (o.unitButton) {
        // The box becomes the button's parent and so deletes it; the caller may keep its pointer
        // only as long as the field lives.
        o.unitButton->setParent(box_);
        row->addWidget(o.unitButton);
    }
    col->addWidget(box_);
    if (!o.helper.isEmpty()) {
        helper_ = calcNote(o.helper, this, 12);
        col->addWidget(helper_);
    }
    // The callbacks are copied into the lambdas because the options are only borrowed for the
    // constructor, while the connections last as long as the field. An empty callback gets no
    // connection.
    if (o.onSubmitted) connect(input_, &QLineEdit::returnPressed, this, [f = o.onSubmitted] { f(); });
    if (o.onChanged)
        connect(input_, &QLineEdit::textChanged, this, [f = o.onChanged](const QString& t) { f(t); });
    // Focus events go to the inner line edit, not to this widget, so the field has to watch it to
    // redraw the border.
    input_->installEventFilter(this);
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

QString CalcNumberField::text() const {
    return input_->text();
}

void CalcNumberField::setHint(const QString& hint) {
    input_->setPlaceholderText(hint);
}

// The accessible name follows the visible label, so that screen readers announce the same text.
void CalcNumberField::setLabel(const QString& label) {
    label_->setText(label);
    input_->setAccessibleName(label);
}

void CalcNumberField::restyle() {
    const ColorScheme& sc = currentTheme().scheme;
    const bool focused = input_->hasFocus();
    // Outlined: the border thickens in the primary colour while the field has the focus.
    box_->setStyleSheet(QStringLiteral("QFrame#calc-field-box { border: %1px solid %2; border-radius: 8px; "
                                       "background: transparent; } QLineEdit, QLineEdit:focus { background: "
                                       "transparent; border: none; padding: 8px 2px; }")
                            .arg(focused ? 2 : 1)
                            .arg(calcCss(focused ? sc.primary : sc.outline)));
}

bool CalcNumberField::eventFilter(QObject* watched, QEvent* event) {
    // Qt has already moved the focus when either event arrives, so hasFocus() in restyle() gives
    // the new state. The event is not consumed, and the line edit still handles it.
    if (watched == input_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    return QWidget::eventFilter(watched, event);
}

// --- CalcDateLine

CalcDateLine::CalcDateLine(const QString& key, const QString& title, QWidget* parent) : QPushButton(parent) {
    setObjectName(key);
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(10);
    icon_ = calcIcon(QStringLiteral("event"), currentTheme().scheme.primary, 22, this);
    row->addWidget(icon_);
    auto* name = calcLine(title, this, 14);
    row->addWidget(name, 1);
    value_ = calcLine({}, this, 14, QFont::DemiBold, key + QStringLiteral("-value"));
    // The title wraps when space is short; the date stays on one line.
    value_->setWordWrap(false);
    row->addWidget(value_);
    // Without this the labels would lie over the button and receive the mouse themselves, so
    // presses and hover on the text would not reach it.
    for (QLabel* l : {icon_, name, value_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QPushButton computes its size hint from its own text and icon, and here both are empty
    // because the content sits in a layout. The row's height is therefore set as the minimum.
    setMinimumHeight(row->sizeHint().height());
    whenThemeChanges(this, [this] {
        icon_->setPixmap(MaterialIcons::pixmap(QStringLiteral("event"), currentTheme().scheme.primary, 22,
                                               devicePixelRatioF()));
    });
}

void CalcDateLine::setValue(const QString& text) {
    value_->setText(text);
}

QString CalcDateLine::value() const {
    return value_->text();
}

// --- CalcSubmitButton

CalcSubmitButton::CalcSubmitButton(std::function<void()> onPressed, const QString& label, QWidget* parent)
    : QPushButton(label, parent) {
    setObjectName("calc-submit");
    setRole(this, "filled");
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setIcon(MaterialIcons::icon("calculate", currentTheme().scheme.onPrimary, 18));
    // The icon's colour is fixed when it is drawn, so a change of theme needs a new icon.
    whenThemeChanges(
        this, [this] { setIcon(MaterialIcons::icon("calculate", currentTheme().scheme.onPrimary, 18)); });
    connect(this, &QPushButton::clicked, this, [f = std::move(onPressed)] {
        if (f) f();
    });
}

// --- CalcErrorBox

CalcErrorBox::CalcErrorBox(const QString& message, bool bold, QWidget* parent) : QFrame(parent) {
    setObjectName("calc-error");
    const ColorScheme& s = currentTheme().scheme;
    // Background and text fall back separately, each to the plain error pair's matching colour,
    // when the scheme has no container colours.
    const QColor back = fallback(s.errorContainer, s.error);
    const QColor fore = fallback(s.onErrorContainer, s.onError);
    setStyleSheet(
        QStringLiteral("QFrame#calc-error { background: %1; border-radius: 12px; } QLabel { color: %2; }")
            .arg(calcCss(back), calcCss(fore)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(calcIcon("error_outline", fore, 20, this), 0, Qt::AlignTop);
    text_ = new QLabel(message, this);
    text_->setObjectName("calc-error-text");
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCalcFont(text_, 14, bold ? QFont::DemiBold : QFont::Normal);
    row->addWidget(text_, 1);
}

QString CalcErrorBox::message() const {
    return text_->text();
}

// --- CalcResultCard

CalcResultCard::CalcResultCard(std::optional<QColor> borderColor, double borderWidth, int innerSpacing,
                               QWidget* parent)
    : QFrame(parent), border_(std::move(borderColor)), width_(borderWidth) {
    setObjectName("calc-result-card");
    // The stylesheet matches this property and not the object name, because screens rename their
    // cards, as DozAyariScreen::sectionCard() does. A selector on the name would lose its match
    // after such a rename.
    setProperty("calcResultCard", true);
    const ColorScheme& s = currentTheme().scheme;
    // The width is rounded and kept at 1 or more: 1.5 becomes 2, and 0 still becomes 1, so a card
    // without a visible border needs a transparent colour. The method is called through this->
    // because the constructor parameter has the same name and has already been moved from.
    setStyleSheet(QStringLiteral("QFrame[calcResultCard=\"true\"] { background: %1; border: %2px solid %3; "
                                 "border-radius: 14px; }")
                      .arg(calcCss(fallback(s.surfaceContainerLow, s.surface)))
                      .arg(qMax(1, qRound(width_)))
                      .arg(calcCss(this->borderColor())));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(innerSpacing, innerSpacing, innerSpacing, innerSpacing);
    column_->setSpacing(8);
    column_->setAlignment(Qt::AlignTop);
}

// Without a colour of its own the card answers with the primary colour of the theme at the time of
// the call.
QColor CalcResultCard::borderColor() const {
    return border_.value_or(currentTheme().scheme.primary);
}

// --- CalcWarningLine

CalcWarningLine::CalcWarningLine(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName("calc-warning");
    const QColor error = currentTheme().scheme.error;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(8);
    row->addWidget(calcIcon("warning_amber", error, 20, this), 0, Qt::AlignTop);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    kit::setTextColor(label, error);
    setCalcFont(label, 13.5);
    row->addWidget(label, 1);
}

// --- CalcSourcesCard

CalcSourcesCard::CalcSourcesCard(const QStringList& sources, QWidget* parent)
    : QFrame(parent), sources_(sources) {
    setObjectName("calc-sources");
    const ColorScheme& s = currentTheme().scheme;
    setStyleSheet(QStringLiteral("QFrame#calc-sources { background: %1; border-radius: 14px; }")
                      .arg(calcCss(fallback(s.surfaceContainerLow, s.surface))));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(calcIcon("menu_book", s.primary, 16, this));
    auto* title = new QLabel(QStringLiteral("Kaynaklar"), this);
    kit::setTextColor(title, s.primary);
    setCalcFont(title, 14, QFont::ExtraBold);
    header->addWidget(title);
    header->addStretch(1);
    col->addLayout(header);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* bullet = new QLabel(QStringLiteral("•  "), this);
        kit::setTextColor(bullet, s.outline);
        row->addWidget(bullet, 0, Qt::AlignTop);
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("calc-source-%1").arg(i));
        text->setWordWrap(true);
        // Rich text is used only to get the line height, which plain text in a QLabel cannot set.
        text->setTextFormat(Qt::RichText);
        // Escaping keeps a source's own characters from being read as markup: "a < b" goes in as
        // "a &lt; b".
        text->setText(QStringLiteral("<p style=\"line-height:135%\">%1</p>").arg(sources[i].toHtmlEscaped()));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        kit::setTextColor(text, currentTheme().mutedText);
        setCalcFont(text, 12.5);
        row->addWidget(text, 1);
        col->addLayout(row);
    }
}

// --- CalcFieldRow

CalcFieldRow::CalcFieldRow(QWidget* parent) : QWidget(parent) {
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
}

void CalcFieldRow::add(QWidget* field) {
    field->setParent(this);
    // Equal stretch shares the width evenly, and top alignment keeps the inputs level when one
    // field has a helper line and its neighbour has none.
    layout_->addWidget(field, 1, Qt::AlignTop);
}

void CalcFieldRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The row's own width decides, not the window's: at 439 the fields are stacked, at 440 they
    // stand side by side.
    const auto direction = event->size().width() < 440 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (layout_->direction() != direction) layout_->setDirection(direction);
}

// --- CalculatorPage

CalculatorPage::CalculatorPage(const QString& title, QWidget* parent) : ScreenPage(title, parent) {
    column()->setSpacing(12);
}

void CalculatorPage::addResultAreaAndFooter(const QString& explanation, const QStringList& sources) {
    // Everything below is appended to column(), so inputs added after this call would land under
    // the footer.
    resultArea_ = new QWidget(body());
    resultArea_->setObjectName("calc-result-area");
    auto* area = new QVBoxLayout(resultArea_);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(12);
    column()->addWidget(resultArea_);
    column()->addSpacing(8);
    column()->addWidget(calcNote(explanation, body()));
    // A calculator that cites nothing ends with its explanation.
    if (!sources.isEmpty()) column()->addWidget(new CalcSourcesCard(sources, body()));
    column()->addStretch(1);
    whenThemeChanges(this, [this] {
        // Colours of the fixed parts come from the stylesheet; the sources card is drawn again.
        if (auto* old = findChild<CalcSourcesCard*>("calc-sources")) {
            const QStringList list = old->sources();
            // The new card takes the old one's place, above the closing stretch. The old card is
            // only scheduled for deletion and still sits in the layout, so the index holds.
            const int at = column()->indexOf(old);
            old->deleteLater();
            column()->insertWidget(at, new CalcSourcesCard(list, body()));
        }
    });
}

QVBoxLayout* CalculatorPage::clearedResultArea() {
    // Needs addResultAreaAndFooter() to have run: until then resultArea_ is null and
    // emptiedColumn() would dereference it.
    return emptiedColumn(resultArea_);
}

QVBoxLayout* emptiedColumn(QWidget* area) {
    // The cast is unchecked, so the area must have been given a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(area->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop because the widget may be the very one whose click
            // led here, as with a drug row calling pickDrug(). Hiding it at once keeps it from
            // showing beside the new content.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so both are disposed
        // of separately. Widgets inside a nested layout are not reached; put them in a container
        // widget instead.
        delete item;
    }
    return column;
}

void styleSegmentPair(QPushButton* first, QPushButton* second) {
    // The colours are written into the stylesheet now, so the caller has to call this again when
    // the theme changes.
    const ColorScheme& s = currentTheme().scheme;
    const QString css =
        QStringLiteral(
            "QPushButton { border: 1px solid %1; background: transparent; padding: 0 12px; "
            "color: %2; } QPushButton:checked { background: %3; color: %4; font-weight: 600; }")
            .arg(calcCss(s.outline), calcCss(s.onSurface), calcCss(s.secondaryContainer),
                 calcCss(s.onSecondaryContainer));
    first->setStyleSheet(css + QStringLiteral("QPushButton { border-top-left-radius: 19px; "
                                              "border-bottom-left-radius: 19px; }"));
    // The second button has no left border; the first one's right border serves as the dividing
    // line, which would otherwise be drawn twice.
    second->setStyleSheet(css +
                          QStringLiteral("QPushButton { border-left: none; border-top-right-radius: 19px; "
                                         "border-bottom-right-radius: 19px; }"));
}

void CalculatorPage::blurFields() {
    // Focus in another window or outside this page is left alone; isAncestorOf() is also false for
    // the page itself.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

// --- related notes

QWidget* makeRelatedNotesButton(const QString& query, bool compact, QWidget* parent) {
    return new RelatedNotesButton(query, QStringLiteral("İlgili notlar"), compact, parent);
}

}  // namespace davo
