/*
 * Sends Qt values through the conversion to murv values and back, checking the kind in between and
 * the value and type at the end. Values and keys that have no murv form must raise MurvError
 * instead of being changed silently.
 */
#include "core/murv_values.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QTime>

#include "murv/util/murv_error.h"

using namespace davo;

TEST(MurvValues, QtValuesRoundTripAsTheirOwnKinds) {
    // The odd 123 ms shows that milliseconds survive, since a lost fraction would make the
    // instants differ.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1704067200123, Qt::UTC);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(1704067200000);
    const QList<std::pair<QVariant, murv::ValueKind>> cases{
        {QVariant(), murv::ValueKind::Null},
        {true, murv::ValueKind::Bool},
        {42, murv::ValueKind::Int},
        {QVariant(qlonglong(1) << 40), murv::ValueKind::Int},
        {2.5, murv::ValueKind::Double},
        {QString("Çay ğ"), murv::ValueKind::String},
        {QByteArray("\x00\xFF", 2), murv::ValueKind::ByteList},
        {QStringList{"a", "b"}, murv::ValueKind::StringList},
        {QVariantList{1, "x", QVariant()}, murv::ValueKind::List},
        {QVariantMap{{"n", 2}, {"list", QVariantList{1.5}}}, murv::ValueKind::Map},
        {utc, murv::ValueKind::Custom},
        {local, murv::ValueKind::Custom},
        {QTime(13, 45), murv::ValueKind::Custom},
    };
    for (const auto& [qt, kind] : cases) {
        const murv::Value v = toMurvValue(qt);
        EXPECT_EQ(v.kind(), kind) << qt.typeName();
        const QVariant back = fromMurvValue(v);
        EXPECT_EQ(back, qt) << qt.typeName();
        if (qt.isValid()) {
            // Int and LongLong share the kind Int, so a 32-bit 42 may return as LongLong. Other
            // types must come back exactly.
            const bool sameType = back.typeId() == qt.typeId() ||
                                  (qt.typeId() == QMetaType::Int && back.typeId() == QMetaType::LongLong);
            EXPECT_TRUE(sameType) << qt.typeName() << " came back as " << back.typeName();
        }
    }
    // QDateTime equality compares instants, so the loop above would not notice a UTC value that
    // came back as local time.
    EXPECT_EQ(fromMurvValue(toMurvValue(utc)).toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(fromMurvValue(toMurvValue(local)).toDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(fromMurvValue(toMurvValue(QColor(255, 0, 0))).value<QColor>(), QColor(255, 0, 0));
}

TEST(MurvValues, UnknownTypesAndBadKeysAreRefused) {
    EXPECT_THROW(toMurvValue(QVariant(QPointF(1, 2))), murv::MurvError);
    // One unsupported element is enough to refuse the whole list.
    EXPECT_THROW(toMurvValue(QVariantList{QVariant(QPointF(1, 2))}), murv::MurvError);
    // Integer keys reach 4294967295, and the next number is among the refused ones below. A double
    // is accepted when it is whole: 3.0 becomes 3, while 2.5 throws.
    EXPECT_EQ(toMurvKey(QVariant(qlonglong(4294967295LL))), murv::Key(4294967295LL));
    EXPECT_EQ(toMurvKey(3.0), murv::Key(3));
    for (const QVariant& bad : {QVariant(qlonglong(4294967296LL)), QVariant(-1), QVariant(2.5), QVariant(),
                                QVariant(QString(256, 'x')), QVariant(QByteArray("k"))})
        EXPECT_THROW(toMurvKey(bad), murv::MurvError) << bad.typeName();
    EXPECT_EQ(fromMurvKey(murv::Key("é")), QVariant(QString("é")));
}
