#pragma once

#include <QLabel>

namespace davo {

// A full-width rounded box of small text that tells the user something about the figures around
// it: a warning in the error-container colours and semi-bold, a plain notice in the muted surface
// colours. It follows the theme.
class NoticeBox : public QLabel {
    Q_OBJECT
public:
    NoticeBox(const QString& key, const QString& text, bool warning, QWidget* parent = nullptr);
    bool isWarning() const { return warning_; }

private:
    void paintColours();
    bool warning_;
};

}  // namespace davo
