/*
 * Splits titles such as "CODE - text" into code and text, and decides which classification a
 * code-list entry belongs to. The display split tries a list of patterns in order, while the
 * strict parse has one pattern and decides whether an item counts as a code. An item passes that
 * parse and a code-list lookup before its menu titles are gathered upwards and matched against the
 * classification names.
 */
#include "kb/code_titles.h"

#include <QRegularExpression>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "kb/code_list_store.h"
#include "kb/menu_repository.h"

namespace davo {

namespace {

// Order matters, since the first match with text wins: "A00-A09 Cholera" reaches the fourth
// pattern and gives "A00-A09" and "Cholera".
const QList<QRegularExpression>& codePatterns() {
    using RE = QRegularExpression;
    // "\b" and "\d" on ASCII only, as the patterns are written for codes.
    static const QList<RE> patterns{
        RE(QStringLiteral("^(BÖLÜM\\s+[IVXLCDM]+)\\s*[—\\-]\\s*(.+)$"), RE::CaseInsensitiveOption),
        RE(QStringLiteral("^(SGK[0-9A-Z]{3})\\s+-\\s+(.+)$")),
        RE(QStringLiteral("^([0-9]{8,14})\\s+-\\s+(.+)$")),
        RE(QStringLiteral("^([A-Z][0-9][0-9A-Z.]*(?:-[A-Z]?[0-9][0-9A-Z.]*)?)(?![0-9A-Za-z_])[\\s-]*(.*)$")),
        RE(QStringLiteral("^([0-9]+)\\.\\s+(.+)$")),
        RE(QStringLiteral("^([A-Z]{1,4})\\s+-\\s+(.+)$")),
        RE(QStringLiteral("^((?=[0-9A-Z.]*[0-9])[0-9A-Z]{2,6}(?:\\.[0-9A-Z]{1,3})?)\\s+-\\s+(.+)$")),
    };
    return patterns;
}

}  // namespace

CodeTitleParts splitCodeTitle(const QString& title) {
    const QString t = title.trimmed();
    for (const QRegularExpression& re : codePatterns()) {
        const QRegularExpressionMatch m = re.match(t);
        if (!m.hasMatch()) continue;
        const QString text = m.captured(2).trimmed();
        // The fourth pattern can match a bare code such as "A00", which leaves no text, so the
        // search goes on.
        if (text.isEmpty()) continue;
        return {m.captured(1), text};
    }
    return {};
}

std::optional<CodeTitle> parseCodeTitle(const QString& title) {
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Z0-9][A-Z0-9.\\-]{0,9})\\s+-\\s+(.+)$"));
    const QRegularExpressionMatch m = re.match(title.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString code = m.captured(1);
    bool hasDigit = false;
    for (const QChar c : code) hasDigit = hasDigit || (c >= u'0' && c <= u'9');
    // A one-character code must be a digit: "7 - x" passes, "A - x" does not, and "AB - x" does.
    if (!hasDigit && code.size() < 2) return std::nullopt;
    return CodeTitle{code, m.captured(2).trimmed()};
}

std::optional<CodeTree> codeTreeOfPath(const QStringList& titles) {
    for (const QString& raw : titles) {
        const QString t = raw.trimmed().toUpper();
        if (t == u"ICD-10" || t == u"ICD10") return CodeTree::icd10;
        if (t == u"ICD-11" || t == u"ICD11") return CodeTree::icd11;
        if (t == u"ATC") return CodeTree::atc;
    }
    return std::nullopt;
}

// The tests on the item itself come first, so the menu is walked only for entries the store holds.
std::optional<CodeTree> codeTreeOfItem(const ContentItem& item) {
    if (item.type != ContentType::note) return std::nullopt;
    if (!item.noteText.value_or(QString()).isEmpty()) return std::nullopt;
    if (!parseCodeTitle(item.title)) return std::nullopt;
    if (!CodeListStore::byId(item.id)) return std::nullopt;
    QStringList titles;
    try {
        std::optional<MenuNode> node = MenuRepository::findById(item.menuNodeId);
        const DataBox& box = MainBoxes::menu();
        // The limit also ends the walk when parent ids form a loop.
        while (node && titles.size() < 64) {
            titles << node->title;
            if (!node->parentId) break;
            const QVariant v = box.get(*node->parentId);
            if (v.typeId() != QMetaType::QVariantMap) break;
            node = MenuNode::fromMap(v.toMap());
        }
    } catch (const std::exception&) {
        // An unreadable menu record ends the walk with what was read.
    }
    // Titles run from the item's own node upwards, so the nearest classification name wins.
    return codeTreeOfPath(titles);
}

}  // namespace davo
