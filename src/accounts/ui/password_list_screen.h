#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>

#include "accounts/saved_password.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace davo {

// "Şifrelerim": the saved passwords of the open vault, searchable, revealed one by one, copied,
// added, edited and deleted. Reached only through PasswordGateScreen; closing it locks the vault.
class PasswordListScreen : public QWidget {
    Q_OBJECT
public:
    explicit PasswordListScreen(QWidget* parent = nullptr);
    ~PasswordListScreen() override;

    // The mask of a value: one dot per character, at least 4 and at most 16.
    static QString maskValue(const QString& value);
    // Entries whose label or user name contains the trimmed query (general lower case).
    static QList<SavedPassword> filter(const QList<SavedPassword>& entries, const QString& query);

    // The form of a new (none) or an existing entry; stores it when saved. True when stored.
    static bool editEntry(QWidget* context, const std::optional<SavedPassword>& entry);

    const QList<SavedPassword>& entries() const { return entries_; }

public Q_SLOTS:
    void reload();

private:
    void rebuild();
    QWidget* buildCard(const SavedPassword& entry);
    void copy(const SavedPassword& entry);
    void remove(const SavedPassword& entry);
    void edit(const std::optional<SavedPassword>& entry);

    QList<SavedPassword> entries_;
    QSet<QString> revealed_;
    QLineEdit* search_;
    QLabel* empty_;
    QScrollArea* scroll_;
    QWidget* rowsHost_;
    QVBoxLayout* rows_;
    QToolButton* add_;
};

}  // namespace davo
