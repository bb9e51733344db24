/*
 * Computes a keyed hash over a canonical text of a record and compares it later with the one
 * stored in the record. init fills a single process-wide key slot, and seal and check both consult
 * that slot before they go through mac, which feeds the JSON writer's bytes to the HMAC. The
 * writer must therefore produce the same bytes for a record before and after storage: a change to
 * its escapes, number texts or member order makes existing seals fail.
 */
#include "accounts/record_mac.h"

#include <QMessageAuthenticationCode>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "accounts/password_hash.h"
#include "utils/money_format.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
const QString kMacKey = QStringLiteral("_mac");
// Changing this text turns every stored seal invalid.
constexpr char kDerivationLabel[] = "davo-app-users-mac";
// The length without the closing zero; an edit that adds or drops a character stops the build.
static_assert(sizeof(kDerivationLabel) - 1 == 18);

// The one place the key is held. An empty optional means that sealing is off, which is different
// from an empty key.
std::optional<QByteArray>& sealKey() {
    static std::optional<QByteArray> key;
    return key;
}

void writeString(QByteArray& out, const QString& s) {
    static const char hexDigits[] = "0123456789abcdef";
    auto escape = [&out](char16_t unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hexDigits[(unit >> shift) & 0xF];
    };
    out += '"';
    QString run;  // unescaped characters, written as UTF-8 in one go
    auto flush = [&] {
        out += run.toUtf8();
        run.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        // Both halves of a surrogate pair go into the same run, because toUtf8 can only build the
        // four-byte character when it sees them together. A half without its partner has no UTF-8
        // form and is escaped below, so that different unpaired halves stay different in the
        // sealed text.
        if (high && i + 1 < s.size() && s[i + 1].unicode() >= 0xDC00 && s[i + 1].unicode() <= 0xDFFF) {
            run += s[i];
            run += s[i + 1];
            ++i;
            continue;
        }
        if (u >= 0x20 && u != '"' && u != '\\' && !high && !low) {
            run += s[i];
            continue;
        }
        // The pending run has to be written before the escape, or the characters would change
        // places.
        flush();
        switch (u) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case 0x09:
                out += "\\t";
                break;
            case 0x0A:
                out += "\\n";
                break;
            case 0x0C:
                out += "\\f";
                break;
            case 0x0D:
                out += "\\r";
                break;
            default:
                escape(u);  // other control characters and unpaired surrogates
        }
    }
    flush();
    out += '"';
}

// The stored type picks the form: the number 1 is written as 1, the text "1" with quotes. A value
// that comes back from storage as another kind can therefore break the seal.
void writeJson(QByteArray& out, const QVariant& value) {
    const int type = value.typeId();
    // A null member is written, not left out, so {"a":null} and {} have different seals.
    if (!value.isValid() || type == QMetaType::Nullptr) {
        out += "null";
        return;
    }
    switch (type) {
        case QMetaType::QVariantMap: {
            // QMap keeps its keys sorted by UTF-16 code units: the canonical order.
            const QVariantMap map = value.toMap();
            out += '{';
            bool first = true;
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                if (!first) out += ',';
                first = false;
                writeString(out, it.key());
                out += ':';
                writeJson(out, it.value());
            }
            out += '}';
            return;
        }
        // A hash has no dependable order of its own. Sorting its keys gives the order of the map
        // case, so both containers yield the same text for the same members.
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QStringList keys = hash.keys();
            std::sort(keys.begin(), keys.end());
            out += '{';
            for (qsizetype i = 0; i < keys.size(); ++i) {
                if (i > 0) out += ',';
                writeString(out, keys[i]);
                out += ':';
                writeJson(out, hash.value(keys[i]));
            }
            out += '}';
            return;
        }
        case QMetaType::QVariantList:
        // toList turns the texts into variants, so a string list and a variant list of the same
        // texts are written alike.
        case QMetaType::QStringList: {
            const QVariantList list = value.toList();
            out += '[';
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (i > 0) out += ',';
                writeJson(out, list[i]);
            }
            out += ']';
            return;
        }
        case QMetaType::QString:
            writeString(out, value.toString());
            return;
        case QMetaType::QByteArray: {
            // A byte list is a list of small integers.
            const QByteArray raw = value.toByteArray();
            out += '[';
            for (qsizetype i = 0; i < raw.size(); ++i) {
                if (i > 0) out += ',';
                // Without the cast a byte of 0xFF could come out as -1 instead of 255, depending
                // on the sign of char.
                out += QByteArray::number(static_cast<unsigned char>(raw[i]));
            }
            out += ']';
            return;
        }
        case QMetaType::Bool:
            out += value.toBool() ? "true" : "false";
            return;
        // Integer widths share one text: 5 as Int and 5 as LongLong are both written as 5, so a
        // change of width in storage does no harm.
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            out += QByteArray::number(value.toLongLong());
            return;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
            out += QByteArray::number(value.toULongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // JSON has no number form for NaN and the infinities, so they are written as quoted
            // texts.
            if (std::isfinite(d)) {
                out += shortestDoubleText(d).toLatin1();
            } else {
                writeString(out, std::isnan(d)
                                     ? QStringLiteral("NaN")
                                     : (d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity")));
            }
            return;
        }
        default:
            // Anything JSON has no form for is sealed as its text.
            writeString(out, value.toString());
    }
}
}  // namespace

// The label is the message and the box key is the HMAC key. A second call replaces the held key,
// after which seals made under a different one check as invalid.
QByteArray RecordMac::init(const QByteArray& personalBoxKey) {
    const QByteArray key = QMessageAuthenticationCode::hash(QByteArray(kDerivationLabel), personalBoxKey,
                                                            QCryptographicHash::Sha256);
    sealKey() = key;
    return key;
}

void RecordMac::reset() {
    sealKey().reset();
}

QByteArray RecordMac::canonicalJson(const QVariant& value) {
    QByteArray out;
    writeJson(out, value);
    return out;
}

QString RecordMac::mac(const QString& id, const QVariantMap& record) {
    QVariantMap body = record;
    body.remove(kMacKey);
    // The id is part of the sealed text, so the same record under two ids gets two seals. The JSON
    // contains no raw newline, because writeString escapes it, so the last newline marks where the
    // id ends. The 32-byte digest becomes 44 characters of Base64.
    const QByteArray sealed = QByteArrayLiteral("app_users\n") + id.toUtf8() + '\n' + canonicalJson(body);
    const QByteArray digest = QMessageAuthenticationCode::hash(sealed, sealKey().value_or(QByteArray()),
                                                               QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64());
}

// An old seal is replaced, never covered by the new one, so sealing a sealed record again under
// the same key changes nothing.
QVariantMap RecordMac::seal(const QString& id, const QVariantMap& record) {
    if (!sealKey()) return record;
    QVariantMap sealed = record;
    sealed.remove(kMacKey);
    sealed.insert(kMacKey, mac(id, sealed));
    return sealed;
}

// Without a key the answer is valid before the record is even looked at. A "_mac" that is not text
// counts as missing, just like an absent one; invalid is left for a seal text that differs.
MacState RecordMac::check(const QString& id, const QVariantMap& record) {
    if (!sealKey()) return MacState::valid;
    const QVariant stored = record.value(kMacKey);
    if (stored.typeId() != QMetaType::QString) return MacState::missing;
    return constantTimeEquals(stored.toString(), mac(id, record)) ? MacState::valid : MacState::invalid;
}

namespace {
// Registered during static initialisation, so that a key set by one test need not reach the next.
const TestResets::On kTestReset(ResetStage::State, [] { RecordMac::reset(); });
}  // namespace

}  // namespace davo
