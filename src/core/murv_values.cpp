/*
 * Converts between Qt variants and the record store's values, in both directions. Writing chooses
 * by the variant's type id and reading by the stored value's kind; lists and maps call the same
 * functions again for their members, so nesting of any depth works. An unsupported type deep
 * inside a container throws out of the whole conversion, and no partial value is returned. Keys
 * have their own narrower pair of functions, with a range check on the way in.
 */
#include "core/murv_values.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "core/ordered_record.h"
#include "murv/box/box_base_impl.h"
#include "murv/object/big_int.h"
#include "murv/object/color.h"
#include "murv/object/date_time.h"
#include "murv/object/duration.h"
#include "murv/object/time_of_day.h"
#include "murv/util/murv_error.h"

namespace davo {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A QVariantMap iterates in ascending key order, so the members are handed to the store in that
// order. Each value goes back through toMurvValue, which may throw for a nested type it does not
// know.
murv::Value mapOf(const QVariantMap& map) {
    murv::ValueMap out;
    out.reserve(static_cast<std::size_t>(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.set(murv::Value(utf8(it.key())), toMurvValue(it.value()));
    return murv::Value::map(std::move(out));
}

// Members are converted one by one through fromMurvValue, so a list may mix kinds and hold further
// lists or maps.
QVariantList listOf(const std::vector<murv::Value>& items) {
    QVariantList out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items) out.append(fromMurvValue(item));
    return out;
}

template <class T>
QVariantList numbersOf(const std::vector<T>& items) {
    QVariantList out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const T& item : items) {
        // std::int64_t is `long` on some platforms, for which QVariant has no constructor of its
        // own; the cast to qlonglong picks one constructor everywhere and gives the same type as a
        // single stored integer.
        if constexpr (std::is_same_v<T, std::int64_t>)
            out.append(QVariant(static_cast<qlonglong>(item)));
        else
            out.append(QVariant(item));
    }
    return out;
}

// Tries the known object types in turn; each `as` gives a null pointer when the value holds
// another type.
QVariant customOf(const murv::Value& value) {
    if (const auto* dt = value.as<murv::DateTime>()) {
        // The instant is the same in both cases; the stored flag only decides whether the result
        // is expressed in UTC or in local time.
        const qint64 ms = dt->millisecondsSinceEpoch();
        return dt->isUtc() ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms);
    }
    if (const auto* t = value.as<murv::TimeOfDay>()) return QTime(t->hour(), t->minute());
    if (const auto* c = value.as<murv::Color>())
        return QColor::fromRgbF(c->red(), c->green(), c->blue(), c->alpha());
    if (const auto* d = value.as<murv::Duration>())
        return QVariant(static_cast<qlonglong>(d->inMilliseconds()));
    // Handed over as decimal text because such a number may not fit into 64 bits. Writing the
    // result back stores a text, not a big integer.
    if (const auto* b = value.as<murv::BigInt>()) return qtext(b->decimal());
    // Other object types are readable only as their text form, so they do not survive a round trip
    // as the same type.
    return qtext(value.toString());
}

}  // namespace

