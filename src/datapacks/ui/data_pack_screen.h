#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "datapacks/data_pack_manifest.h"
#include "datapacks/data_pack_service.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace davo {

// "Veri Paketi": what is installed, a newer pack shipped with the program, the extra packs with
// their install, update and remove actions and documents, and the check for a newer pack on the
// data host. Every action button is disabled while a job of this screen runs or another holds
// the data-pack service's lock (an automatic update, say).
class DataPackScreen : public QWidget {
    Q_OBJECT
public:
    explicit DataPackScreen(QWidget* parent = nullptr);

    bool isBusy() const;
    // The manifest address every check and remote install uses: the default one, trimmed.
    static QString effectiveUrl();

private:
    using Job = std::function<QCoro::Task<DataPackInstallSummary>(DataPackProgressCallback)>;

    void loadBundled();
    QCoro::Task<void> run(Job job);
    bool confirmReplace();
    void installBundled();
    void downloadRemote();
    QCoro::Task<void> check();
    void installExtra(const DataPackExtra& extra, bool update);
    void removeExtra(const DataPackExtra& pack);
    QCoro::Task<void> downloadAllDocuments(DataPackExtra extra);

    void setBusy(bool busy, const QString& label = {});
    void showProgress(const QString& label, std::optional<double> fraction);
    void rebuild();
    void refreshBusy();
    QWidget* installedCard();
    QWidget* extraCard(const DataPackExtra& extra);
    QPushButton* actionButton(const QString& key, const QString& text, const char* role, QWidget* parent);

    std::optional<DataPackManifest> newerBundled_;
    QList<DataPackExtra> catalogue_;
    QHash<QString, QString> parentTitles_;
    QHash<QString, PendingDocuments> pending_;
    std::optional<DataPackManifest> found_;
    std::optional<QString> message_;
    bool busy_ = false;

    QVBoxLayout* top_;
    QWidget* progressBox_;
    QLabel* busyLabel_;
    QProgressBar* bar_;
    QVBoxLayout* middle_;
    QLineEdit* url_;
    QPushButton* checkButton_;
    QLabel* message_label_;
    QVBoxLayout* bottom_;
    // The buttons of the rebuilt parts, enabled and disabled with the busy state.
    QList<QPointer<QPushButton>> actions_;
};

}  // namespace davo
