/*
 * Shows the first-time installation of the bundled data and runs it. The first show event starts
 * run, which launches a coroutine; progress arrives through report and an error through fail.
 * These methods only change label_, progress_ and error_ and then call render, which derives the
 * visible state from them. The done callback is called after a successful install or when the user
 * chooses to continue without data, and the main window merely hosts the screen.
 */
#include "datapacks/ui/data_pack_install_app.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/user_text.h"
#include "datapacks/data_pack_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"

namespace davo {

namespace {

QLabel* centred(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Scales the label's current font, so a 10 point text becomes 8.5 points.
void smaller(QLabel* label) {
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    label->setFont(f);
}

}  // namespace

DataPackInstallScreen::DataPackInstallScreen(std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), onDone_(std::move(onDone)) {
    setObjectName("data-pack-install");
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* column = new QVBoxLayout();
    column->setSpacing(12);
    outer->addLayout(column);
    outer->addStretch(1);
    auto* holder = new QHBoxLayout();
    column->addLayout(holder);

    auto* inner = new QWidget(this);
    inner->setMaximumWidth(420);
    holder->addStretch(1);
    // The stretches 1, 4 and 1 give the content about two thirds of a narrow window. In a wide one
    // the maximum width holds it at 420 pixels.
    holder->addWidget(inner, 4);
    holder->addStretch(1);
    auto* col = new QVBoxLayout(inner);
    col->setSpacing(12);
    col->addWidget(kit::iconLabel(inner, QStringLiteral("medication"), Ink::Primary, 56), 0,
                   Qt::AlignHCenter);
    auto* title = centred(QStringLiteral("DAVO"), inner, "data-pack-install-title");
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 2.0);
    tf.setWeight(QFont::ExtraBold);
    title->setFont(tf);
    col->addWidget(title);

    // This panel and failed_ sit in the same column, and render shows one of them at a time.
    installing_ = new QWidget(inner);
    auto* ic = new QVBoxLayout(installing_);
    ic->setContentsMargins(0, 8, 0, 0);
    step_ = centred(label_, installing_, "data-pack-install-step");
    ic->addWidget(step_);
    bar_ = new QProgressBar(installing_);
    bar_->setObjectName("data-pack-install-bar");
    bar_->setTextVisible(false);
    bar_->setRange(0, 1000);
    ic->addWidget(bar_);
    percent_ = centred(QString(), installing_, "data-pack-install-percent");
    setRole(percent_, "muted");
    ic->addWidget(percent_);
    auto* hint =
        centred(QStringLiteral("İlk kurulumda menüler, içerikler ve ilaç veritabanı cihaza yüklenir. Bu "
                               "işlem birkaç dakika sürebilir."),
                installing_, "data-pack-install-hint");
    setRole(hint, "muted");
    smaller(hint);
    ic->addWidget(hint);
    col->addWidget(installing_);

    failed_ = new QWidget(inner);
    auto* fc = new QVBoxLayout(failed_);
    fc->setContentsMargins(0, 8, 0, 0);
    fc->addWidget(kit::iconLabel(failed_, QStringLiteral("error_outline"), Ink::Error, 56), 0,
                  Qt::AlignHCenter);
    auto* headline =
        centred(QStringLiteral("Veri kurulumu tamamlanamadı."), failed_, "data-pack-install-failed");
    QFont hf = headline->font();
    hf.setBold(true);
    headline->setFont(hf);
    setRole(headline, "errorText");
    fc->addWidget(headline);
    errorText_ = centred(QString(), failed_, "data-pack-install-error");
    // Error text can contain characters such as '<'. Plain format shows them as they are instead
    // of reading them as markup.
    errorText_->setTextFormat(Qt::PlainText);
    smaller(errorText_);
    fc->addWidget(errorText_);
    auto* retry = new QPushButton(QStringLiteral("Yeniden dene"), failed_);
    retry->setObjectName("data-pack-install-retry");
    setRole(retry, "filled");
    fc->addWidget(retry, 0, Qt::AlignCenter);
    auto* skip = new QPushButton(QStringLiteral("Boş devam et"), failed_);
    skip->setObjectName("data-pack-install-skip");
    setRole(skip, "textButton");
    fc->addWidget(skip, 0, Qt::AlignCenter);
    col->addWidget(failed_);

    // Retry goes straight to run, which clears the old error first, so the progress panel returns.
    connect(retry, &QPushButton::clicked, this, &DataPackInstallScreen::run);
    connect(skip, &QPushButton::clicked, this, [this] {
        if (onDone_) onDone_();
    });
    // Settles which panel is visible before the first show, when no install has begun yet.
    render();
}

void DataPackInstallScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the widget is hidden and shown, and without the flag each of
    // them would start another install.
    if (started_) return;
    started_ = true;
    run();
}

void DataPackInstallScreen::render() {
    // error_ alone decides between the two panels, so whoever sets or clears it must call render
    // afterwards.
    installing_->setVisible(!error_);
    failed_->setVisible(error_.has_value());
    step_->setText(label_);
    if (progress_) {
        // Restores the normal range, which the other branch may have set to 0..0. A fraction of
        // 0.4567 puts the bar at 457 of 1000 and the text at %46.
        bar_->setRange(0, 1000);
        bar_->setValue(int(std::lround(std::clamp(*progress_, 0.0, 1.0) * 1000)));
        percent_->setText(QStringLiteral("%") + QString::number(std::lround(*progress_ * 100)));
        percent_->show();
    } else {
        bar_->setRange(0, 0);  // indeterminate
        percent_->hide();
    }
    errorText_->setText(error_.value_or(QString()));
}

// Replaces both values, so a step reported without a fraction turns the bar back to indeterminate.
void DataPackInstallScreen::report(const QString& label, std::optional<double> fraction) {
    label_ = label;
    progress_ = fraction;
    render();
}

void DataPackInstallScreen::fail(const QString& error) {
    error_ = error;
    render();
}

void DataPackInstallScreen::run() {
    // Set here as well, so that a run begun before the first show is not started a second time by
    // showEvent.
    started_ = true;
    error_.reset();
    progress_.reset();
    render();
    // The coroutine can outlive the screen. It therefore holds a QPointer instead of this, and
    // tests it before each use; the install itself goes on if the screen is deleted.
    [](QPointer<DataPackInstallScreen> self) -> QCoro::Task<void> {
        try {
            const DataPackProgressCallback report = [self](const QString& label,
                                                           std::optional<double> fraction) {
                if (self) self->report(label, fraction);
            };
            QCoro::Task<DataPackInstallSummary> install = DataPackService::instance().installBundled(report);
            co_await std::move(install);
        } catch (...) {
            // After a failure the coroutine ends without calling onDone_, and the screen waits for
            // one of the two buttons.
            if (self) self->fail(userText(std::current_exception()));
            co_return;
        }
        // The last step on purpose of order: nothing touches the screen after the callback, which
        // may lead to its removal.
        if (self && self->onDone_) self->onDone_();
    }(QPointer<DataPackInstallScreen>(this));
}

DataPackInstallApp::DataPackInstallApp(std::function<void()> onDone, QWidget* parent) : QMainWindow(parent) {
    setObjectName("data-pack-install-app");
    setWindowTitle(QStringLiteral("DAVO"));
    resize(900, 640);
    // The window is the parent and owns the screen, while the callback is passed on to it.
    screen_ = new DataPackInstallScreen(std::move(onDone), this);
    setCentralWidget(screen_);
}

}  // namespace davo
