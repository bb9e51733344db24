#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <optional>

#include "clinical/interaction_rules.h"

namespace davo {

// A rule's severity as a small tinted chip: its range text ("D–X") or letter, " · " and the label;
// "ŞİDDET NOTTA" when the note leaves the severity open.
class SeverityBadge : public QLabel {
    Q_OBJECT
public:
    explicit SeverityBadge(InteractionSeverity severity, std::optional<QString> range = std::nullopt,
                           QWidget* parent = nullptr);

    static QString textFor(InteractionSeverity severity, const std::optional<QString>& range);
    // In the current theme.
    static QColor colourOf(InteractionSeverity severity);

private:
    void paint();

    InteractionSeverity severity_;
};

// Where a rule comes from and how far it was reviewed, in at most two muted lines. An unreviewed
// rule (no stamp, "dogrulanmadi", "taslak") starts with its stamp in capitals in the error colour.
class RuleSourceLine : public QLabel {
    Q_OBJECT
public:
    explicit RuleSourceLine(const InteractionRule& rule, QWidget* parent = nullptr);

    // The label of a review stamp ("resmi" -> "Resmî kaynaktan aktarım"); any other stamp is its own.
    static QString stampLabel(const QString& stamp);
    static bool isWarningStamp(const QString& stamp);
    // The capitals and two blanks in front of an unreviewed rule's line; empty for a reviewed one.
    static QString warningPart(const InteractionRule& rule);
    // "Kaynak: ", the source and, for a reviewed stamp, " · " and its label.
    static QString sourcePart(const InteractionRule& rule);

    // The whole line as the rule gives it, before any cut to two lines.
    QString fullText() const { return warning_ + source_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QString html(const QString& warning, const QString& source) const;

    QString warning_;
    QString source_;
};

}  // namespace davo
