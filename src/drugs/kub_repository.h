#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class QJsonObject;

namespace davo {

// The agency's (TİTCK) product documents: the Summary of Product Characteristics (KÜB) and the
// patient leaflet (KT). A shipped index maps a barcode to one row of the agency's document list;
// a document is downloaded on its first opening and kept under the support folder's "kub"
// folder, one file per address, and opened offline afterwards.
//
// The index, "assets/data/davo_kub.json.gz", is one gzip-compressed JSON object:
//   "ilac"  barcode → [row index, match kind?]      "kub"  rows [name, -, second text,
//   "kaynak" source text, "kaynakTarihi" ISO date           KÜB date, KT date, KÜB url, KT url]
//   "inceleme" text, "eslesen" and "ilacSayisi" numbers: not used, but checked for their type.
extern const QString kKubAssetPath;

// The colophon of the index.
struct KubKunyesi {
    QString kaynak;
    std::optional<QDate> kaynakTarihi;
};

// The documents of one product.
struct KubBelgesi {
    QString urunAdi;
    QString ekBilgi;
    std::optional<QDate> kubTarihi;
    std::optional<QDate> ktTarihi;
    std::optional<QString> kubUrl;
    std::optional<QString> ktUrl;
    QString eslesme;  // "ad", "olcu_etken", "marka", "olcu", …

    // A weak match: the user should check that the document belongs to the product.
    bool kontrolEdilmeli() const;
    // The words shown after " — eşleşme: ".
    QString eslesmeAciklamasi() const;
};

// A download that failed; `mesaj` is shown as it is. With `yenilenmisOlabilir` the agency may
// have replaced the document and the user is offered its search page.
class KubIndirmeHatasi : public std::runtime_error {
public:
    KubIndirmeHatasi(const QString& mesaj, bool yenilenmisOlabilir)
        : std::runtime_error(mesaj.toStdString()), mesaj(mesaj), yenilenmisOlabilir(yenilenmisOlabilir) {}
    QString mesaj;
    bool yenilenmisOlabilir;
};

class KubRepository {
public:
    static KubRepository& instance();
    // A fresh instance that reads its index from `indexPath` (a gzip file) instead of the shipped
    // asset; an empty path goes back to the asset.
    static void resetForTests(const QString& indexPath = QString());

    // The largest document taken; a bigger body is refused.
    static constexpr qint64 kMaxBytes = 50LL * 1024 * 1024;
    static constexpr int kTimeoutMs = 60000;

    // Reads the index once; a missing or malformed index leaves it empty. Never fails.
    void ensureLoaded();
    bool yuklendi() const { return yuklendi_; }
    bool isEmpty() const { return ilac_.isEmpty(); }
    std::optional<KubKunyesi> kunye() const { return kunye_; }

    std::optional<KubBelgesi> forBarcode(const QString& barcode) const;

    // The stored file of a document address, when one is there and is a PDF.
    std::optional<QString> cihazdaki(const QString& address) const;
    // Downloads the document and stores it; gives the file's path. Throws KubIndirmeHatasi.
    QCoro::Task<QString> indir(QString address);

    // Lower-case hex SHA-1 of the address's UTF-8 bytes, then ".pdf".
    static QString dosyaAdi(const QString& address);
    static bool pdfMi(const QByteArray& bytes);
    static QString klasor();

    // Tests lower the size limit instead of sending 50 MB.
    void setMaxBytesForTests(qint64 maxBytes) { maxBytes_ = maxBytes; }

private:
    KubRepository() = default;
    void ayarla(const QJsonObject& index);

    QString indexPath_;
    QHash<QString, QJsonArray> ilac_;
    QList<QJsonArray> kub_;
    std::optional<KubKunyesi> kunye_;
    bool yuklendi_ = false;
    qint64 maxBytes_ = kMaxBytes;
};

// The agency's list page of product documents, opened in the browser; a setting.
QString kubListeSayfasi();

// Dates of the documents: "04.10.2026".
QString kubTarihYazisi(const QDate& date);

}  // namespace davo
