/*
 * Builds the labels, inputs and buttons that the lock gate and login screens place in their own
 * layouts, plus the modal wait dialog the lock gate opens around slow work. The widgets hang on
 * the parent passed in, which deletes them, so callers may keep plain pointers for as long as that
 * parent lives. An eye button ties several inputs to one shared echo mode. The wait dialog has to
 * be ended by finish(), since it turns down the other ways out.
 */
#include "accounts/ui/account_widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/progress_ring.h"

namespace davo {

QLabel* errorLine(QWidget* parent, const QString& key) {
    auto* line = new QLabel(parent);
    line->setObjectName(key);
    line->setWordWrap(true);
    setRole(line, "errorText");
    line->hide();
    return line;
}

void setErrorLine(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QLineEdit* lineInput(QWidget* parent, const QString& key, const QString& label, bool hidden) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(key);
    input->setPlaceholderText(label);
    input->setAccessibleName(label);
    if (hidden) input->setEchoMode(QLineEdit::Password);
    return input;
}

QAction* addEyeButton(QLineEdit* input, const QList<QLineEdit*>& together, const QString& key) {
    auto* eye = new QAction(input);
    eye->setObjectName(key);
    const QColor color = currentTheme().scheme.onSurfaceVariant;
    // Reads the state back from the input instead of keeping a flag, so icon and tooltip cannot
    // drift from the echo mode. It holds its values by copy because the click handler runs long
    // after this function returned.
    auto refresh = [eye, input, color] {
        const bool hidden = input->echoMode() == QLineEdit::Password;
        eye->setIcon(MaterialIcons::icon(hidden ? "visibility_off" : "visibility", color, 20));
        eye->setToolTip(hidden ? QStringLiteral("Göster") : QStringLiteral("Gizle"));
    };
    refresh();
    // Guarded pointers, as one of the inputs may be deleted before the eye is clicked; the loop
    // then skips it.
    QList<QPointer<QLineEdit>> inputs;
    for (QLineEdit* e : together) inputs << e;
    QObject::connect(eye, &QAction::triggered, input, [input, inputs, refresh] {
        // The new mode is taken from `input` alone and given to the whole list. With one field
        // hidden and the other shown, a click therefore brings both to the same state.
        const auto mode = input->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password;
        for (const auto& e : inputs)
            if (e) e->setEchoMode(mode);
        refresh();
    });
    input->addAction(eye, QLineEdit::TrailingPosition);
    return eye;
}

void submitOnEnter(QLineEdit* field, QPushButton* submit) {
    submit->setDefault(false);
    submit->setAutoDefault(false);
    QObject::connect(field, &QLineEdit::returnPressed, submit, &QPushButton::click);
}

QLabel* centredText(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* filledButton(QWidget* parent, const QString& key, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    setRole(b, "filled");
    return b;
}

BusyDialog::BusyDialog(QWidget* parent, const QString& text, const QString& key) : QDialog(parent) {
    setObjectName(key);
    setModal(true);
    // A title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    row->addWidget(new ProgressRing(this, 28, 3.0));
    row->addWidget(new QLabel(text, this));
}

void BusyDialog::finish() {
    // From here on closeEvent lets a close through. Deletion waits for the event loop, so finish()
    // may be called from code the dialog itself is still running.
    finished_ = true;
    hide();
    deleteLater();
}

void BusyDialog::closeEvent(QCloseEvent* event) {
    if (!finished_) event->ignore();
}

}  // namespace davo
