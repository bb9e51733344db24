#pragma once

#include <QByteArray>
#include <QHash>
#include <QWidget>
#include <optional>

#include "agenda/legal_case.h"
#include "kb/content_item.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace davo {

class DateField;
class FormSaver;

// Creates or edits one court case and its decision document. Saving files the case through
// LegalCaseService and closes the screen with the stored item (as its map); leaving otherwise
// writes nothing. Element keys: "lc-" and the form key for the text fields, "lc-type",
// "lc-result", "lc-doc", "lc-pick", "lc-save".
class LegalCaseFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit LegalCaseFormScreen(std::optional<ContentItem> item = std::nullopt,
                                 std::optional<LegalCase> initial = std::nullopt, QWidget* parent = nullptr);

    // The eleven outcomes the "Sonuç" list offers, in order.
    static const QStringList& resultValues();

    // Takes a chosen file as picking does: more than 25 MiB is refused with a snack bar.
    void takeDocument(const QByteArray& bytes, const QString& name);
    const LegalCase& workingCase() const { return case_; }

Q_SIGNALS:
    void saved(const davo::ContentItem& item);

private:
    void pick();
    void save();
    void refreshDocument();
    bool hasDocument() const;
    QWidget* textField(const QString& key, const QString& label, int lines);

    std::optional<ContentItem> item_;
    LegalCase case_;
    QHash<QString, QWidget*> inputs_;  // form key → QLineEdit or QPlainTextEdit
    QLabel* courtError_ = nullptr;
    std::optional<QByteArray> pickedBytes_;
    std::optional<QString> pickedName_;
    bool removed_ = false;
    QVBoxLayout* docBox_ = nullptr;
    QPushButton* pick_ = nullptr;
    FormSaver* saver_ = nullptr;
};

}  // namespace davo
