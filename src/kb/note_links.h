#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "utils/text_span.h"

namespace davo {

// One note link in terms of the display text, where the link shows as its trimmed label.
// Offsets are UTF-16 positions; a reader showing part of a text re-bases them on that part.
struct NoteLink {
    qsizetype start = 0;
    qsizetype end = 0;  // start plus the trimmed label's length
    QString label;
    QString ref;  // "m:" or "i:" and an id
    bool operator==(const NoteLink&) const = default;
};

struct ParsedNoteLinks {
    QList<NoteLink> links;
    QString text;  // the display text
};

ParsedNoteLinks parseNoteLinks(const QString& text);
// The display text alone: every link replaced by its trimmed label.
QString stripNoteLinks(const QString& text);

// Styles the linked stretches of one line or paragraph given as consecutive spans. `links` are
// relative to the first span, ascending and not overlapping. A link crossing span boundaries is
// styled piece by piece on top of each span's own format, so bold and highlights stay visible;
// `exists` and `recognizerFor` are asked once per piece. `recognizerFor` may be empty.
QList<TextSpan> applyNoteLinks(
    const QList<TextSpan>& spans, const QList<NoteLink>& links,
    const std::function<bool(const NoteLink&)>& exists, const QColor& linkColour, const QColor& missingColour,
    const std::function<std::shared_ptr<TapRecognizer>(const NoteLink&)>& recognizerFor);

// The tap recognisers of one screen, one per link place (the key), made on first use and kept
// across rebuilds until `clear`.
class NoteLinkTaps {
public:
    explicit NoteLinkTaps(std::function<void(const QString& ref)> onOpen) : onOpen_(std::move(onOpen)) {}
    ~NoteLinkTaps() { clear(); }
    NoteLinkTaps(const NoteLinkTaps&) = delete;
    NoteLinkTaps& operator=(const NoteLinkTaps&) = delete;

    // The recogniser under `key`; an existing one is returned even when made for another ref.
    std::shared_ptr<TapRecognizer> of(const QString& key, const QString& ref);
    void clear();
    qsizetype size() const { return taps_.size(); }

private:
    std::function<void(const QString& ref)> onOpen_;
    QHash<QString, std::shared_ptr<TapRecognizer>> taps_;
};

// The two process-wide hooks through which links open and are checked, so that notes need no
// reference to the menu screens. Both are empty until the menu screen installs its defaults.
// The open handler yields false when there is no target; it completes when the opened screen does.
using NoteLinkOpenHandler = std::function<QCoro::Task<bool>(QObject* context, QString ref)>;
using NoteLinkExistsCheck = std::function<bool(const QString& ref)>;

void setNoteLinkOpenHandler(NoteLinkOpenHandler handler);
void setNoteLinkExistsCheck(NoteLinkExistsCheck check);

// True when no check is installed.
bool noteLinkExists(const QString& ref);

inline constexpr int kNoteLinkMissingSnackMs = 4000;
// What a screen shows when a link leads nowhere; `showSnack` is the screen's snack bar, or empty
// when it has none, and is taken before the open attempt starts.
QCoro::Task<void> openNoteLink(QObject* context, QString ref,
                               std::function<void(const QString& message, int durationMs)> showSnack);

// A visible target of a ref, as the tree resolves it.
struct NoteLinkTarget {
    bool isMenu = false;
    QString id;
    QString title;
};

// What the default hooks need of the tree and of the openers, supplied by the browsing layer.
struct NoteLinkNavigation {
    // The ref's target when it exists and the user may see it (every node above it published).
    std::function<std::optional<NoteLinkTarget>(const QString& ref)> resolve;
    std::function<QCoro::Task<void>(QObject* context, NoteLinkTarget target)> openMenu;
    std::function<QCoro::Task<void>(QObject* context, NoteLinkTarget target)> openItem;
};

// Installs hooks that open and check refs through `navigation`, replacing any installed before.
void registerDefaultNoteLinkHandlers(NoteLinkNavigation navigation);

}  // namespace davo
