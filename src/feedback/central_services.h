#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/net/http_fetch.h"
#include "feedback/feedback_channel.h"
#include "feedback/library_resource.h"

namespace davo {

class DataBox;

// Sends one JSON object to an address of the central service and gives the decoded answer; every
// failure is an HttpFetchException.
using CentralPost =
    std::function<QCoro::Task<QJsonValue>(QString url, QJsonObject body, HttpHeaders headers)>;

// The central services' cache over the box "davo_central"; each value lives under "v_" + key.
class MurvCentralCache {
public:
    static const QString kBoxName;

    // The box as start-up opened it, or opened here (without a cipher) when it is not open.
    static MurvCentralCache open();

    QVariant value(const QString& key) const;
    // A null value deletes the entry.
    void setValue(const QString& key, const QVariant& value);

private:
    explicit MurvCentralCache(DataBox* box) : box_(box) {}
    DataBox* box_;
};

// Feedback through the central service: every message is stored first, then delivered to
// "/feedback"; replies are asked for at "/feedback/replies".
class HttpFeedbackChannel : public FeedbackChannel {
public:
    HttpFeedbackChannel(QString baseUrl, CentralPost post);

    QCoro::Task<FeedbackItem> send(FeedbackCategory category, QString contextLabel, QString message,
                                   QString userId, QString username) override;
    // Delivers the waiting messages, newest first, then asks for the replies of the delivered
    // unanswered ones. A message the service refuses (400) stays waiting and the run goes on; any
    // other failure ends the run without asking for replies.
    QCoro::Task<void> sync();

    // The body of one "/feedback" request.
    static QJsonObject messageBody(const FeedbackItem& item);

private:
    enum class Delivery { delivered, refused, failed };
    struct Delivered {
        Delivery delivery;
        QDateTime at;
    };
    QCoro::Task<Delivered> deliver(FeedbackItem item);
    QCoro::Task<void> fetchReplies(QStringList ids);

    QString baseUrl_;
    CentralPost post_;
};

// The outbox of library submissions ("v_library_outbox"), each entry the body of one
// "/library/submit" request, sent in the order queued.
class LibraryChannel {
public:
    static const QString kOutboxKey;

    LibraryChannel(QString baseUrl, CentralPost post, MurvCentralCache cache);

    // Queues the submission (replacing one of the same content item) and flushes.
    QCoro::Task<void> submitted(QString contentItemId, LibraryResource resource);
    // Queues the submission without sending: while no central address is set it waits in the
    // outbox, and the first flush once an address is set sends it.
    static void queue(MurvCentralCache cache, const QString& contentItemId, const LibraryResource& resource);
    // Sends the queued entries in order; an accepted or refused (400) entry leaves the outbox,
    // any other failure stops the flush with this entry and the later ones kept.
    QCoro::Task<void> flush();
    // The queued entries; values that are not maps are skipped.
    QList<QVariantMap> outbox() const;

    static QVariantMap submissionBody(const QString& contentItemId, const LibraryResource& resource,
                                      const QDateTime& sentAt);

private:
    static QList<QVariantMap> outboxOf(const MurvCentralCache& cache);
    static void storeOutbox(MurvCentralCache& cache, const QList<QVariantMap>& entries);
    void storeOutbox(const QList<QVariantMap>& entries) { storeOutbox(cache_, entries); }

    QString baseUrl_;
    CentralPost post_;
    MurvCentralCache cache_;
};

// What leaves this device for the publisher's central service: feedback with its replies and
// library submissions. No request carries an account, token or key. Built at start-up only when
// the central address (a setting, empty by default) is set.
class CentralServices : public QObject {
    Q_OBJECT
public:
    static const QString kJobLabel;  // "DAVO merkezî hizmet"

    // None until start() ran.
    static CentralServices* instance();
    // The central address from the settings, trimmed; empty when none is set.
    static QString configuredBaseUrl();
    // Checks the address (https; plain http only for the loopback host), opens the cache and
    // builds both channels. A bad address throws HttpFetchException, a cache that cannot be opened
    // the store's error. Without `post` requests go through httpPostJson.
    static CentralServices& start(const QString& baseUrl, CentralPost post = {});
    // One synchronisation run: feedback first, then the library outbox. Nothing is thrown.
    QCoro::Task<void> syncAll();
    // Clears instance() (and puts the local feedback channel back when this one was installed).
    static void dispose();

    std::shared_ptr<HttpFeedbackChannel> feedback() const { return feedback_; }
    LibraryChannel& library() { return *library_; }
    QString baseUrl() const { return baseUrl_; }

private:
    CentralServices(QString baseUrl, CentralPost post, MurvCentralCache cache);

    QString baseUrl_;
    std::shared_ptr<HttpFeedbackChannel> feedback_;
    std::unique_ptr<LibraryChannel> library_;
};

}  // namespace davo
