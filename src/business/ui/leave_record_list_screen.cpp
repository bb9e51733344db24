/*
 * Lists the leave records of the staff, each row joining a record with what is known of its
 * member. The rows are not stored anywhere: reload builds them from the leave and staff
 * repositories, so it has to run after a change to either. For that reason both the form and the
 * staff screen are opened with reload as their follow-up.
 */
#include "business/ui/leave_record_list_screen.h"

#include <QToolButton>

#include "business/tool_titles.h"
#include "business/ui/leave_record_form_screen.h"
#include "business/ui/staff_list_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {}  // namespace

LeaveRecordListScreen::LeaveRecordListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("leave-record-list-screen");
    EntityListConfig<LeaveListRow> c;
    c.title = QString(tool_titles::kStaffLeave);
    c.rowBuilder = [this](QWidget* parent, const LeaveListRow& row, EntityRowActions* actions) {
        return buildRow(parent, row, actions);
    };
    c.searchTextOf = [](const LeaveListRow& row) { return row.searchText(); };
    c.itemLabel = [](const LeaveListRow& row) { return row.label(); };
    // The list reloads itself once a form closes with a save.
    setFormOperations<LeaveListRow>(
        c, this,
        [this](const std::optional<LeaveListRow>& r) {
            // The list deals in rows but the form takes a record, so the record is unwrapped here.
            // An empty row stays empty and opens the form for a new record.
            openForm(r ? std::optional(r->record) : std::nullopt);
        },
        [repository = repository_](const LeaveListRow& r) { repository.remove(r.record.id); });
    c.emptyText = QStringLiteral("Henüz izin kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni İzin Kaydı");
    c.searchHint = QStringLiteral("Personele, izin türüne veya nota göre ara");
    list_ = fillWithList(this, std::move(c));
    QToolButton* staffButton = list_->appBar()->addIconButton(
        QStringLiteral("badge"), QStringLiteral("Personel Listesi"), QStringLiteral("izin-personel-listesi"));
    connect(staffButton, &QToolButton::clicked, this, [this] { openStaffList(); });
    // The first load has to wait until list_ has been assigned above.
    reload();
}

void LeaveRecordListScreen::reload() {
    showRecords(this, list_, [this] {
        // The lookup below borrows this local copy by reference, so it must not be kept beyond the
        // call that builds the rows.
        const StaffRepository staff = staff_;
        return buildLeaveListRows(repository_.all(), [&staff](const QString& id) { return staff.byId(id); });
    });
}

void LeaveRecordListScreen::openForm(const std::optional<LeaveRecord>& record) {
    pushForm(this, new LeaveRecordFormScreen(record), [this] { reload(); });
}

void LeaveRecordListScreen::openStaffList() {
    // Does nothing when the screen sits in no navigator. Otherwise the rows are rebuilt whenever
    // the staff screen closes, with or without a change there, since headings can depend on the
    // staff.
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new StaffListScreen(false)), this, [this] { reload(); });
}

QWidget* LeaveRecordListScreen::buildRow(QWidget* parent, const LeaveListRow& row,
                                         EntityRowActions* actions) {
    // Copies just the record into the click handler; the row itself belongs to the caller and may
    // be replaced by the next reload.
    auto* card = new RegisterCard(
        QStringLiteral("izin-") + row.record.id, [this, record = row.record] { openForm(record); }, parent);
    card->setAvatar(QStringLiteral("event_busy"));
    card->setTitle(row.heading);
    // Heading and subtitle come ready from the row, so a change to their wording belongs where the
    // rows are built, not here.
    card->addLine(row.subtitle(), QStringLiteral("izin-alt"));
    card->addTrailing(actions);
    return card;
}

}  // namespace davo
