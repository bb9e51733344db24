#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kb/content_item.h"

namespace davo {

// The classifications whose codes live in the knowledge base as menu branches.
enum class CodeTree { icd10, icd11, atc };

// A title split into its leading code and the text after it, both present or both absent.
struct CodeTitleParts {
    std::optional<QString> code;
    std::optional<QString> text;
};

// Splits a list or menu title for display by the first of seven code patterns (chapter, SGK code,
// barcode, ATC or ICD code, numbered, letter code, dash code) that leaves a non-empty text.
CodeTitleParts splitCodeTitle(const QString& title);

// The stricter form "CODE - title" that makes a node or item a code; none otherwise.
struct CodeTitle {
    QString code;
    QString title;
};
std::optional<CodeTitle> parseCodeTitle(const QString& title);

// The classification named by the first title that names one as a whole ("ICD-10", "ICD10",
// "ICD-11", "ICD11", "ATC", trimmed, any case).
std::optional<CodeTree> codeTreeOfPath(const QStringList& titles);

// The classification of a code-list entry: a note with empty text and a code title that the
// code-list store holds, classified from the titles of its menu and up to 63 ancestors.
std::optional<CodeTree> codeTreeOfItem(const ContentItem& item);

}  // namespace davo
