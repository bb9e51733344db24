#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "ui/kit/app_theme.h"

namespace davo::test {

// Runs `shoot` in the light and the dark theme at a narrow and a wide size, with a tag such as
// "dark-narrow" for the file names; the light theme is back afterwards.
inline void forEachShotLook(const std::function<void(const QString& tag, QSize size)>& shoot) {
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        const QString theme = b == Brightness::Light ? "light" : "dark";
        for (QSize size : {QSize(380, 900), QSize(1000, 900)})
            shoot(theme + (size.width() < 600 ? "-narrow" : "-wide"), size);
    }
    applyAppTheme(Brightness::Light);
}

}  // namespace davo::test
