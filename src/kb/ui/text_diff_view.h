#pragma once

#include <QList>
#include <QWidget>

#include "kb/text_diff.h"

class QVBoxLayout;

namespace davo {

// The character difference between an older and a newer text: a progress ring while it is
// computed (key "diff-loading"), "Fark hesaplanamadı." when that fails ("diff-error"), otherwise
// a summary ("diff-summary"), the legend and the text with insertions on green and removals on
// red, struck through ("diff-text"). Long unchanged stretches are cut to their context.
class TextDiffView : public QWidget {
    Q_OBJECT
public:
    TextDiffView(const QString& before, const QString& after, QWidget* parent = nullptr);

    // Called when the computation ends (also used by tests to show a given result).
    void showChunks(const QList<DiffChunk>& chunks);
    void showFailure();

private:
    void clear();
    QVBoxLayout* column_;
};

}  // namespace davo
