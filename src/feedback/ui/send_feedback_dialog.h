#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "feedback/feedback_item.h"

class QWidget;

namespace davo {

// The dialog that sends a message through the process-wide feedback channel. It completes when
// the dialog closed and, after "Gönder", when the channel has stored (and tried to deliver) the
// message; then a snack bar on `context` says what happened, while `context` is still shown. A
// failure of the record store is thrown to the caller.
QCoro::Task<void> showSendFeedbackDialog(QWidget* context, QString contextLabel,
                                         FeedbackCategory category = FeedbackCategory::content,
                                         QString dialogTitle = QStringLiteral("Geri Bildirim Gönder"));

// What the snack bar says after sending: a message kept on this device, one the central service
// took, or one that waits for the next start.
QString feedbackSentText(bool localChannel, const FeedbackItem& stored);

}  // namespace davo
