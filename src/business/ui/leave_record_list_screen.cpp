#include "business/ui/leave_record_list_screen.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/ui/leave_record_form_screen.h"
#include "business/ui/register_card.h"
#include "business/ui/staff_list_screen.h"
#include "core/user_text.h"
#include "kb/tool_keys.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {
QCoro::Task<void> done() {
    co_return;
}
}  // namespace

LeaveRecordListScreen::LeaveRecordListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("leave-record-list-screen");
    EntityListConfig<LeaveListRow> c;
    c.title = QString(tool_keys::kStaffLeave);
    c.rowBuilder = [this](QWidget* parent, const LeaveListRow& row, EntityRowActions* actions) {
        return buildRow(parent, row, actions);
    };
    c.searchTextOf = [](const LeaveListRow& row) { return row.searchText(); };
    c.itemLabel = [](const LeaveListRow& row) { return row.label(); };
    // The list reloads itself once a form closes with a save.
    c.onAdd = [self = QPointer<LeaveRecordListScreen>(this)]() -> QCoro::Task<void> {
        if (self) self->openForm(std::nullopt);
        return done();
    };
    c.onEdit = [self = QPointer<LeaveRecordListScreen>(this)](LeaveListRow row) -> QCoro::Task<void> {
        if (self) self->openForm(row.record);
        return done();
    };
    c.onDelete = [repository = repository_](LeaveListRow row) -> QCoro::Task<void> {
        repository.remove(row.record.id);
        return done();
    };
    c.emptyText = QStringLiteral("Henüz izin kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni İzin Kaydı");
    c.searchHint = QStringLiteral("Personele, izin türüne veya nota göre ara");
    list_ = new EntityListScaffold<LeaveListRow>(std::move(c), this);
    QToolButton* staffButton = list_->appBar()->addIconButton(
        QStringLiteral("badge"), QStringLiteral("Personel Listesi"), QStringLiteral("izin-personel-listesi"));
    connect(staffButton, &QToolButton::clicked, this, [this] { openStaffList(); });
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    reload();
}

void LeaveRecordListScreen::reload() {
    try {
        const StaffRepository staff = staff_;
        list_->setItems(
            buildLeaveListRows(repository_.all(), [&staff](const QString& id) { return staff.byId(id); }));
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
}

void LeaveRecordListScreen::openForm(const std::optional<LeaveRecord>& record) {
    pushForm(this, new LeaveRecordFormScreen(record), [this] { reload(); });
}

void LeaveRecordListScreen::openStaffList() {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new StaffListScreen(false)), this, [this] { reload(); });
}

QWidget* LeaveRecordListScreen::buildRow(QWidget* parent, const LeaveListRow& row,
                                         EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("izin-") + row.record.id, [this, record = row.record] { openForm(record); }, parent);
    card->setAvatar(QStringLiteral("event_busy"));
    card->setTitle(row.heading);
    card->addLine(row.subtitle(), QStringLiteral("izin-alt"));
    card->addTrailing(actions);
    return card;
}

}  // namespace davo
