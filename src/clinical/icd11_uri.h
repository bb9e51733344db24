#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace davo {

inline constexpr char kIcd11UriAssetPath[] = "assets/data/davo_icd11_uri.tsv.gz";

// The table of the shipped file: one "CODE<tab>entity id" per line (line feed, CR LF or CR);
// comment lines ("#"), empty lines, lines without a tab or starting with one are skipped. The code
// is kept as written, the id trimmed; a code written twice keeps its last id.
QHash<QString, QString> parseIcd11UriTablosu(const QString& text);

// "http://<entity host>/icd/release/11/mms/" and the id unchanged.
QString icd11Uri(const QString& entityId);
// "https://<browser host>/browse/latestrelease/mms/en#" and the id's first "/" part; with more
// parts "/mms/" and the rest joined by "/" follow.
QString icd11TarayiciBaglantisi(const QString& entityId);

// ICD-11 code -> WHO entity id, read once per run from the shipped file. A missing or damaged
// file leaves the table empty and is not tried again.
class Icd11UriRepository {
public:
    static Icd11UriRepository& instance();

    // Loads the table on the first call; later calls do nothing. Never fails.
    void ensureLoaded();
    bool isLoaded() const { return table_.has_value(); }
    // The entity id of the code (trimmed, upper case); none when absent or not loaded yet.
    std::optional<QString> ek(const QString& code) const;

    // Tests: a table of their own, or back to "not loaded".
    void setTableForTests(QHash<QString, QString> table) { table_ = std::move(table); }
    void resetForTests() { table_.reset(); }

private:
    std::optional<QHash<QString, QString>> table_;
};

}  // namespace davo
