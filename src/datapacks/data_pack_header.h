#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace davo {

// The first line of a data pack: what it is and how many distinct records it carries.
struct DataPackHeader {
    QString version;
    qint64 menus = 0;
    qint64 contents = 0;
    qint64 drugs = 0;
    qint64 codes = 0;
    qint64 files = 0;
    // Whether `counts` names `files`: only then does a full install check and prune documents.
    bool filesCounted = false;
    std::optional<QString> extraId;
    std::optional<QString> extraRoot;

    // From the decoded header object. `version` must be a text, `createdAt` a text when present,
    // `counts` and `extra` objects when present, each count a number and the extra's id and root
    // texts: DataPackTypeError otherwise. A count that is not finite or outside signed 64 bits is
    // a DataPackFormatError.
    static DataPackHeader fromMap(const QVariant& header);

    // menus + contents + drugs + codes: the total that install progress counts against.
    qint64 progressTotal() const { return menus + contents + drugs + codes; }
};

}  // namespace davo
