/*
 * Supplies two form pieces: a highlighted label that restyles itself when the theme changes, and
 * an attachment picker that writes its result into the form's own reference.
 */
#include "business/ui/register_form_parts.h"

#include "business/ui/attachment_picker_field.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"

namespace davo {

QLabel* formHighlight(const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    auto paint = [label] {
        const ColorScheme& s = currentTheme().scheme;
        kit::stylePill(
            label,
            {s.onPrimaryContainer, s.primaryContainer, {}, 12, 10, 12, FontStyle(1.0, QFont::DemiBold)});
    };
    paint();
    whenThemeChanges(label, paint);
    return label;
}

AttachmentPickerField* boundAttachmentField(AttachmentRef* ref, const QString& buttonText,
                                            const QString& kindFolder, QWidget* parent, bool imageOnly) {
    // The field starts from the value of *ref at this moment, so the form must load its stored
    // attachment first. Later picks go through the pointer.
    return new AttachmentPickerField(
        buttonText, *ref, kindFolder, imageOnly,
        [ref](const std::optional<std::pair<QString, QString>>& picked) { ref->apply(picked); }, parent);
}

}  // namespace davo
