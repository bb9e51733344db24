#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// Where a submitted library work stands; the note stores the label.
enum class LibrarySubmissionStatus { pending, approved, rejected };

// "Onay bekliyor", "Yayımlandı", "Reddedildi".
QString librarySubmissionStatusLabel(LibrarySubmissionStatus status);
// The status whose label equals the trimmed text, or none.
std::optional<LibrarySubmissionStatus> tryParseLibrarySubmissionStatus(const QString& text);

// A reference of the library (a book, a thesis, a guideline…). It is kept as a labelled-field note
// whose title is the content item's title:
//   §§LAB§§
//   Tür|Kitap
//   Özet|first line
//   second line          (a value's later lines follow without a label)
// A field appears only when its value is not empty; "|" inside a value is written as "¦".
struct LibraryResource {
    QString title;
    QString type;
    QString authors;
    QString year;
    QString publisher;
    QString summary;
    QString audience;
    QString access;
    QString url;
    QString source;
    QString submittedBy;
    QString rights;
    std::optional<LibrarySubmissionStatus> durum;
    QString reviewNote;

    static const QStringList& types();        // "Kitap", "Tez", …
    static const QStringList& accessKinds();  // "Açık erişim", …
    static const QString& rightsStatement();

    // The title, else the authors, else "Kaynak".
    QString displayTitle() const;
    // Authors, year and access that are not empty, joined with " · ".
    QString subtitle() const;
    bool isSubmission() const { return !submittedBy.trimmed().isEmpty(); }

    QString toNoteText() const;
    // None for a text that is not a labelled-field note or whose "Tür" is not a known type.
    static std::optional<LibraryResource> tryParse(const QString& noteText, const QString& title);
};

}  // namespace davo
