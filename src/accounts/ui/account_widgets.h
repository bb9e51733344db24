#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "ui/kit/screen_page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QAction;
class QColor;
class QWidget;

namespace davo {

// Small pieces the account and vault screens share.

// A red message line (hidden while empty) with the object name `key`.
QLabel* errorLine(QWidget* parent, const QString& key);
// Shows the text in the message line, or hides it for an empty text.
void setErrorLine(QLabel* line, const QString& text);
// A one-line input with its label as placeholder and accessible name; obscured when `hidden`.
QLineEdit* lineInput(QWidget* parent, const QString& key, const QString& label, bool hidden = false);
// The eye button at the end of a hidden input: shows or hides all the given inputs together.
// Its icon is the crossed-out eye while they are hidden.
QAction* addEyeButton(QLineEdit* input, const QList<QLineEdit*>& together, const QString& key);
// Enter in `field` presses `submit`, and Enter nowhere else does: the button stops being the
// dialog's default, which would otherwise take the same key press a second time.
void submitOnEnter(QLineEdit* field, QPushButton* submit);
// A wrapped label with its text centred.
QLabel* centredText(QWidget* parent, const QString& text);
// A filled button with its key.
QPushButton* filledButton(QWidget* parent, const QString& key, const QString& text);

// The wait while a vault key is derived: a spinner and `text` in a modal dialog that neither
// Escape, closing nor a click outside ends; only finish() does.
class BusyDialog : public QDialog {
public:
    BusyDialog(QWidget* parent, const QString& text, const QString& key);
    void reject() override {}
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool finished_ = false;
};

}  // namespace davo
