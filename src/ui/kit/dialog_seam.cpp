#include "ui/kit/dialog_seam.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"

namespace davo {

namespace {

// Room the window manager's title bar takes beside the title: the icon, the close button and the
// gaps around them.
constexpr int kTitleBarRoom = 110;

DialogSeam::Answerer& answerer() {
    static DialogSeam::Answerer a;
    return a;
}

}  // namespace

void DialogSeam::closeButtonOnly(QDialog& dialog) {
    if (dialog.isVisible()) return;  // the title bar is settled once it shows
    Qt::WindowFlags flags = dialog.windowFlags();
    // A dialog without a title bar, or one that offers no way out of it (a wait), keeps it so.
    if (flags.testFlag(Qt::FramelessWindowHint)) return;
    if (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowCloseButtonHint)) return;
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    dialog.setWindowFlags(flags);
}

void DialogSeam::fitToTitle(QDialog& dialog) {
    closeButtonOnly(dialog);
    const QString title = dialog.windowTitle();
    if (title.isEmpty() || dialog.windowFlags().testFlag(Qt::FramelessWindowHint)) return;
    // The title bar's font is the desktop's; the program's, in bold, is at least as wide at any text
    // size, so the bar never cuts the title.
    QFont bar = QApplication::font();
    bar.setBold(true);
    int needed = QFontMetrics(bar).horizontalAdvance(title) + kTitleBarRoom;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("dialog-title"), Qt::FindDirectChildrenOnly);
    const QMargins m = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    if (label && !label->isVisibleTo(&dialog)) label = nullptr;
    if (label)
        needed =
            qMax(needed, label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right() + 2);
    if (const QScreen* screen = dialog.screen())
        needed = qMin(needed, screen->availableGeometry().width() * 9 / 10);
    // A dialog whose layout sets its minimum size takes the width through the title it holds.
    if (label)
        label->setMinimumWidth(qMax(label->minimumWidth(), needed - m.left() - m.right()));
    else if (needed > dialog.minimumWidth())
        dialog.setMinimumWidth(needed);
}

int DialogSeam::exec(QDialog& dialog) {
    fitToTitle(dialog);
    if (!answerer()) return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    answerer()(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

void DialogSeam::setAnswerer(Answerer a) {
    answerer() = std::move(a);
}

bool DialogSeam::hasAnswerer() {
    return bool(answerer());
}

DialogFrame::DialogFrame(QWidget* parent, const QString& title) : QDialog(parent) {
    setWindowTitle(title);
    DialogSeam::closeButtonOnly(*this);
    setModal(true);
    setMinimumWidth(360);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);
    // A line that appears later (an error under a field) makes the dialog taller, never clipped.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    title_ = new QLabel(title, this);
    title_->setObjectName("dialog-title");
    title_->setWordWrap(true);
    QFont f = title_->font();
    f.setPointSizeF(f.pointSizeF() * 1.35);
    title_->setFont(f);
    title_->setVisible(!title.isEmpty());
    outer->addWidget(title_);
    content_ = new QVBoxLayout();
    content_->setSpacing(8);
    outer->addLayout(content_);
    buttons_ = new QHBoxLayout();
    buttons_->addStretch(1);
    outer->addLayout(buttons_);
}

void DialogFrame::setVisible(bool visible) {
    // Qt sizes a new window for the width its content asks for and then narrows it to two thirds
    // of the screen, keeping the height worked out for the wider width: a wrapped message loses
    // lines. The height here is worked out for the width the dialog really opens with.
    QLayout* l = layout();
    if (visible && !isVisible() && !testAttribute(Qt::WA_Resized) && l) {
        ensurePolished();
        l->activate();
        int w = sizeHint().width();
        if (const QScreen* s = screen()) w = qMin(w, s->availableGeometry().width() * 2 / 3);
        w = qMax(w, minimumWidth());
        const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : sizeHint().height();
        resize(w, qMax(h, minimumHeight()));
    }
    QDialog::setVisible(visible);
}

void DialogFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    growToContent();
}

void DialogFrame::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    growToContent();
}

void DialogFrame::growToContent() {
    QLayout* l = layout();
    if (!l || !l->hasHeightForWidth()) return;
    const int needed = l->totalHeightForWidth(width());
    if (height() >= needed) return;
    resize(width(), needed);
    // The children are laid out again at once, not when the window system confirms the size.
    l->invalidate();
}

QPushButton* DialogFrame::addCancelButton(const QString& text) {
    return addTextButton(text, QStringLiteral("dialog-cancel"), false);
}

QPushButton* DialogFrame::addTextButton(const QString& text, const QString& key, bool accepts) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(key);
    b->setAutoDefault(false);
    setRole(b, "textButton");
    connect(b, &QPushButton::clicked, this, accepts ? &QDialog::accept : &QDialog::reject);
    buttons_->addWidget(b);
    return b;
}

QPushButton* DialogFrame::addFilledButton(const QString& text, bool accepts) {
    auto* b = new QPushButton(text, this);
    b->setObjectName("dialog-confirm");
    b->setDefault(true);
    setRole(b, "filled");
    if (accepts) connect(b, &QPushButton::clicked, this, &QDialog::accept);
    buttons_->addWidget(b);
    return b;
}

}  // namespace davo
