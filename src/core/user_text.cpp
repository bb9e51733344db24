/*
 * Turns a caught exception into text for the user, mostly fixed Turkish sentences. userText picks
 * a route by the exception's dynamic type: record-store errors go through an ordered table of
 * message pieces, operating-system errors through their code plus a file path found in the
 * message, and the remaining standard exceptions show their own what() text. The exception_ptr
 * overload unwraps its pointer and takes the same route. Nothing here changes shared state, so
 * calls may come in any order.
 */
#include "core/user_text.h"

#include <cerrno>
#include <system_error>

#include "murv/util/murv_error.h"

namespace davo {

namespace {

// Both pointers refer to string literals, so they stay valid for the whole run; text is decoded as
// UTF-8.
struct EngineText {
    const char* contains;  // a piece of the record store's own (English) message
    const char* text;      // what the user reads
};

// The record store speaks English to its developers; a pharmacist reads these. The first entry
// whose piece occurs in the message wins.
const EngineText kEngineTexts[] = {
    {"Wrong checksum", "Kutu dosyası bozuk: kayıtlardan biri sağlama denetimini geçemedi."},
    {"Could not read value from box", "Kutudan kayıt okunamadı; kutu dosyası bozuk olabilir."},
    {"Could not compact box", "Kutu sıkıştırılamadı: dosya beklenenden önce bitiyor."},
    {"Could not copy the damaged box file", "Bozuk kutu dosyasının kopyası alınamadı."},
    {"Frame has no length", "Kutu dosyası bozuk: uzunluğu olmayan bir kayıt var."},
    {"Frame is too large", "Kayıt saklanamayacak kadar büyük."},
    {"Too many elements", "Kayıt saklanamayacak kadar çok öğe içeriyor."},
    {"nest", "Kayıt saklanamayacak kadar çok iç içe değer içeriyor."},
    {"already open", "Kutu zaten başka bir biçimde açık."},
    {"Box not found", "Kutu açık değil."},
    {"you have to open the box", "Kutu açık değil."},
    {"already been closed", "Kutu kapatılmış; kayıt yapılamadı."},
    {"initialize Murv", "Kayıt deposu başlatılmadı."},
    {"already been initialized", "Kayıt deposu zaten başlatılmış."},
    {"keys need", "Kayıt anahtarı geçersiz."},
    {"Box name", "Kutu adı geçersiz."},
    {"Cannot write, unknown type", "Bu türde bir değer saklanamıyor."},
    {"cannot write a value", "Bu türde bir değer saklanamıyor."},
    {"not valid UTF-8", "Geçersiz karakter içeren bir metin saklanamadı."},
    {"Invalid UTF-8", "Kutu dosyasında okunamayan bir metin var; dosya bozuk olabilir."},
    {"Secure random", "Güvenli rastgele sayı üretilemedi."},
    {"encryption key has to be", "Şifreleme anahtarı geçersiz."},
    {"pad block", "Şifreli kayıt çözülemedi: anahtar bu veriye ait değil ya da kayıt bozuk."},
    {"Encrypted value", "Şifreli kayıt çözülemedi: kayıt bozuk."},
    {"Not enough bytes", "Kutu dosyası bozuk: kayıt beklenenden önce bitiyor."},
    {"unknown typeId",
     "Kutu dosyasında tanınmayan bir kayıt var; dosya bozuk ya da daha yeni bir sürümle "
     "yazılmış olabilir."},
    {"TypeId",
     "Kutu dosyasında tanınmayan bir kayıt var; dosya bozuk ya da daha yeni bir sürümle yazılmış "
     "olabilir."},
    {"Unsupported key type", "Kutu dosyası bozuk: bir kaydın anahtarı okunamadı."},
    {"outside valid range", "Kutu dosyasında geçersiz bir tarih ya da süre var."},
    {"Stored", "Kutu dosyasında okunamayan bir değer var; dosya bozuk olabilir."},
    {"BigInt", "Sayı saklanamadı ya da okunamadı."},
    {"colour", "Kutu dosyasında okunamayan bir renk değeri var."},
};

// The search is case-sensitive and follows table order, so "TypeId" does not match a message with
// "unknown typeId". A new entry must stand above any shorter piece that its messages also contain.
QString engineText(const std::string& message) {
    for (const EngineText& t : kEngineTexts)
        if (message.find(t.contains) != std::string::npos) return QString::fromUtf8(t.text);
    // An unmatched message is replaced rather than passed on, which keeps the store's English
    // wording off the screen.
    return QStringLiteral("Kayıt deposunda beklenmeyen bir hata oluştu.");
}

// The file the storage backend names in its message ("…, path = '/a/b.murv'"); callers mask the
// home folder in it before it is shown.
QString fileNamed(const std::string& message) {
    const std::string marker = "path = '";
    const auto at = message.find(marker);
    if (at == std::string::npos) return {};
    const auto start = at + marker.size();
    // Without a closing quote, end is npos and the length becomes huge; substr then stops at the
    // end of the message.
    const auto end = message.find('\'', start);
    return QString::fromStdString(message.substr(start, end - start));
}

QString fileOperationText(const std::system_error& e) {
    // Compared in an if chain because EAGAIN and EWOULDBLOCK share one value on many platforms,
    // which a switch would reject as duplicate cases.
    const int code = e.code().value();
    QString reason;
    if (code == EACCES || code == EPERM)
        reason = QStringLiteral("dosyaya erişim izni yok");
    else if (code == ENOSPC)
        reason = QStringLiteral("diskte yer kalmadı");
    else if (code == EAGAIN || code == EWOULDBLOCK || code == EBUSY)
        reason = QStringLiteral("dosya başka bir program tarafından kullanılıyor");
    else if (code == ENOENT)
        reason = QStringLiteral("dosya ya da klasör bulunamadı");
    else if (code == EROFS)
        reason = QStringLiteral("disk yalnızca okunabilir");
    else if (code == EIO)
        reason = QStringLiteral("disk okunurken ya da yazılırken hata oluştu");
    else
        reason = QStringLiteral("işletim sistemi işlemi reddetti (kod %1)").arg(code);
    // ENOSPC with the path /a/b.murv ends as "diskte yer kalmadı (/a/b.murv)."; without a path the
    // brackets are left out.
    const QString file = fileNamed(e.what());
    return QStringLiteral("Dosya işlemi başarısız: ") + reason +
           (file.isEmpty() ? QString() : QStringLiteral(" (") + file + QLatin1Char(')')) + QLatin1Char('.');
}

}  // namespace

QString userText(const std::exception& error) {
    if (auto* m = dynamic_cast<const murv::MurvError*>(&error)) return engineText(m->message());
    // These types carry the store's message in what(), so they use the same table.
    if (dynamic_cast<const murv::RangeError*>(&error) || dynamic_cast<const murv::FormatError*>(&error) ||
        dynamic_cast<const murv::ArgumentError*>(&error))
        return engineText(error.what());
    // Only these two categories hold system error codes. A stream failure is also a system_error,
    // but its code 1 belongs to the iostream category and would read as EPERM on Linux.
    if (auto* s = dynamic_cast<const std::system_error*>(&error);
        s &&
        (s->code().category() == std::generic_category() || s->code().category() == std::system_category()))
        return fileOperationText(*s);
    if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("Bellek yetersiz.");
    // RecordFormatError, for instance, arrives here, and its UTF-8 message comes back unchanged.
    return QString::fromUtf8(error.what());
}

QString userText(const std::exception_ptr& error) {
    try {
        // Rethrowing is the only standard way to look inside an exception_ptr, and doing so with a
        // null one is undefined, hence the test.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userText(e);
    } catch (...) {
    }
    // Reached for a null pointer and for a thrown value that is not a std::exception.
    return QStringLiteral("Bilinmeyen hata");
}

}  // namespace davo
