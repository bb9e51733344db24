#pragma once

#include <QScrollArea>
#include <QWidget>

#include "clinical/code_node_info.h"

namespace davo {

// The WHO entity address of an ICD-11 code ("code-node-uri") with a button into the WHO browser
// ("code-node-uri-open") and the licence line. Takes no space when the code has no address.
class Icd11AddressView : public QWidget {
    Q_OBJECT
public:
    explicit Icd11AddressView(const QString& code, QWidget* parent = nullptr);
};

// One code node or code-list entry ("code-node-card"): the code with its classification, its
// text and path, the ICD-11 address, the ATC group's drugs ("code-node-drug-" and the barcode)
// and the notes that mention it ("code-node-note-" and the id); "code-node-empty" when neither.
class CodeNodeCard : public QScrollArea {
    Q_OBJECT
public:
    explicit CodeNodeCard(CodeNodeInfo info, QWidget* parent = nullptr);

    const CodeNodeInfo& info() const { return info_; }

private:
    void build();

    CodeNodeInfo info_;
};

// The card of a menu node, or nullptr when its path names no classification or its title is no
// code (the menu screen then shows its empty text).
QWidget* codeNodeCardForMenu(const QString& nodeId);

}  // namespace davo
