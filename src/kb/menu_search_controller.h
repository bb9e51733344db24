#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace davo {

// The text of the global search and its query. A change of the text is taken as the query 250 ms
// after the last keystroke. The knowledge search brings the results; until it lands a query finds
// nothing.
class MenuSearchController : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 250;

    explicit MenuSearchController(QObject* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // The text as of the last run.
    QString query() const { return query_; }
    // The trimmed query has at least two characters.
    bool active() const;

Q_SIGNALS:
    void textChanged(const QString& text);
    // A run finished (the query or its results changed).
    void changed();

private:
    void run();
    QString text_;
    QString query_;
    QTimer* timer_;
};

}  // namespace davo
