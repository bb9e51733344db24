/*
 * Loads the provinces and districts from a bundled JSON file and answers lookups on them. The text
 * is parsed twice: QJsonDocument first judges whether it is valid JSON, then OrderedObjectReader
 * walks it again to keep the order of the file, which the document would lose. The result is held
 * once per process by load, and lookups scan that list in file order.
 */
#include "utils/tr_geo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <memory>
#include <stdexcept>

#include "utils/platform/asset_bundle.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
const char kFile[] = "assets/il_ilce.json";

// A null pointer means not loaded yet; load fills it and resetForTests empties it.
std::unique_ptr<TrGeo>& held() {
    static std::unique_ptr<TrGeo> geo;
    return geo;
}

[[noreturn]] void malformed() {
    throw std::runtime_error("İl ve ilçe listesi okunamadı: dosya biçimi bozuk.");
}

// Reads the members of the top-level object in the order they stand in the text; QJsonObject
// would sort them by name.
class OrderedObjectReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit OrderedObjectReader(const QString& text) : s_(text) {}

    // Accepts one flat object of string arrays and nothing after it. A name that stands twice
    // gives two entries, of which districts() finds the first.
    QList<std::pair<QString, QStringList>> read() {
        QList<std::pair<QString, QStringList>> out;
        skipBlanks();
        expect('{');
        skipBlanks();
        if (peek() == '}') {
            ++i_;
        } else {
            // After a comma the loop goes back to readString, which insists on a quote, so a
            // trailing comma is refused.
            for (;;) {
                skipBlanks();
                const QString name = readString();
                skipBlanks();
                expect(':');
                skipBlanks();
                out.append({name, readStringArray()});
                skipBlanks();
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect('}');
                break;
            }
        }
        skipBlanks();
        if (i_ != s_.size()) malformed();
        return out;
    }

private:
    // Past the end this gives a null character, which equals none of the expected ones, so a text
    // that breaks off ends in malformed() instead of reading beyond it.
    QChar peek() const { return i_ < s_.size() ? s_[i_] : QChar(); }
    void expect(char c) {
        if (peek() != QLatin1Char(c)) malformed();
        ++i_;
    }
    void skipBlanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    // One JSON string token, decoded by the JSON parser itself.
    QString readString() {
        if (peek() != '"') malformed();
        // A backslash skips the character after it, so an escaped quote does not end the token.
        // That jump may land past the end, hence >= in the check below.
        qsizetype j = i_ + 1;
        while (j < s_.size() && s_[j] != '"') j += s_[j] == '\\' ? 2 : 1;
        if (j >= s_.size()) malformed();
        const QString token = s_.mid(i_, j - i_ + 1);
        i_ = j + 1;
        QJsonParseError err;
        const auto doc = QJsonDocument::fromJson(("[" + token + "]").toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.array().at(0).isString()) malformed();
        return doc.array().at(0).toString();
    }
    QStringList readStringArray() {
        QStringList out;
        expect('[');
        skipBlanks();
        if (peek() == ']') {
            ++i_;
            return out;
        }
        for (;;) {
            skipBlanks();
            out.append(readString());
            skipBlanks();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            expect(']');
            return out;
        }
    }

    const QString& s_;
    qsizetype i_ = 0;
};
}  // namespace

TrGeo TrGeo::fromJson(const QByteArray& json) {
    // The full parser first, so that anything it refuses is refused here too.
    QJsonParseError err;
    const auto doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) malformed();
    const QString text = QString::fromUtf8(json);
    TrGeo geo;
    geo.entries_ = OrderedObjectReader(text).read();
    return geo;
}

const TrGeo& TrGeo::load() {
    if (!held()) {
        const QByteArray bytes = AssetBundle::load(kFile);
        // fromJson finishes before the pointer is set, so a throw leaves nothing half loaded.
        held() = std::make_unique<TrGeo>(fromJson(bytes));
    }
    return *held();
}

void TrGeo::resetForTests() {
    // References handed out by load() dangle after this; callers must fetch them again.
    held().reset();
}

QStringList TrGeo::provinces() const {
    QStringList out;
    out.reserve(entries_.size());
    for (const auto& [name, districts] : entries_) out.append(name);
    return out;
}

QStringList TrGeo::districts(const std::optional<QString>& province) const {
    if (!province) return {};
    // Names must match exactly, letter case included.
    for (const auto& [name, districts] : entries_)
        if (name == *province) return districts;
    return {};
}

bool TrGeo::isValid(const QString& province, const QString& district) const {
    // An unknown province yields an empty list, so any district in it is invalid.
    return districts(province).contains(district);
}

namespace {
// Constructed during static start-up, which registers the reset before a test can call runAll.
const TestResets::On kTestReset(ResetStage::State, [] { TrGeo::resetForTests(); });
}  // namespace

}  // namespace davo
