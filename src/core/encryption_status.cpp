/*
 * Reduces the report on the personal boxes to one lock flag and one Turkish sentence for the
 * settings. The cases are tried in order and the first match wins, so only the first one reports a
 * closed lock.
 */
#include "core/encryption_status.h"

namespace davo {

EncryptionStatus encryptionStatus(const PersonalBoxesReport& report) {
    // The second condition keeps a report without a single encrypted box from being shown as
    // locked.
    if (report.allEncrypted() && !report.encrypted.isEmpty())
        return {true,
                QStringLiteral("Açık: kişisel kutular bu cihazda AES ile şifreli saklanıyor (%1). Dışa "
                               "aktardığınız yedek dosyaları, yedek parolası tanımlıysa AES ile şifrelenir.")
                    .arg(report.keyPlace == SecretPlace::OwnerFile
                             ? QStringLiteral("anahtar zincirine erişilemediği için anahtar, yalnızca bu "
                                              "kullanıcının okuyabildiği bir dosyada")
                             : QStringLiteral("anahtar işletim sisteminin anahtar zincirinde"))};
    // Comes before the plain case: a report with two failed boxes and one plain box shows the
    // failure, with the count 2.
    if (!report.failed.isEmpty())
        return {false,
                QStringLiteral("Şifreli kişisel veriler açılamadı (%1 kutu): anahtar bulunamadı. Verileriniz "
                               "silinmedi; bu oturumda boş görünür. Anahtar zincirine erişimi kontrol edin.")
                    .arg(report.failed.size())};
    if (!report.plain.isEmpty())
        return {false,
                QStringLiteral("Anahtar zincirine erişilemedi; kişisel veriler bu açılışta şifresiz. Sonraki "
                               "açılışta yeniden denenecek.")};
    return {false, QStringLiteral("Bu ortamda şifreleme kullanılmıyor.")};
}

}  // namespace davo
