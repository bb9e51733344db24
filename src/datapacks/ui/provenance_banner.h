#pragma once

#include <QWidget>

#include "kb/content_item.h"

class QFrame;
class QLabel;

namespace davo {

// The full-width band above a note that says where its content comes from (source, date, review
// status; warning colours when unsourced, unverified or a draft), with the red "unverified
// clinical information" bar above it in the clinical branches. Keys: "provenance-banner",
// its text "provenance-text", the red bar "clinical-warning".
class ProvenanceBanner : public QWidget {
    Q_OBJECT
public:
    // `path`: the titles from the top-level menu down to the item's menu; by default read from
    // the menu store.
    explicit ProvenanceBanner(const ContentItem& item, QWidget* parent = nullptr);
    ProvenanceBanner(const ContentItem& item, const QStringList& path, QWidget* parent = nullptr);

    bool isWarning() const { return warning_; }
    QString text() const;
    bool hasClinicalWarning() const { return clinical_ != nullptr; }

private:
    void paint();

    bool warning_ = false;
    QFrame* clinical_ = nullptr;
    QLabel* clinicalIcon_ = nullptr;
    QLabel* clinicalText_ = nullptr;
    QFrame* band_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace davo
