#include "accounts/record_mac.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "accounts/password_hash.h"

namespace davo {

namespace {
const QString kMacKey = QStringLiteral("_mac");
// Changing this text turns every stored seal invalid.
constexpr char kDerivationLabel[] = "davo-app-users-mac";
static_assert(sizeof(kDerivationLabel) - 1 == 18);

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

// Doubles as the shortest text that reads back to the same value: "1.0", "0.1", "1e+21", "1e-7".
QByteArray doubleText(double d) {
    if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";
    // "d.ddde±x" with as few digits as round-trip needs.
    const QString sci = QString::number(d, 'e', QLocale::FloatingPointShortest);
    const bool negative = sci.startsWith(QChar('-'));
    const qsizetype ePos = sci.indexOf(QChar('e'));
    QString digits = sci.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(QChar('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point after the first n digits
    QString text;
    if (k <= n && n <= 21) {
        text = digits + QString(n - k, QChar('0')) + QStringLiteral(".0");
    } else if (0 < n && n <= 21) {
        text = digits.left(n) + QChar('.') + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        text = QStringLiteral("0.") + QString(-n, QChar('0')) + digits;
    } else {
        const QString mantissa = k == 1 ? digits : digits.left(1) + QChar('.') + digits.mid(1);
        text =
            mantissa + QChar('e') + (n - 1 >= 0 ? QStringLiteral("+") : QString()) + QString::number(n - 1);
    }
    return ((negative ? QStringLiteral("-") : QString()) + text).toLatin1();
}

void writeJson(QByteArray& out, const QVariant& value) {
    const int type = value.typeId();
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
                out += QByteArray::number(static_cast<unsigned char>(raw[i]));
            }
            out += ']';
            return;
        }
        case QMetaType::Bool:
            out += value.toBool() ? "true" : "false";
            return;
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
            if (std::isfinite(d)) {
                out += doubleText(d);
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
    const QByteArray sealed = QByteArrayLiteral("app_users\n") + id.toUtf8() + '\n' + canonicalJson(body);
    const QByteArray digest = QMessageAuthenticationCode::hash(sealed, sealKey().value_or(QByteArray()),
                                                               QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64());
}

QVariantMap RecordMac::seal(const QString& id, const QVariantMap& record) {
    if (!sealKey()) return record;
    QVariantMap sealed = record;
    sealed.remove(kMacKey);
    sealed.insert(kMacKey, mac(id, sealed));
    return sealed;
}

MacState RecordMac::check(const QString& id, const QVariantMap& record) {
    if (!sealKey()) return MacState::valid;
    const QVariant stored = record.value(kMacKey);
    if (stored.typeId() != QMetaType::QString) return MacState::missing;
    return constantTimeEquals(stored.toString(), mac(id, record)) ? MacState::valid : MacState::invalid;
}

}  // namespace davo
