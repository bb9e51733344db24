/*
 * Holds the directory of regional chambers as text compiled into the program and answers lookups
 * on it by province, by search text and for the logged-in user. One parser reads both the shipped
 * table and a test's replacement, and allChambers chooses between the two for every lookup.
 * Province and query comparisons fold both sides with foldSearch, so differences that folding
 * removes do not matter. The remaining functions lay out one chamber for the clipboard or a
 * telephone link.
 */
#include "agenda/chambers.h"

#include "accounts/auth_controller.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Names and provinces follow the pharmacists' association's list of regional chambers
// (25.09.2026). No source at hand gives their phone, e-mail, website, address or president, so
// those columns stay empty rather than guessed.
const char kShippedTable[] =
    "Adana Eczacı Odası|Adana|||||\n"
    "Adıyaman Eczacı Odası|Adıyaman|||||\n"
    "Afyonkarahisar Eczacı Odası|Afyonkarahisar|||||\n"
    "Aksaray Eczacı Odası|Kırşehir,Aksaray|||||\n"
    "Amasya Eczacı Odası|Amasya|||||\n"
    "Ankara Eczacı Odası|Ankara,Kırıkkale|||||\n"
    "Antalya Eczacı Odası|Antalya|||||\n"
    "Aydın Eczacı Odası|Aydın|||||\n"
    "Ağrı Eczacı Odası|Ağrı|||||\n"
    "Balıkesir Eczacı Odası|Balıkesir|||||\n"
    "Batman Eczacı Odası|Muş,Batman|||||\n"
    "Burdur Eczacı Odası|Burdur|||||\n"
    "Bursa Eczacı Odası|Bursa|||||\n"
    "Denizli Eczacı Odası|Denizli|||||\n"
    "Diyarbakır Eczacı Odası|Diyarbakır|||||\n"
    "Düzce Eczacı Odası|Düzce|||||\n"
    "Edirne Eczacı Odası|Edirne|||||\n"
    "Elazığ Eczacı Odası|Bingöl,Elazığ,Tunceli|||||\n"
    "Erzincan Eczacı Odası|Erzincan|||||\n"
    "Erzurum Eczacı Odası|Erzurum,Kars,Bayburt,Ardahan,Iğdır|||||\n"
    "Eskişehir Eczacı Odası|Bilecik,Eskişehir|||||\n"
    "Gaziantep Eczacı Odası|Gaziantep,Kilis|||||\n"
    "Giresun Eczacı Odası|Giresun|||||\n"
    "Hatay Eczacı Odası|Hatay|||||\n"
    "Isparta Eczacı Odası|Isparta|||||\n"
    "Kahramanmaraş Eczacı Odası|Kahramanmaraş|||||\n"
    "Karaman Eczacı Odası|Karaman|||||\n"
    "Kastamonu Eczacı Odası|Çankırı,Kastamonu,Karabük|||||\n"
    "Kayseri Eczacı Odası|Kayseri|||||\n"
    "Kocaeli Eczacı Odası|Kocaeli|||||\n"
    "Konya Eczacı Odası|Konya|||||\n"
    "Kütahya Eczacı Odası|Kütahya|||||\n"
    "Kırklareli Eczacı Odası|Kırklareli|||||\n"
    "Malatya Eczacı Odası|Malatya|||||\n"
    "Manisa Eczacı Odası|Manisa|||||\n"
    "Mardin Eczacı Odası|Mardin|||||\n"
    "Mersin Eczacı Odası|Mersin|||||\n"
    "Muğla Eczacı Odası|Muğla|||||\n"
    "Nevşehir Eczacı Odası|Nevşehir|||||\n"
    "Niğde Eczacı Odası|Niğde|||||\n"
    "Ordu Eczacı Odası|Ordu|||||\n"
    "Osmaniye Eczacı Odası|Osmaniye|||||\n"
    "Rize Eczacı Odası|Rize|||||\n"
    "Sakarya Eczacı Odası|Bolu,Sakarya|||||\n"
    "Samsun Eczacı Odası|Samsun,Sinop|||||\n"
    "Siirt Eczacı Odası|Siirt|||||\n"
    "Sivas Eczacı Odası|Sivas|||||\n"
    "Tekirdağ Eczacı Odası|Tekirdağ|||||\n"
    "Tokat Eczacı Odası|Tokat|||||\n"
    "Trabzon Eczacı Odası|Artvin,Gümüşhane,Trabzon|||||\n"
    "Uşak Eczacı Odası|Uşak|||||\n"
    "Van Eczacı Odası|Bitlis,Hakkari,Van|||||\n"
    "Yozgat Eczacı Odası|Yozgat|||||\n"
    "Zonguldak Eczacı Odası|Zonguldak,Bartın|||||\n"
    "Çanakkale Eczacı Odası|Çanakkale|||||\n"
    "Çorum Eczacı Odası|Çorum|||||\n"
    "İstanbul Eczacı Odası|İstanbul,Yalova|||||\n"
    "İzmir Eczacı Odası|İzmir|||||\n"
    "Şanlıurfa Eczacı Odası|Şanlıurfa|||||\n"
    "Şırnak Eczacı Odası|Şırnak|||||";

