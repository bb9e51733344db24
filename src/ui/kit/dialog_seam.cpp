#include "ui/kit/dialog_seam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"

namespace davo {

namespace {
DialogSeam::Answerer& answerer() {
    static DialogSeam::Answerer a;
    return a;
}
}  // namespace

int DialogSeam::exec(QDialog& dialog) {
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
