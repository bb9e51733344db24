/*
 * Lays out a small window with a title, a text, a bar and a note, which the repair then drives
 * through showProgress. The first call makes the window visible; later ones change the text and
 * the bar and let them paint.
 */
#include "app/ui/shell/startup_repair_screen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace davo {

StartupRepairScreen::StartupRepairScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("startup-repair");
    setWindowTitle("DAVO");
    // Appearing must not take the keyboard from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("DAVO açılıyor"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 3);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    text_ = new QLabel(this);
    text_->setObjectName("startup-repair-text");
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    column->addWidget(text_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("startup-repair-progress");
    // Values are whole percents; QProgressBar ignores one outside 0 to 100.
    bar_->setRange(0, 100);
    column->addWidget(bar_);
    auto* note = new QLabel(QStringLiteral("Onarım bitince DAVO açılacak."), this);
    note->setWordWrap(true);
    column->addWidget(note);
    resize(520, sizeHint().height());
}

// Text and value are set before show(), so the first paint already carries them.
void StartupRepairScreen::showProgress(const QString& text, int percent) {
    text_->setText(text);
    bar_->setValue(percent);
    if (!isVisible()) show();
    // Only painting and the window system's own events: a click now would reach a program that
    // is not started yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace davo
