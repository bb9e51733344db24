#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace davo {

// The running program's version and its release day.
inline const QDate kAppReleaseDate{2026, 10, 8};

// The shipped release notes, one paragraph per change, newest first. A design-note code
// ("GB-" and at least four digits) named here closes that note.
inline const QString kReleaseNotesAsset = QStringLiteral("assets/surum_notlari.txt");

// The notes of kReleaseNotesAsset, read at their first use; none when the file is missing.
const QStringList& surumNotlari();

}  // namespace davo
