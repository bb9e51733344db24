#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

namespace davo {

// The filled-in member registration form.
struct MemberRegistration {
    QString firstName;
    QString lastName;
    std::optional<QDate> birthDate;
    QString birthPlace;
    QString email;
    std::optional<QDate> graduationDate;
    QString faculty;  // "" when none was chosen
    QString pharmacyName;
    QString gln;
    QString province;  // "" when none was chosen
    QString district;  // "" when none was chosen
    QString password;
    QString hintQuestion;
    QString hintAnswer;
    QString hint;
    bool consent = false;
};

// One message per form field, in the order the fields were checked.
class FieldErrors {
public:
    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    bool contains(const QString& field) const;
    // "" when the field has no message.
    QString value(const QString& field) const;
    QStringList keys() const;
    QStringList messages() const;
    // A field that has a message keeps its place and gets the new one.
    void insert(const QString& field, const QString& message);

private:
    QList<std::pair<QString, QString>> entries_;
};

// Registration refused: the field messages; what() is the messages one per line.
class MemberRegistrationException : public std::runtime_error {
public:
    explicit MemberRegistrationException(FieldErrors errors);
    const FieldErrors& errors() const { return errors_; }
    QString text() const;

private:
    FieldErrors errors_;
};

}  // namespace davo
