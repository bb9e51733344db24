#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// One regional pharmacists' chamber. Every text but the name may be empty.
struct Chamber {
    QString name;
    QStringList provinces;  // in the table's order
    QString phone;
    QString email;
    QString web;
    QString address;
    QString president;
};

// The directory of the 60 regional chambers serving the 81 provinces, shipped with the program
// and parsed on first use. One line per chamber, seven "|"-separated columns: name, provinces
// (","-separated), phone, e-mail, website, postal address, president. Lines are ordered by name
// in code-unit order.
const QList<Chamber>& allChambers();
// The chamber serving the province (compared folded); none for a blank or unknown province.
std::optional<Chamber> chamberForProvince(const std::optional<QString>& province);
// The chambers whose name, provinces or address contain the folded query, in table order; a
// query that folds to nothing gives every chamber.
QList<Chamber> searchChambers(const QString& query);

// Reads a directory text as described above; lines with fewer than seven columns or without a
// name are skipped.
QList<Chamber> parseChamberTable(const QString& text);

// The province in the logged-in user's member profile; none when nobody is logged in or the user
// has no profile.
std::optional<QString> profileProvince();
// The logged-in user's own chamber: that of the profile's province.
std::optional<Chamber> ownChamber();

// The lines a chamber's copy button puts on the clipboard: name, president, phone, e-mail,
// website and address, each only when not empty.
QString chamberCopyText(const Chamber& chamber);
// A "tel:" link of the phone's digits and "+" signs.
QString chamberTelLink(const QString& phone);

// Tests: another directory text in place of the shipped one (an empty text restores it).
void setChamberTableForTests(const QString& text);

}  // namespace davo