// The switch works on the exact type id, without trying conversions: the text "5" stays a text and
// a whole double stays a double.
murv::Value toMurvValue(const QVariant& value) {
    if (!value.isValid()) return murv::Value();
    switch (value.typeId()) {
        case QMetaType::Nullptr:
            return murv::Value();
        case QMetaType::Bool:
            return murv::Value(value.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::ULong:
            return murv::Value(static_cast<std::int64_t>(value.toLongLong()));
        case QMetaType::ULongLong: {
            const qulonglong v = value.toULongLong();
            // A value above 9223372036854775807 would turn negative in a signed 64-bit integer, so
            // it is stored as the nearest double instead. 18446744073709551615 becomes
            // 18446744073709551616.0, close but no longer exact.
            if (v > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
                return murv::Value(static_cast<double>(v));
            return murv::Value(static_cast<std::int64_t>(v));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return murv::Value(value.toDouble());
        case QMetaType::QString:
            return murv::Value(utf8(value.toString()));
        case QMetaType::QChar:
            return murv::Value(utf8(QString(value.toChar())));
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return murv::Value::byteList(murv::Bytes(bytes.begin(), bytes.end()));
        }
        // Kept apart from a general list, so that it reads back as a QStringList and not as a
        // QVariantList.
        case QMetaType::QStringList: {
            std::vector<std::string> items;
            for (const QString& s : value.toStringList()) items.push_back(utf8(s));
            return murv::Value::stringList(std::move(items));
        }
        case QMetaType::QVariantList: {
            std::vector<murv::Value> items;
            const QVariantList list = value.toList();
            items.reserve(static_cast<std::size_t>(list.size()));
            for (const QVariant& item : list) items.push_back(toMurvValue(item));
            return murv::Value::list(std::move(items));
        }
        case QMetaType::QVariantMap:
            return mapOf(value.toMap());
        case QMetaType::QVariantHash: {
            // A hash has no order of its own: store it in key order, so equal hashes give equal files.
            const QVariantHash hash = value.toHash();
            QVariantMap sorted;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it) sorted.insert(it.key(), it.value());
            return mapOf(sorted);
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // An invalid date-time has no instant to store; it becomes null and reads back as an
            // invalid QVariant, not as an invalid QDateTime.
            if (!dt.isValid()) return murv::Value();
            // Milliseconds are multiplied by 1000, so 1500 ms is passed as 1500000. Only the UTC
            // flag is kept beside the instant: a date-time with a fixed offset or a named zone
            // reads back as the same moment in local time.
            return murv::Value::make<murv::DateTime>(dt.toMSecsSinceEpoch() * 1000, dt.timeSpec() == Qt::UTC);
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            if (!t.isValid()) return murv::Value();
            // Seconds and milliseconds are dropped: 14:35:50 reads back as 14:35:00.
            return murv::Value::make<murv::TimeOfDay>(t.hour(), t.minute());
        }
        case QMetaType::QColor: {
            const QColor c = value.value<QColor>().toRgb();
            // Alpha goes first here, while QColor::fromRgbF in customOf takes it last; the two
            // orders must not be mixed up.
            return murv::Value::make<murv::Color>(c.alphaF(), c.redF(), c.greenF(), c.blueF());
        }
        default:
            // Tested here because the record is the application's own type and has no case label
            // above. Its members are written in the record's own order, unlike those of a hash;
            // reading gives a QVariantMap, which sorts them by key.
            if (const OrderedRecord* record = asOrderedRecord(value)) {
                murv::ValueMap out;
                out.reserve(static_cast<std::size_t>(record->members.size()));
                for (const auto& [k, v] : record->members) out.set(murv::Value(utf8(k)), toMurvValue(v));
                return murv::Value::map(std::move(out));
            }
            throw murv::MurvError(std::string("Cannot write, unknown type: ") + value.metaType().name() +
                                  ". Did you forget to register an adapter?");
    }
}

// The inverse of toMurvValue for the common types, though not for each kind: sets come back as
// lists, and writing those again stores lists.
QVariant fromMurvValue(const murv::Value& value) {
    using K = murv::ValueKind;
    switch (value.kind()) {
        case K::Null:
            return {};
        case K::Int:
            // Integers come back as qlonglong whichever integer type was written, so callers
            // should not compare type ids with the original.
            return QVariant(static_cast<qlonglong>(value.asInt()));
        case K::Double:
            return QVariant(value.asDouble());
        case K::Bool:
            return QVariant(value.asBool());
        case K::String:
            return qtext(value.asString());
        case K::ByteList: {
            const murv::Bytes& b = value.asBytes();
            // This constructor copies the bytes, so the result does not depend on the lifetime of
            // the stored value.
            return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        }
        case K::IntList:
        case K::IntSet:
            return numbersOf(value.asInts());
        case K::DoubleList:
        case K::DoubleSet:
            return numbersOf(value.asDoubles());
        case K::BoolList: {
            QVariantList out;
            for (bool b : value.asBools()) out.append(b);
            return out;
        }
        case K::StringList:
        case K::StringSet: {
            QStringList out;
            out.reserve(static_cast<qsizetype>(value.asStrings().size()));
            for (const std::string& s : value.asStrings()) out.append(qtext(s));
            return out;
        }
        case K::List:
        case K::Set:
            return listOf(value.asValues());
        case K::Map: {
            // Stored maps mostly come from QVariantMaps, so their keys arrive in order and the
            // hint at the end makes each insert constant time; a key out of order still lands
            // in its place, and a repeated key still replaces the earlier value.
            QVariantMap out;
            // A key that is not a string is replaced by its text form. Two stored keys with the
            // same text therefore end as one entry, holding the later value.
            for (const auto& [k, v] : value.asMap())
                out.insert(out.cend(), k.isString() ? qtext(k.asString()) : qtext(k.toString()),
                           fromMurvValue(v));
            return out;
        }
        // Only the keys of the list are returned; the records they refer to are not read here.
        case K::MurvList: {
            QVariantList out;
            for (const murv::Key& k : value.asMurvList().keys) out.append(fromMurvKey(k));
            return out;
        }
        case K::Custom:
            return customOf(value);
    }
    return {};
}

// Numbers outside the permitted range are not refused in the switch: they become a key that is
// still out of range, and checkKey below refuses it. This keeps the range rule in one place.
murv::Key toMurvKey(const QVariant& key) {
    murv::Key out;
    switch (key.typeId()) {
        case QMetaType::QString:
            out = murv::Key(utf8(key.toString()));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            out = murv::Key(static_cast<long long>(key.toLongLong()));
            break;
        case QMetaType::ULongLong: {
            const qulonglong v = key.toULongLong();
            // The cap of 1099511627776 is far above the highest key, 4294967295, so a capped
            // number is still refused. It also keeps the cast within the signed range.
            out = murv::Key(static_cast<long long>(std::min<qulonglong>(v, 1ull << 40)));
            break;
        }
        case QMetaType::Double: {
            // Numbers from JSON arrive as doubles; a whole one is the same key.
            const double d = key.toDouble();
            // 7.0 becomes the key 7, while 2.5 becomes -1 and is refused. NaN differs from itself
            // and takes the same path, and infinity fails the upper bound, so the cast below sees
            // only numbers that fit. 4294967296.0 passes this test and is left to checkKey.
            if (d != std::floor(d) || d < -1 || d > 4294967296.0)
                out = murv::Key(-1);
            else
                out = murv::Key(static_cast<long long>(d));
            break;
        }
        default:
            // Stricter than toMurvValue: a bool or a single QChar can be stored as a value but not
            // used as a key.
            throw murv::MurvError(std::string("Illegal key type: ") +
                                  (key.isValid() ? key.metaType().name() : "null") +
                                  ". Keys need to be Strings or integers.");
    }
    murv::checkKey(out);
    return out;
}

QVariant fromMurvKey(const murv::Key& key) {
    if (key.isInt()) return QVariant(static_cast<qlonglong>(key.asInt()));
    return qtext(key.asString());
}

}  // namespace davo
