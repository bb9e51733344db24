#pragma once

#include <QLabel>

namespace davo {

// A one-line label that, when it is narrower than its text, shows the text cut with "…" at the
// end. text() stays the whole text; the colour and font come from the label as usual.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text as it is painted at the label's present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace davo
