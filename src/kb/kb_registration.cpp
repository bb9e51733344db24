/*
 * Registers the annotation box among the record boxes, marked open for backup.
 */
#include "kb/kb_registration.h"

#include "core/box_catalogue.h"
#include "kb/annotation.h"

namespace davo {

void registerKbLogic() {
    RecordBoxes::add(QString::fromLatin1(AnnotationRepository::kBoxName), RecordBoxes::Backup::open);
}

}  // namespace davo
