/*
 * Turns the Markdown to-do text into sections of open items and puts the device's design notes in
 * front of them. parseWorkList() goes through the text once, line by line, and
 * mergeWithDesignNotes() builds a new list from its result without changing it.
 */
#include "feedback/work_list.h"

#include <QStringList>
#include <optional>

namespace davo {

namespace {

// A carriage return counts as a space, so files with Windows line ends parse too. Leading blanks
// stay, so an indented task line is not taken as an item.
QString withoutTrailingBlanks(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    return line.left(end);
}

}  // namespace

QString WorkItem::plain() const {
    // Works on a copy, since remove() changes the string in place.
    return QString(text).remove(QStringLiteral("**"));
}

int WorkList::open() const {
    int n = 0;
    for (const WorkSection& s : sections) n += static_cast<int>(s.items.size());
    return n;
}

int WorkList::decisions() const {
    int n = 0;
    for (const WorkSection& s : sections)
        for (const WorkItem& i : s.items) n += i.isDecision() ? 1 : 0;
    return n;
}

WorkList parseWorkList(const QString& text) {
    WorkList list;
    bool reading = false;
    std::optional<WorkSection> current;
    auto close = [&] {
        // A section without open items is dropped here.
        if (current && !current->items.isEmpty()) list.sections << *current;
        current.reset();
    };
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = withoutTrailingBlanks(raw);
        if (!reading) {
            // The heading that starts the reading is consumed here; otherwise the check below
            // would end the loop on it.
            reading = line.startsWith(QLatin1String("## ")) && line.contains(QStringLiteral("AÇIK İŞLER"));
            continue;
        }
        if (line.startsWith(QLatin1String("## "))) break;
        if (line.startsWith(QLatin1String("### "))) {
            close();
            current = WorkSection{line.mid(4).trimmed(), {}};
        } else if (line.startsWith(QLatin1String("- [ ] "))) {
            // Items before the first "### " heading get a section of their own.
            if (!current) current = WorkSection{QStringLiteral("Açık işler"), {}};
            current->items << WorkItem{line.mid(6).trimmed()};
        }
    }
    // The last section has no heading after it to close it.
    close();
    return list;
}

WorkList mergeWithDesignNotes(const WorkList& file, const QStringList& noteLines) {
    WorkList merged;
    if (!noteLines.isEmpty()) {
        WorkSection notes{QStringLiteral("0 · Programdan gelen tasarım notları"), {}};
        // Cuts the six characters of "- [ ] ", leaving the bare text as parseWorkList() does.
        for (const QString& line : noteLines) notes.items << WorkItem{line.mid(6)};
        merged.sections << notes;
    }
    for (const WorkSection& s : file.sections)
        if (!s.title.startsWith(QStringLiteral("0 ·"))) merged.sections << s;
    return merged;
}

}  // namespace davo
