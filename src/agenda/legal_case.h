#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// A court decision of the pharmacy case collection. It lives as a labelled-field note of the
// knowledge base: the marker line, then "label|value" lines in a fixed order (the title is the
// note item's title and is not written). Texts are never null, only the date is optional.
struct LegalCase {
    QString title;
    QString takeaways;   // "Eczacı İçin Sonuç" (older notes: "Eczacılar İçin Çıkarımlar")
    QString result;      // "Sonuç"
    QString caseType;    // "Dava Türü": the category node the case is filed under
    QString court;       // "Mahkeme / Yargı Mercii"
    QString caseNo;      // "Esas No"
    QString decisionNo;  // "Karar No"
    std::optional<QDate> decisionDate;  // "Karar Tarihi", dd.mm.yyyy
    QString parties;                    // "Taraflar"
    QString subject;                    // "Konu / Uyuşmazlık"
    QString summary;                    // "Olay Özeti"
    QString reasoning;                  // "Gerekçe ve Hukuki Değerlendirme"
    QString legislation;                // "İlgili Mevzuat"
    QString verdict;                    // "Hüküm"
    QString relevanceLabel;             // "Alaka"
    QString source;                     // "Kaynak"

    // The six standard categories, in the order the form offers them; a new case starts with the
    // first.
    static const QStringList& caseCategories();

    QString toNoteText() const;
    // None unless the text is a labelled-field note holding both "Dava Türü" and
    // "Mahkeme / Yargı Mercii". "¦" stays as it is.
    static std::optional<LegalCase> tryParse(const QString& noteText, const QString& title = QString());
    // "d.m.yyyy" with one or two digits for day and month, nothing else around; none for any
    // other shape and for a day or month that does not exist.
    static std::optional<QDate> parseDate(const QString& text);
    // dd.mm.yyyy, the program's plain date.
    static QString formatDate(const QDate& date);

    // The title; else court, "E. " docket and "K. " decision number joined by " · "; else the
    // subject; else "Dava kaydı".
    QString displayTitle() const;
};

}  // namespace davo
