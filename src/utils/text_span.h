#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <functional>
#include <memory>
#include <optional>

namespace davo {

// What a tap on a stretch of text does. Screens keep these per link place and reuse them across
// rebuilds; a disposed recogniser does nothing, so a stale span can never open a target.
class TapRecognizer {
public:
    explicit TapRecognizer(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
    void tap() const {
        if (onTap_) onTap_();
    }
    void dispose() { onTap_ = nullptr; }
    bool isDisposed() const { return !onTap_; }

private:
    std::function<void()> onTap_;
};

// One run of styled text. A format with no properties set inherits its surroundings.
struct TextSpan {
    QString text;
    QTextCharFormat format;
    std::shared_ptr<TapRecognizer> recognizer;
    // None defers to the surroundings; set to the pointing hand for tappable runs.
    std::optional<Qt::CursorShape> mouseCursor;
    // Read out by assistive technology in place of the text, when not empty.
    QString semanticsLabel;

    bool operator==(const TextSpan& o) const {
        return text == o.text && format == o.format && recognizer == o.recognizer &&
               mouseCursor == o.mouseCursor && semanticsLabel == o.semanticsLabel;
    }
};

}  // namespace davo
