#include "business/ui/register_form_parts.h"

#include "business/ui/attachment_picker_field.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"

namespace davo {

QLabel* formHighlight(const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    auto paint = [label] {
        const ColorScheme& s = currentTheme().scheme;
        label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; "
                                            "padding: 10px 12px; font-weight: 600; }")
                                 .arg(s.primaryContainer.name(), s.onPrimaryContainer.name()));
    };
    paint();
    whenThemeChanges(label, paint);
    return label;
}

AttachmentPickerField* boundAttachmentField(AttachmentRef* ref, const QString& buttonText,
                                            const QString& kindFolder, QWidget* parent) {
    return new AttachmentPickerField(
        buttonText, *ref, kindFolder, false,
        [ref](const std::optional<std::pair<QString, QString>>& picked) {
            if (picked)
                ref->attach(picked->first, picked->second);
            else
                ref->clear();
        },
        parent);
}

}  // namespace davo
