#pragma once

#include <QDate>
#include <QHash>
#include <QWidget>
#include <optional>

#include "accounts/member_registration.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace davo {

class TrGeo;

// "Üye Ol": the member registration form. Pushed as a page; pops with true once the member is
// registered and logged in, with nothing when left. Every input carries "f-" and its field key,
// every message line "f-", the key and "-hata".
class RegisterScreen : public QWidget {
    Q_OBJECT
public:
    explicit RegisterScreen(QWidget* parent = nullptr);

    // The reminder questions offered, then the entry for one's own question.
    static const QStringList& reminderQuestions();
    static const QString kOwnQuestion;

    // The faculty dialog: the chosen name, none when cancelled.
    static std::optional<QString> pickFaculty(QWidget* context, const std::optional<QString>& current);

    // The form as it stands.
    MemberRegistration registration() const;
    // The message shown under a field ("" for none).
    QString errorOf(const QString& key) const;

public Q_SLOTS:
    void submit();

private:
    QLineEdit* addText(QVBoxLayout* col, const QString& key, const QString& label, bool hidden = false);
    QLabel* addError(QVBoxLayout* col, const QString& key);
    QPushButton* addPickerButton(QVBoxLayout* col, const QString& key, const QString& label);
    void addSection(QVBoxLayout* col, const QString& title);
    void pickDateFor(const QString& key);
    void refreshPickers();
    void fillDistricts();
    void showErrors(const FieldErrors& errors);
    bool ownQuestionChosen() const;

    const TrGeo* geo_ = nullptr;
    QHash<QString, QLineEdit*> inputs_;
    QHash<QString, QLabel*> errors_;
    QPushButton* birthDate_;
    QPushButton* graduationDate_;
    QPushButton* faculty_;
    QComboBox* province_;
    QComboBox* district_;
    QComboBox* question_;
    QWidget* ownQuestion_;
    QCheckBox* consent_;
    QPushButton* submit_;
    std::optional<QDate> birth_;
    std::optional<QDate> graduation_;
    std::optional<QString> facultyChoice_;
    // The messages of the last submission, kept until the next one.
    FieldErrors shown_;
    bool busy_ = false;
};

}  // namespace davo
