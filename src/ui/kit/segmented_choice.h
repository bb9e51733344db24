#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;

namespace davo {

// A row of joined buttons of which exactly one is chosen. The row takes `key` as its object
// name and each button `key` + "-" + its index; `compact` makes them small, for beside a field.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    SegmentedChoice(const QString& key, const QStringList& labels, int current, bool compact = false,
                    QWidget* parent = nullptr);

    int current() const { return current_; }
    // Chooses without reporting.
    void setCurrent(int index);
    // Called with the index the user chose.
    void onChosen(std::function<void(int)> handler) { onChosen_ = std::move(handler); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void fitWidths();

    QList<QPushButton*> buttons_;
    int current_;
    bool compact_;
    std::function<void(int)> onChosen_;
};

}  // namespace davo
