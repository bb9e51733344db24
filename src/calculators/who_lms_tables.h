#pragma once

#include <QString>
#include <span>
#include <vector>

namespace davo {

// The WHO growth reference tables that ship beside the program, sixteen files
// "assets/who/<name>.bin". Each file is a bare run of little-endian binary64 numbers, one
// (L, M, S) row after another, with no header; its size must be exactly rows × 24 bytes:
//
//   bmi_{boys,girls}_daily, hfa_{boys,girls}_daily, hcfa_{boys,girls}   1857 rows (days 0-1856)
//   bmi_{boys,girls}_5to19, hfa_{boys,girls}_5to19                       168 rows (months 61-228)
//   acfa_{boys,girls}                                                    1766 rows (days 91-1856)
//   wfl_{boys,girls}                                                      651 rows (45.0-110.0 cm)
//   wfh_{boys,girls}                                                      551 rows (65.0-120.0 cm)

// What a load answered: loaded, or the first file that failed and why (in Turkish).
struct WhoLoadResult {
    bool loaded = false;
    QString file;    // "assets/who/hcfa_boys.bin"
    QString reason;  // "dosya bulunamadı", "beklenen 44568 bayt, dosyada 100 bayt", ...

    // "DSÖ tabloları yüklenemedi (<dosya>): <neden>"; empty when loaded.
    QString message() const;
};

// The process-wide store of the tables, filled once from the asset bundle and shared read-only.
class WhoLms {
public:
    // Reads every table not yet stored, in a fixed order, and stops at the first file that is
    // missing, unreadable, of the wrong size or holds a number that is not finite; that table is
    // not stored, the ones read before it stay, and the next call tries the rest again. Once all
    // are stored it reads nothing.
    static WhoLoadResult load();
    static bool isLoaded();
    // The table's numbers; throws std::logic_error naming the table when it is not stored.
    static std::span<const double> of(const QString& name);
    // The names in load order, and how many rows each file must hold.
    static const QStringList& names();
    static int expectedRows(const QString& name);
    // Forgets every table (tests that point the asset bundle elsewhere).
    static void resetForTests();

    static std::span<const double> bmiBoysDaily() { return of(QStringLiteral("bmi_boys_daily")); }
    static std::span<const double> bmiGirlsDaily() { return of(QStringLiteral("bmi_girls_daily")); }
    static std::span<const double> bmiBoys5to19() { return of(QStringLiteral("bmi_boys_5to19")); }
    static std::span<const double> bmiGirls5to19() { return of(QStringLiteral("bmi_girls_5to19")); }
    static std::span<const double> hfaBoysDaily() { return of(QStringLiteral("hfa_boys_daily")); }
    static std::span<const double> hfaGirlsDaily() { return of(QStringLiteral("hfa_girls_daily")); }
    static std::span<const double> hfaBoys5to19() { return of(QStringLiteral("hfa_boys_5to19")); }
    static std::span<const double> hfaGirls5to19() { return of(QStringLiteral("hfa_girls_5to19")); }
    static std::span<const double> hcfaBoys() { return of(QStringLiteral("hcfa_boys")); }
    static std::span<const double> hcfaGirls() { return of(QStringLiteral("hcfa_girls")); }
    static std::span<const double> acfaBoys() { return of(QStringLiteral("acfa_boys")); }
    static std::span<const double> acfaGirls() { return of(QStringLiteral("acfa_girls")); }
    static std::span<const double> wflBoys() { return of(QStringLiteral("wfl_boys")); }
    static std::span<const double> wflGirls() { return of(QStringLiteral("wfl_girls")); }
    static std::span<const double> wfhBoys() { return of(QStringLiteral("wfh_boys")); }
    static std::span<const double> wfhGirls() { return of(QStringLiteral("wfh_girls")); }
};

}  // namespace davo
