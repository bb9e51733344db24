#pragma once

#include <QNetworkAccessManager>
#include <QStringList>
#include <memory>

#include "core/net/http_client.h"

namespace davo::testing {

// While alive, every HTTP client the program makes notes the address of each request it is
// asked to send (and then sends it as usual), so a test can tell whether anything left at all.
class RecordingHttpClients {
public:
    RecordingHttpClients() {
        setHttpClientMakerForTests([seen = seen_]() -> std::unique_ptr<QNetworkAccessManager> {
            return std::make_unique<Client>(seen);
        });
    }
    ~RecordingHttpClients() { setHttpClientMakerForTests({}); }
    RecordingHttpClients(const RecordingHttpClients&) = delete;
    RecordingHttpClients& operator=(const RecordingHttpClients&) = delete;

    QStringList requests() const { return *seen_; }

private:
    class Client : public QNetworkAccessManager {
    public:
        explicit Client(std::shared_ptr<QStringList> seen) : seen_(std::move(seen)) {}

    protected:
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                     QIODevice* outgoingData) override {
            seen_->append(request.url().toString());
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        }

    private:
        std::shared_ptr<QStringList> seen_;
    };
    std::shared_ptr<QStringList> seen_ = std::make_shared<QStringList>();
};

}  // namespace davo::testing
