#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "clinical/interaction_severity.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

// One interaction rule, derived from a labelled-field note below one of the interaction menus.
// Only sourced rules (a source that is not blank) take part in any check.
struct InteractionRule {
    QString id;  // the note's content item id
    QString title;
    InteractionSeverity severity = InteractionSeverity::unknown;
    QString sideA;  // folded (foldSearch)
    QString sideB;
    std::optional<QString> source;
    std::optional<QString> reviewStatus;
    std::optional<QString> severityRange;  // two letters, less severe first, joined by "–"

    bool isSourced() const;
    bool operator==(const InteractionRule&) const = default;
};

// The titles of the four menus whose labelled notes become rules, in any depth below them.
const QStringList& interactionMenuTitles();

// Whether a menu node lies in or below an interaction menu: a walk up the parents of at most 64
// nodes, ended by a missing id or a node without parent. The answer is kept per starting node, so
// notes that share a node cost one walk.
class InteractionScope {
public:
    explicit InteractionScope(const QList<MenuNode>& menus);
    bool inScope(const QString& nodeId);
    // The title of a node, empty when the node is missing.
    QString titleOf(const QString& nodeId) const;
    int walkCount() const { return walks_; }

private:
    bool walk(QString id) const;

    QHash<QString, MenuNode> nodes_;
    QHash<QString, bool> memo_;
    int walks_ = 0;
};

// Every rule the notes give, in the order of the contents.
QList<InteractionRule> buildInteractionRules(const QList<MenuNode>& menus,
                                             const QList<ContentItem>& contents);
// The same split into sourced and unsourced rules, each keeping its order.
std::pair<QList<InteractionRule>, QList<InteractionRule>> buildInteractionRuleSet(
    const QList<MenuNode>& menus, const QList<ContentItem>& contents);

// The severity a note's severity text gives ("X", "D–X", "Kategori C", "Risk Faktörü D …",
// "Majör …", "Orta"); unknown when nothing is read.
InteractionSeverity severityOfText(const std::optional<QString>& text);
// The range of two different letters ("D–X"), or none.
std::optional<QString> severityRangeOfText(const std::optional<QString>& text);

// The rules of the whole knowledge base, rebuilt when its content revision moves. Runs on the UI
// thread; callers get the index's own lists.
class InteractionIndex {
public:
    using RuleList = std::shared_ptr<const QList<InteractionRule>>;
    struct Content {
        QList<MenuNode> menus;
        QList<ContentItem> contents;
    };
    using ContentSource = std::function<Content()>;

    static InteractionIndex& instance();

    RuleList rules();
    RuleList unsourced();
    std::optional<ContentItem> noteFor(const InteractionRule& rule);

    // Tests: a source of content other than the repositories (none goes back), and a fresh index.
    void setContentSourceForTests(ContentSource source);
    void resetForTests();

private:
    void refresh();
    void keepAfterFailure();

    RuleList sourced_;
    RuleList unsourced_ = std::make_shared<const QList<InteractionRule>>();
    std::optional<quint64> key_;
    QHash<QString, ContentItem> notesById_;
    ContentSource source_;
};

}  // namespace davo
