#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace davo {

// Every dialog of the program is shown through here, so a test can answer it without a real
// modal loop: with an answerer set, the dialog is shown, handed to the answerer (which types,
// clicks or closes it) and, if still open afterwards, rejected as if the user had closed it.
class DialogSeam {
public:
    using Answerer = std::function<void(QDialog& dialog)>;

    // Shows the dialog modally and gives its result code (QDialog::Accepted or Rejected).
    static int exec(QDialog& dialog);
    // Tests: nullptr (an empty function) returns to real modal dialogs.
    static void setAnswerer(Answerer answerer);
    static bool hasAnswerer();

    // Every dialog shows only a close button in its title bar (no minimise or maximise) and is at
    // least as wide as its title, in the title bar and in the dialog itself. exec does both.
    static void fitToTitle(QDialog& dialog);
    // The title bar's buttons alone; before the dialog shows.
    static void closeButtonOnly(QDialog& dialog);
};

// The common frame of the program's dialogs: a title, a content column and a row of buttons at
// the end. Buttons carry object names so tests can press them.
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    DialogFrame(QWidget* parent, const QString& title);

    QVBoxLayout* content() const { return content_; }
    // A text button ("Vazgeç") that rejects.
    QPushButton* addCancelButton(const QString& text = QStringLiteral("Vazgeç"));
    // A text button named `key` that accepts or rejects.
    QPushButton* addTextButton(const QString& text, const QString& key, bool accepts);
    // A filled button; by default it accepts, a caller may reconnect it instead.
    QPushButton* addFilledButton(const QString& text, bool accepts = true);
    QLabel* titleLabel() const { return title_; }

    // Shown the first time, it takes the size its content needs at the width it opens with.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A wrapped message is as tall as the width it is shown at needs: the size a dialog first
    // takes is worked out for a width its title or minimum may widen afterwards.
    void growToContent();

    QLabel* title_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
};

}  // namespace davo
