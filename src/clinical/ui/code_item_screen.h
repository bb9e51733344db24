#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "clinical/code_node_info.h"
#include "kb/content_item.h"

class QVBoxLayout;

namespace davo {

// The screen of one code-list entry: a progress ring while the information is gathered, then
// the entry's code card, or its title alone when nothing can be said about it.
class CodeItemScreen : public QWidget {
    Q_OBJECT
public:
    explicit CodeItemScreen(ContentItem item, QWidget* parent = nullptr);

    bool isReady() const { return ready_; }
    const std::optional<CodeNodeInfo>& info() const { return info_; }

private:
    QCoro::Task<void> prepare();
    void showResult();

    ContentItem item_;
    bool ready_ = false;
    std::optional<CodeNodeInfo> info_;
    QVBoxLayout* body_;
};

}  // namespace davo
