#include "app/ui/shell/updates_panel.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "app/ui/shell/life_day_banner.h"
#include "core/app_version.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/release_notes.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/home_notices.h"
#include "datapacks/remote_notice_service.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/quick_entries.h"
#include "reminders/reminder_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

using namespace home_card;

namespace {

// The long text of every note. Laying it out for a width costs milliseconds, and a scroll area
// asks for the heights at two widths (with and without its bar) whenever anything on the home
// screen moves: the heights are kept for the last few widths until the font changes.
class NotesText : public QLabel {
public:
    NotesText(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
    }

    int heightForWidth(int width) const override {
        for (const auto& [w, h] : heights_)
            if (w == width) return h;
        const int h = QLabel::heightForWidth(width);
        if (heights_.size() >= 4) heights_.removeFirst();
        heights_.append({width, h});
        return h;
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) heights_.clear();
        QLabel::changeEvent(event);
    }

private:
    mutable QList<std::pair<int, int>> heights_;
};

}  // namespace

UpdatesPanel::UpdatesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("updates-panel");
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, "card");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    auto* title = boldText(this, QStringLiteral("Son Güncellemeler"));
    col->addWidget(title);
    // One label for all notes keeps the home screen light.
    QStringList rows;
    for (const QString& note : surumNotlari()) rows << QStringLiteral("•  ") + note;
    auto* list = new NotesText(rows.join(QLatin1Char('\n')), this);
    list->setObjectName("updates-panel-notes");
    col->addWidget(list);
}

}  // namespace davo
