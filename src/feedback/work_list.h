#pragma once

#include <QList>
#include <QString>

namespace davo {

// One open item of the maintainers' to-do file; the text may hold "**" bold markers.
struct WorkItem {
    QString text;
    QString plain() const;
    bool isDecision() const { return text.startsWith(QLatin1String("KARAR")); }
};

struct WorkSection {
    QString title;
    QList<WorkItem> items;
};

struct WorkList {
    QList<WorkSection> sections;
    int open() const;
    int decisions() const;
};

// Reads the open work of a Markdown to-do file: the items "- [ ] …" after the first "## " heading
// that contains "AÇIK İŞLER", grouped under their "### " headings, up to the next "## " heading.
// A file without that heading gives an empty list.
WorkList parseWorkList(const QString& text);

// The file's sections (without those titled "0 ·…") after one section of the open design notes as
// task lines, when there are any.
WorkList mergeWithDesignNotes(const WorkList& file, const QStringList& noteLines);

}  // namespace davo