// The text is kept beside the parsed list only so that allChambers can tell whether a replacement
// is in force.
QString& tableOverride() {
    static QString text;
    return text;
}

// Parsed once, on the first call; the list then lives until the program ends, so references to it
// stay valid.
QList<Chamber>& shipped() {
    static QList<Chamber> list = parseChamberTable(QString::fromUtf8(kShippedTable));
    return list;
}

// A reference that allChambers gave out earlier may point at this list, so its contents change
// when a test sets another table.
QList<Chamber>& overridden() {
    static QList<Chamber> list;
    return list;
}

}  // namespace

QList<Chamber> parseChamberTable(const QString& text) {
    QList<Chamber> out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('|'));
        // Empty columns count, because split keeps empty parts: "Adana Eczacı Odası|Adana|||||"
        // has six bars and so gives seven fields, the last five empty. Columns beyond the seventh
        // are ignored.
        if (f.size() < 7 || f[0].trimmed().isEmpty()) continue;
        Chamber c;
        // The name and the contact columns are stored as written; only the provinces are trimmed.
        c.name = f[0];
        // "Kırşehir,Aksaray" gives two provinces. Empty pieces are dropped, so a stray comma adds
        // no blank province.
        for (const QString& p : f[1].split(QLatin1Char(','))) {
            const QString province = p.trimmed();
            if (!province.isEmpty()) c.provinces << province;
        }
        c.phone = f[2];
        c.email = f[3];
        c.web = f[4];
        c.address = f[5];
        c.president = f[6];
        out << c;
    }
    return out;
}

// Only an empty text means no replacement. A non-empty text without one readable line puts an
// empty directory in force.
const QList<Chamber>& allChambers() {
    return tableOverride().isEmpty() ? shipped() : overridden();
}

// The first match in table order wins. "Yalova" gives the İstanbul chamber, whose provinces are
// "İstanbul,Yalova". The result is a copy, so it outlives a change of table.
std::optional<Chamber> chamberForProvince(const std::optional<QString>& province) {
    if (!province || province->trimmed().isEmpty()) return std::nullopt;
    const QString key = foldSearch(*province);
    for (const Chamber& c : allChambers())
        for (const QString& p : c.provinces)
            if (foldSearch(p) == key) return c;
    return std::nullopt;
}

QList<Chamber> searchChambers(const QString& query) {
    const QString key = foldSearch(query);
    if (key.isEmpty()) return allChambers();
    QList<Chamber> out;
    for (const Chamber& c : allChambers()) {
        // The blanks keep the end of one column from running into the start of the next. Phone,
        // e-mail, website and president are not searched. "Kars" finds the Erzurum chamber through
        // its provinces.
        const QString text =
            c.name + QLatin1Char(' ') + c.provinces.join(QStringLiteral(", ")) + QLatin1Char(' ') + c.address;
        if (foldSearch(text).contains(key)) out << c;
    }
    return out;
}

std::optional<QString> profileProvince() {
    const std::optional<AppUser>& user = AuthController::instance().currentUser();
    if (!user || !user->profile) return std::nullopt;
    // The province is handed on unchecked; chamberForProvince turns a blank one into none.
    return user->profile->province;
}

// No login, no profile, a blank province and a province outside the table all end as none.
std::optional<Chamber> ownChamber() {
    return chamberForProvince(profileProvince());
}

QString chamberCopyText(const Chamber& chamber) {
    QStringList lines{chamber.name};
    // Empty fields add no line, so a shipped chamber, with its contact columns empty, copies as
    // its name alone.
    for (const QString& v : {chamber.president, chamber.phone, chamber.email, chamber.web, chamber.address})
        if (!v.isEmpty()) lines << v;
    return lines.join(QLatin1Char('\n'));
}

// Blanks, brackets and dashes are dropped: "+90 (322) 000 00 00" gives "tel:+903220000000". A
// phone without digits or "+" gives the bare "tel:".
QString chamberTelLink(const QString& phone) {
    QString number;
    for (QChar c : phone)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')) number += c;
    return QStringLiteral("tel:") + number;
}

// Text and list must change together, since allChambers decides by the text but returns the list.
// An empty text clears both, and the shipped list, which is never altered here, is used again.
void setChamberTableForTests(const QString& text) {
    tableOverride() = text;
    overridden() = parseChamberTable(text);
}

namespace {
// The default text is empty, so a reset brings back the shipped directory.
const TestResets::On kTestReset(ResetStage::Seams, [] { setChamberTableForTests({}); });
}  // namespace

}  // namespace davo
