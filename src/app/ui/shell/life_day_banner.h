#pragma once

#include <QDate>
#include <QFrame>
#include <optional>

class QVBoxLayout;

namespace davo {

// Which day of their life and of their working life today is, for a registered member, with a
// congratulation on the birthday and the graduation anniversary. Takes no space without a span.
class LifeDayBanner : public QFrame {
    Q_OBJECT
public:
    LifeDayBanner(std::optional<QDate> birthDate, std::optional<QDate> graduationDate, QDate today,
                  QWidget* parent = nullptr);
    bool isEmpty() const { return empty_; }

private:
    bool empty_ = true;
};

// The banner of the logged-in member, shown while the appearance switch is on; follows the
// switch and logins.
class HomeLifeDayBanner : public QWidget {
    Q_OBJECT
public:
    explicit HomeLifeDayBanner(QWidget* parent = nullptr);
    // The banner shown now, or nullptr.
    LifeDayBanner* banner() const { return banner_; }

    // A profile date ("yyyy-MM-dd", tolerant ISO 8601); none for an empty or unreadable text.
    static std::optional<QDate> readDate(const QString& text);

private:
    void rebuild();
    QVBoxLayout* layout_;
    LifeDayBanner* banner_ = nullptr;
};

}  // namespace davo
