/*
 * Builds the whole window once in the constructor, from two texts it keeps and a flag it does not.
 * The flag only picks the headline and the advice; the error and the stack are laid out the same
 * way in both cases. The title sits above a scroll area that holds everything else, so it stays in
 * view while a long stack is read. After construction only two things react: the copy button,
 * which joins the kept texts, and the details button, which unfolds the stack.
 */
#include "app/ui/shell/startup_failure_app.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/kit/material_icons.h"

namespace davo {

namespace {
// Plain text keeps angle brackets in an error from being taken for markup, which a QLabel would
// otherwise try to detect. A pointSize of 0 leaves the system's fixed-width font at its own size;
// 12 sets it to 12 points.
QLabel* selectableMono(const QString& text, const char* name, QWidget* parent, int pointSize = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSize > 0) mono.setPointSize(pointSize);
    label->setFont(mono);
    return label;
}
}  // namespace

// Both texts are moved into the members, so the body has to read error_ and stack_: the parameters
// no longer hold anything to rely on.
StartupFailureApp::StartupFailureApp(QString errorText, QString stackText, bool alreadyRunning,
                                     QWidget* parent)
    : QMainWindow(parent), error_(std::move(errorText)), stack_(std::move(stackText)) {
    setObjectName("startup-failure");
    setWindowTitle("DAVO");
    resize(900, 640);

    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    auto* bar = new QLabel(QStringLiteral("DAVO açılamadı"), page);
    bar->setObjectName("startup-failure-title");
    QFont barFont = bar->font();
    barFont.setPointSize(barFont.pointSize() + 4);
    bar->setFont(barFont);
    bar->setContentsMargins(16, 14, 16, 14);
    pageLayout->addWidget(bar);

    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* headline =
        new QLabel(alreadyRunning ? QStringLiteral("DAVO bu bilgisayarda zaten açık.")
                                  : QStringLiteral("Uygulama açılırken bir hata oluştu ve başlatılamadı."),
                   body);
    headline->setObjectName("startup-failure-headline");
    QFont h = headline->font();
    h.setPointSize(18);
    h.setWeight(QFont::DemiBold);
    headline->setFont(h);
    headline->setWordWrap(true);
    column->addWidget(headline);

    // A second copy touched nothing: there is nothing to restore, only the open window to use.
    auto* advice = new QLabel(
        alreadyRunning
            ? QStringLiteral("Verileriniz güvende; bu ikinci pencere hiçbir kayda dokunmadı. Açık olan DAVO "
                             "penceresini kullanın. Onu az önce kapattıysanız birkaç saniye sonra yeniden "
                             "açın.")
            : QStringLiteral(
                  "Verileriniz silinmedi. Önce uygulamayı kapatıp yeniden açmayı deneyin. Sorun sürerse "
                  "aşağıdaki "
                  "metni kopyalayıp iletin; gerekirse Ayarlar > Yedekten geri yükleme ile son yedeğinize "
                  "dönebilirsiniz."),
        body);
    advice->setObjectName("startup-failure-advice");
    advice->setWordWrap(true);
    column->addWidget(advice);

    column->addWidget(selectableMono(error_, "startup-failure-error", body));

    auto* copy =
        new QPushButton(MaterialIcons::icon("content_copy", palette().color(QPalette::ButtonText), 18),
                        QStringLiteral("Hata metnini kopyala"), body);
    copy->setObjectName("startup-failure-copy");
    // The text is put together at the click and includes the stack even while the details are
    // folded.
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(clipboardText()); });
    column->addWidget(copy, 0, Qt::AlignLeft);

    auto* details = new QToolButton(body);
    details->setObjectName("startup-failure-details");
    details->setText(QStringLiteral("Teknik ayrıntı"));
    details->setCheckable(true);
    details->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    details->setArrowType(Qt::RightArrow);
    details->setAutoRaise(true);
    column->addWidget(details, 0, Qt::AlignLeft);
    auto* stack = selectableMono(stack_, "startup-failure-stack", body, 12);
    // A hidden widget takes no room in the layout, so the folded stack leaves no gap.
    stack->setVisible(false);
    column->addWidget(stack);
    connect(details, &QToolButton::toggled, this, [details, stack](bool open) {
        details->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        stack->setVisible(open);
    });
    // The stretch takes the spare height and keeps the rows together at the top of a tall window.
    column->addStretch(1);

    scroll->setWidget(body);
    pageLayout->addWidget(scroll, 1);
    setCentralWidget(page);
}

// A blank line parts the two texts: "E" and "S" give E, an empty line, then S. With an empty stack
// the two line breaks still end the text.
QString StartupFailureApp::clipboardText() const {
    return error_ + QStringLiteral("\n\n") + stack_;
}

}  // namespace davo
