/*
 * Puts the portal addresses on one settings row and edits them through two prompts in turn. A tap
 * runs the edit, and a stored change triggers the rebuild callback, because the row's text is read
 * from the settings only while the row is being made. Both answers are written together after
 * passing the portal's check, so a cancel at either prompt leaves the settings as they were.
 */
#include "sgk/ui/medula_settings_row.h"

#include <QPointer>

#include "sgk/medula_portal.h"
#include "ui/kit/prompt_dialogs.h"
#include "ui/kit/save_error.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

void addMedulaSettingsRow(const SettingsRowContext& context) {
    const MedulaPortal portal = MedulaPortal::fromSettings();
    SettingsTile* tile = context.tile(
        QStringLiteral("settings-medula"), QStringLiteral("explore"), QStringLiteral("Medula giriş adresi"),
        portal.isConfigured() ? portal.startAddress.toString()
                              : QStringLiteral("Ayarlanmamış; Medula'dan fatura almak için gerekir"));
    tile->setCursor(Qt::PointingHandCursor);
    // The lambda holds copies of the hub pointer and the rebuild function, as the context is only
    // a reference and may be gone by the time of a tap.
    QObject::connect(tile, &SettingsTile::clicked, context.hub,
                     [hub = context.hub, rebuild = context.rebuild] {
                         if (editMedulaAddresses(hub) && rebuild) rebuild();
                     });
}

bool editMedulaAddresses(QWidget* context) {
    // The widget can be destroyed while a prompt is open; the guard then reads null and the edit
    // ends before using it.
    QPointer<QWidget> guard(context);
    const MedulaPortal current = MedulaPortal::fromSettings();
    const std::optional<QString> start =
        promptText(context, current.startAddress.toString(), QStringLiteral("Medula giriş adresi"));
    if (!start || !guard) return false;
    // The domain proposed is the one stored, else the host of the address just given.
    const QString proposed =
        current.allowedDomain.isEmpty() ? QUrl(start->trimmed()).host() : current.allowedDomain;
    // QUrl finds no host in an address typed without a scheme, so with no stored domain this
    // prompt then starts empty.
    const std::optional<QString> domain =
        promptText(context, proposed, QStringLiteral("İzin verilen alan adı"));
    if (!domain || !guard) return false;
    if (const std::optional<QString> problem = MedulaPortal::problem(*start, *domain)) {
        showSnackBar(context, *problem);
        return false;
    }
    if (!guardedWrite(context, [&] { MedulaPortal::store(*start, *domain); })) return false;
    showSnackBar(context, QStringLiteral("Medula adresi kaydedildi."));
    return true;
}

}  // namespace davo
