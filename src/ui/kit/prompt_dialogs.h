#pragma once

#include <QString>
#include <optional>
#include <utility>

class QWidget;

namespace davo {

// One text field pre-filled with `initial`; "Kaydet" gives the text exactly as typed (also
// empty), "Vazgeç" or closing the dialog gives none.
std::optional<QString> promptText(QWidget* context, const QString& initial, const QString& title);

// "Link Ekle": "Başlık" and "URL", both given back exactly as typed; none when cancelled.
std::optional<std::pair<QString, QString>> promptTwoFields(QWidget* context);

// An obscured field labelled `label`; "Tamam" gives the typed text, cancelling gives none.
std::optional<QString> promptPassword(QWidget* context, const QString& title, const QString& label,
                                      const QString& confirmLabel = QStringLiteral("Tamam"));

}  // namespace davo
