#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

#include "utils/text_span.h"

namespace davo {

// Styled runs as HTML for Qt's rich text: weight, colours and underline of each run's format
// become inline styles, white space is kept, and a run with a tap recogniser becomes an anchor
// "tap:<n>" where n is its place in `taps`.
QString spansToHtml(const QList<TextSpan>& spans, QList<std::shared_ptr<TapRecognizer>>& taps);

// Runs the recogniser an anchor made by spansToHtml names; false for any other link.
bool tapAnchor(const QUrl& url, const QList<std::shared_ptr<TapRecognizer>>& taps);

}  // namespace davo
