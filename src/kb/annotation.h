#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

class DataBox;

// The user's own note ("şerh") on one content item. It never changes the content and outlives
// any replacement of it. Each account has at most one annotation per item.
struct Annotation {
    QString contentId;
    QString text;          // trimmed when saved; may hold several lines
    QString contentTitle;  // the item's title at the last save, for the list when the item is gone
    QDateTime createdAt;
    QDateTime updatedAt;
    // The account the annotation belongs to; empty for annotations written while nobody was
    // logged in (and for records older than the owner field).
    QString ownerId;

    // "contentId" must be a text; a missing or unreadable "createdAt" reads as now, a missing or
    // unreadable "updatedAt" as createdAt. A value of another kind than text under any key throws
    // RecordFormatError.
    static Annotation fromMap(const QVariantMap& map);
    QVariantMap toMap() const;
};

// The annotations of the logged-in account in the encrypted personal box "be_annotations".
// Stateless: every call reads the box.
//
// Records are keyed by the owner's account id, "::" and the content id, so that each account on
// the installation sees only its own annotations; annotations written without a login are keyed by
// the content id alone and seen only while nobody is logged in.
//
// The box counts as available only while it is open as a real personal box: when start-up could
// not open it with the personal key it stands by for the run and nothing is offered or written
// there, so nothing the user types is lost at exit.
class AnnotationRepository {
public:
    static constexpr const char* kBoxName = "be_annotations";
    // Why a write is refused while the box is not available.
    static const QString kLockedMessage;

    // Whether the box is open at all (the note viewer offers its annotation button then).
    static bool available();
    // Open, but only as the empty stand-by of a personal box start-up could not open: annotations
    // are shown as locked and nothing is written.
    static bool locked();
    // The owner the calls below work for: the logged-in account's id, or empty.
    static QString currentOwner();
    static QString recordKey(const QString& ownerId, const QString& contentId);

    static std::optional<Annotation> forContent(const QString& contentId);
    // Every decodable annotation of the current owner, newest update first.
    static QList<Annotation> all();
    // Stores the trimmed text; a blank text removes the annotation and gives none. Throws
    // std::runtime_error with kLockedMessage while the box is not available or locked.
    static std::optional<Annotation> save(const QString& contentId, const QString& contentTitle,
                                          const QString& text);
    // Deletes the annotation when there is one; nothing happens otherwise (also while the box is
    // closed). Locked: throws like save.
    static void remove(const QString& contentId);

private:
    static DataBox* box();
    static DataBox& writable();
};

// The list screen's filter: the query trimmed and lower-cased by the plain (not Turkish) rule
// must occur in the text or the title, lower-cased the same way. The order is kept.
QList<Annotation> filterAnnotations(const QList<Annotation>& annotations, const QString& query);

}  // namespace davo
