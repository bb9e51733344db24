#pragma once

#include <QWidget>
#include <optional>

#include "business/fire_extinguisher_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// "Yangın Tüpü Geçerlilik Takibi": the extinguishers, the one that runs out first on top, each
// with its firm, expiry date and a chip (red from 5 days, orange from 15). A tap or "Düzenle"
// opens the form; the list reads the box again after a save.
class FireExtinguisherListScreen : public QWidget {
    Q_OBJECT
public:
    explicit FireExtinguisherListScreen(QWidget* parent = nullptr);

    EntityListScaffold<FireExtinguisher>* list() const { return list_; }
    void reload();

private:
    void openForm(const std::optional<FireExtinguisher>& extinguisher);
    QWidget* buildRow(QWidget* parent, const FireExtinguisher& extinguisher, EntityRowActions* actions);

    FireExtinguisherRepository repository_;
    EntityListScaffold<FireExtinguisher>* list_;
};

}  // namespace davo
