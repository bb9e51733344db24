/*
 * Runs a small HTTP/1.1 server inside the test's event loop and answers from replies set per path.
 * accept() hooks up each connection, readFrom() gathers bytes until a request is whole and records
 * it, and answer() looks up the handler and sends head and chunks from timers. A reply ends with
 * the connection closed. Signals and timers do the work, so nothing moves unless the thread's
 * event loop runs.
 */
#include "support/loopback_http_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace davo::testing {

namespace {

QByteArray reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 404:
            return "Not Found";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Statuses that carry no body by the protocol's rule.
bool hasNoBody(int status) {
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

}  // namespace

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const {
    // The first match wins, whatever its case. A missing header and an empty one look alike here;
    // headerCount() tells them apart.
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

int LoopbackHttpServer::Request::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) ++count;
    return count;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::text(const QByteArray& body, int status,
                                                          const QByteArray& contentType) {
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", contentType}};
    // An empty body means no chunks, so a 200 goes out with Content-Length 0.
    if (!body.isEmpty()) r.chunks = {body};
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::redirect(const QByteArray& location, int status) {
    Reply r;
    r.status = status;
    r.headers = {{"Location", location}};
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::paced(const QByteArray& chunk, int count, int gapMs) {
    Reply r;
    // 3 chunks with a gap of 50 ms go out at about 0, 50 and 100 ms after the head.
    for (int i = 0; i < count; ++i) r.chunks.append(chunk);
    r.gapMs = gapMs;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::dropped(Drop drop) {
    // Ten bytes are announced and, with AfterHead, five are sent before the cut, so the client
    // sees a body that ends early.
    Reply r = text("abcde");
    r.chunks.append("fghij");  // never sent when dropped after the head
    r.drop = drop;
    return r;
}

// Port 0 lets the system pick a free port, so servers running side by side do not collide; url()
// carries the one chosen.
LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<QTcpServer>()) {
    // Loopback only: a test never listens where another machine could reach it.
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const {
    return server_->serverPort();
}

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LoopbackHttpServer::on(const QByteArray& path, Reply reply) {
    handlers_.insert(path, [reply](const Request&) { return reply; });
}

void LoopbackHttpServer::on(const QByteArray& path, Handler handler) {
    handlers_.insert(path, std::move(handler));
}

void LoopbackHttpServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The buffer is keyed by the socket's address, which a later socket could get again; a
        // leftover would then be put in front of its request.
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
    // Data arrives in arbitrary pieces, so each call adds to the connection's buffer and returns
    // until head and body are complete.
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    // The split at the line feed leaves a carriage return on each line, which trimmed() takes off.
    // "GET /a?x=1 HTTP/1.1" gives method GET, target /a?x=1 and path /a.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                       : request.target.indexOf('?'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing Content-Length reads as 0. With the head ending at 60 and a length of 10, the
    // request is whole at 74 bytes, 4 of them the line ends that close the head.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() < headEnd + 4 + length) return;  // the body is still coming
    request.body = buffer.mid(headEnd + 4, length);
    // `buffer` refers into pending_ and must not be used from here on; the body was copied out
    // before.
    pending_.remove(socket);
    requests_.append(request);
    answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request) {
    const auto handler = handlers_.constFind(request.path);
    const Reply reply = handler != handlers_.constEnd() ? (*handler)(request) : Reply::text("yok", 404);
    if (reply.drop == Reply::Drop::BeforeHead) {
        // The request is already recorded, but the client gets no byte of a reply.
        socket->abort();
        return;
    }
    qsizetype length = 0;
    for (const QByteArray& c : reply.chunks) length += c.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    if (!hasNoBody(reply.status)) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";

    // Everything is written from timers so that heads and chunks can be paced; the socket may be
    // gone by then (the client gave up).
    QPointer<QTcpSocket> guard(socket);
    // Shared, since the step takes chunks off this list across several timer calls.
    auto chunks =
        std::make_shared<QList<QByteArray>>(hasNoBody(reply.status) ? QList<QByteArray>() : reply.chunks);
    const bool dropAfterHead = reply.drop == Reply::Drop::AfterHead;
    const int gap = reply.gapMs;
    // The timers own the step; it knows itself only weakly, so nothing is left behind when the
    // socket goes away with a timer pending.
    auto sendNext = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = sendNext;
    *sendNext = [guard, chunks, gap, dropAfterHead, self] {
        if (!guard) return;
        if (chunks->isEmpty()) {
            // Unlike abort(), this lets the bytes still waiting go out before the connection
            // closes.
            guard->disconnectFromHost();
            return;
        }
        guard->write(chunks->takeFirst());
        // abort() drops unsent bytes, so the chunk is pushed out first.
        guard->flush();
        if (dropAfterHead) {
            guard->abort();
            return;
        }
        // With the socket as context, its destruction cancels the timer, and the captured strong
        // pointer keeps the step alive until it has run. After the last chunk the delay is 0, so
        // the close follows without a gap.
        QTimer::singleShot(chunks->isEmpty() ? 0 : gap, guard.data(), [next = self.lock()] { (*next)(); });
    };
    QTimer::singleShot(reply.headDelayMs, socket, [guard, head, sendNext] {
        if (!guard) return;
        guard->write(head);
        guard->flush();
        (*sendNext)();
    });
}

}  // namespace davo::testing
