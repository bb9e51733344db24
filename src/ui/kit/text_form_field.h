#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace davo {

// A field of a form that checks itself when the form is saved and shows its own message.
class ValidatedField {
public:
    virtual ~ValidatedField() = default;
    // Shows the field's message (or clears it) and answers whether the value is acceptable.
    virtual bool validate() = 0;
};

// Validates every field given (each shows its own message beside it) and, when one fails,
// scrolls the first failing one into view and puts the keyboard focus in it, so a message never
// appears out of sight. Answers whether every field passed.
bool validateFields(const QList<ValidatedField*>& fields);
// Scrolls `field` into view in the scroll area around it and focuses its first input.
void revealField(QWidget* field);

// "Zorunlu alan" for none or a blank text, else none: the validator of mandatory text fields.
std::optional<QString> requiredField(const std::optional<QString>& value);

using TextValidator = std::function<std::optional<QString>(const QString& value)>;

// A labelled one-line text input with its error line. The input carries the key "f-" and the
// field key, the message line "f-", the key and "-hata".
class TextFormField : public QWidget, public ValidatedField {
    Q_OBJECT
public:
    TextFormField(const QString& key, const QString& label, const QString& initial = QString(),
                  TextValidator validator = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* input() const { return input_; }
    QString error() const;
    bool validate() override;

private:
    QLineEdit* input_;
    QLabel* error_;
    TextValidator validator_;
};

}  // namespace davo
