#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace davo::testing {

// A small HTTP/1.1 server on 127.0.0.1 for tests of outside requests: canned replies by path,
// bodies sent in paced chunks, connections dropped on purpose, redirects, and a record of every
// request it saw. Each connection carries one request and is closed after the reply.
class LoopbackHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QByteArray path;    // without the query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The value of a header, names compared without case; empty when absent.
        QByteArray header(const QByteArray& name) const;
        // How many times a header of that name was sent.
        int headerCount(const QByteArray& name) const;
    };

    struct Reply {
        enum class Drop { None, BeforeHead, AfterHead };

        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Sent in pieces: each after `gapMs`; the head goes out after `headDelayMs`.
        QList<QByteArray> chunks;
        int headDelayMs = 0;
        int gapMs = 0;
        // BeforeHead closes the connection without answering; AfterHead sends the head (with the
        // full length) and the first chunk, then closes.
        Drop drop = Drop::None;

        static Reply text(const QByteArray& body, int status = 200,
                          const QByteArray& contentType = "text/plain; charset=utf-8");
        static Reply redirect(const QByteArray& location, int status = 302);
        // `count` chunks of `chunk`, one every `gapMs`.
        static Reply paced(const QByteArray& chunk, int count, int gapMs);
        static Reply dropped(Drop drop);
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString& path = QString()) const;
    QString base() const { return url(); }

    // The reply for a path (query ignored); paths without one get 404.
    void on(const QByteArray& path, Reply reply);
    void on(const QByteArray& path, Handler handler);
    QList<Request> requests() const { return requests_; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    std::unique_ptr<QTcpServer> server_;
    QHash<QByteArray, Handler> handlers_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QList<Request> requests_;
};

}  // namespace davo::testing
