/*
 * Lists the vehicles as cards with their deadlines and opens the form to add or edit one. The
 * constructor describes the list through callbacks into this screen, creates it and loads it once.
 * Later changes come back through reload(), which reads all vehicles from the repository again.
 * Each row is built from the vehicle alone and keeps no link to the record, so a change shows only
 * after a reload.
 */
#include "business/ui/vehicle_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "business/tool_titles.h"
#include "business/ui/vehicle_form_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// One deadline of a vehicle: the caption over its chip on a small panel.
QWidget* deadlineBox(const QString& key, const QString& caption, const QDateTime& date, QWidget* parent) {
    // The style names the frame by its key because QLabel is a QFrame too: a plain QFrame rule
    // would also paint the caption inside. The key therefore has to be usable as a style sheet id.
    auto* box = new QFrame(parent);
    box->setObjectName(key);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                           .arg(key, currentTheme().scheme.surfaceContainerHigh.name()));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(4);
    auto* label = new QLabel(caption, box);
    setRelativeFont(label, {0.85, QFont::DemiBold});
    col->addWidget(label);
    // Left alignment keeps the chip at its own width instead of stretching it across the panel.
    col->addWidget(new DeadlineChip(date, 30, 7, box), 0, Qt::AlignLeft);
    return box;
}

}  // namespace

VehicleListScreen::VehicleListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("vehicle-list-screen");
    EntityListConfig<Vehicle> c;
    c.title = QString(tool_titles::kVehicles);
    c.rowBuilder = [this](QWidget* parent, const Vehicle& v, EntityRowActions* actions) {
        return buildRow(parent, v, actions);
    };
    // Plate and type name form one search text, so a search can match either.
    c.searchTextOf = [](const Vehicle& v) { return v.plate + QLatin1Char(' ') + v.vehicleType; };
    c.itemLabel = [](const Vehicle& v) { return v.plate + QStringLiteral(" plakalı araç"); };
    // The list reloads itself once a form closes with a save.
    setFormOperations<Vehicle>(
        c, this, [this](const std::optional<Vehicle>& r) { openForm(r); },
        [repository = repository_](const Vehicle& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz araç kaydı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Araç Kaydı");
    c.searchHint = QStringLiteral("Plakaya veya araç türüne göre ara");
    // c is moved away here, so settings made after this line would not reach the list; list_ must
    // be set before reload() uses it.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void VehicleListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void VehicleListScreen::openForm(const std::optional<Vehicle>& vehicle) {
    pushForm(this, new VehicleFormScreen(vehicle), [this] { reload(); });
}

QWidget* VehicleListScreen::buildRow(QWidget* parent, const Vehicle& v, EntityRowActions* actions) {
    // The colours are written into the style sheets and the pixmap as fixed values, so a row keeps
    // those of the theme it was built under.
    const ColorScheme& s = currentTheme().scheme;
    QFrame* card = kit::card(parent, QStringLiteral("arac-") + v.id);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 8, 12);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* avatar = new QLabel(card);
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    // The radius of 20 is half of the fixed 40 by 40 size, which makes the label a circle.
    avatar->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 20px; }").arg(s.primaryContainer.name()));
    // The pixel ratio is passed along so that the icon can be drawn for the density of the screen.
    avatar->setPixmap(MaterialIcons::pixmap(QStringLiteral("directions_car"), s.onPrimaryContainer, 22,
                                            card->devicePixelRatioF()));
    top->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* plate = new QLabel(v.plate, card);
    plate->setObjectName("arac-plaka");
    QFont bold = plate->font();
    bold.setBold(true);
    plate->setFont(bold);
    texts->addWidget(plate);
    auto* type = new QLabel(v.vehicleType, card);
    type->setObjectName("arac-tur");
    setRole(type, "muted");
    setRelativeFont(type, {0.85});
    texts->addWidget(type);
    // The stretch of 1 gives the texts all spare width and so pushes the row's actions to the
    // right edge.
    top->addLayout(texts, 1);
    actions->setParent(card);
    top->addWidget(actions, 0, Qt::AlignTop);
    col->addLayout(top);

    // The deadlines sit in a flow layout of their own; a vehicle without kasko gets two boxes, one
    // with kasko three.
    auto* dates = new QWidget(card);
    auto* flow = new FlowLayout(dates, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(
        deadlineBox(QStringLiteral("arac-muayene"), QStringLiteral("Muayene"), v.inspectionEnd, dates));
    flow->addWidget(deadlineBox(QStringLiteral("arac-trafik"), QStringLiteral("Trafik Sigortası"),
                                v.trafficInsuranceEnd, dates));
    if (v.kaskoEnd)
        flow->addWidget(
            deadlineBox(QStringLiteral("arac-kasko"), QStringLiteral("Kasko"), *v.kaskoEnd, dates));
    col->addWidget(dates);
    return card;
}

}  // namespace davo
