#pragma once

#include <QWidget>
#include <optional>

#include "business/official_document_repository.h"
#include "ui/kit/entity_list_scaffold.h"

class QCheckBox;

namespace davo {

class DateField;
class EntityFormScaffold;
class NoteField;
class TextFormField;

// "Resmi Belgeler": the pharmacy's official documents, dated ones first by date with a deadline
// chip, then the undated by name.
class OfficialDocumentListScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfficialDocumentListScreen(QWidget* parent = nullptr);

    void reload();
    EntityListScaffold<OfficialDocument>* list() const { return list_; }
    void openForm(const std::optional<OfficialDocument>& document);

private:
    QWidget* buildRow(QWidget* parent, const OfficialDocument& document, EntityRowActions* actions);

    OfficialDocumentRepository repository_;
    EntityListScaffold<OfficialDocument>* list_;
};

// The form of one document: name (with six presets), authority, an optional validity date, a
// note, the scan and the home-panel switch. Once saved it holds the stored document.
class OfficialDocumentFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfficialDocumentFormScreen(const std::optional<OfficialDocument>& document,
                                        QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const std::optional<OfficialDocument>& document() const { return document_; }
    std::optional<QDate> chosenDate() const { return validUntil_; }
    void setValidUntil(const QDate& date);
    QCheckBox* validitySwitch() const { return hasDate_; }
    TextFormField* nameField() const { return name_; }

private:
    std::optional<QString> precheck() const;
    void save();

    std::optional<OfficialDocument> document_;
    OfficialDocumentRepository repository_;
    std::optional<QDate> validUntil_;
    AttachmentRef attachment_;
    bool show_ = true;

    TextFormField* name_;
    TextFormField* authority_;
    QCheckBox* hasDate_;
    DateField* date_;
    NoteField* note_;
    EntityFormScaffold* form_;
};

}  // namespace davo
