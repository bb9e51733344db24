#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace davo {

// A design note: a short remark about one screen, numbered GB-0001, GB-0002… Kept on this device
// only, in "tasarim_notlari" under its id; its screenshot (PNG) lies in the lazy box
// "tasarim_goruntuleri" under the same id.
struct TasarimNotu {
    QString id;
    int no = 0;
    QString tur = QStringLiteral("degisiklik");
    QString metin;
    QString ekran;
    QString rota;
    QString surum;
    QString isletim;
    QString pencere;
    std::optional<QString> kullanici;
    QDateTime createdAt;
    QString durum = QStringLiteral("yeni");
    std::optional<QString> yapildiSurum;
    std::optional<QString> yanit;
    bool goruntuVar = false;

    // "GB-" and the number, at least four digits.
    QString kod() const;
    // New or under review.
    bool acik() const;
    // The type's label, or the stored name when it is unknown.
    QString turAdi() const;

    // All fifteen keys, absent values as null.
    QVariantMap toMap() const;
    // "id" must be a text (RecordFormatError otherwise); everything else falls back to defaults.
    static TasarimNotu fromMap(const QVariantMap& map);

    static const QStringList& turler();    // degisiklik, hata, yeni, soru
    static const QStringList& durumlar();  // yeni, inceleniyor, yapildi, yapilmadi
    static QString turEtiketi(const QString& tur);
    static QString durumEtiketi(const QString& durum);
};

// The note as one Markdown task line of at most 326 characters.
QString tasarimNotuSatiri(const TasarimNotu& not_);

// The name of the operating system the program runs on ("Windows", "macOS", "Linux"…).
QString isletimSistemi();

// Compares a version text with the running program's version: negative when older, 0 when equal,
// positive when newer; three dot-separated numbers, a missing or unreadable part counting as 0.
int surumKarsilastir(const QString& surum, const QString& program);

// The design notes of this device. Every write notifies `changed` once it has finished.
class TasarimNotuRepository : public QObject {
    Q_OBJECT
public:
    static const QString kBoxName;
    static const QString kImageBoxName;

    static TasarimNotuRepository& instance();

    bool available() const;
    // Highest number first; empty without the box.
    QList<TasarimNotu> all() const;
    std::optional<TasarimNotu> byId(const QString& id) const;
    QList<TasarimNotu> ekranIcin(const QString& rota) const;
    // The open notes, lowest number first.
    QList<TasarimNotu> acikOlanlar() const;
    int sonNo() const;

    struct Yeni {
        QString ekran;
        std::optional<QByteArray> goruntu;
        std::optional<QString> kullanici;
        QString metin;
        QString pencere;
        QString rota;
        QString tur;
    };
    // Refusals: std::logic_error "Tasarım notları kutusu açık değil.", std::invalid_argument for a
    // short text or an unknown type. The number is taken before the note is written, so a failed
    // write leaves a gap.
    TasarimNotu ekle(const Yeni& yeni);
    // Nothing for an unknown id; std::invalid_argument for an unknown status.
    void durumGuncelle(const QString& id, const QString& durum, const std::optional<QString>& yapildiSurum,
                       const std::optional<std::optional<QString>>& yanit = std::nullopt);
    // Closes the open notes of older versions that `notlar` name; gives their codes.
    QStringList surumNotlariylaIsaretle(const QStringList& notlar);

    bool seritAcik() const;
    bool bugunGizli() const;
    void bugunGizle();

    // Tests: runs before every write with the box and key about to be written; throwing from it
    // makes that write fail.
    static void setWriteCheckForTests(std::function<void(const QString& box, const QString& key)> check);

Q_SIGNALS:
    void changed();

private:
    TasarimNotuRepository() = default;
};

}  // namespace davo
