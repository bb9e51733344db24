#pragma once

#include <QString>

namespace davo::samplepack {

// What one load wrote.
struct SamplePackCounts {
    QString version;
    int menus = 0;
    int contents = 0;
    int codes = 0;
    int files = 0;
};

// The sample knowledge base beside this file (sample_pack.ndjson).
QString sourcePath();

// Writes the pack's menus, items, code lists, documents and (when "content_versions" is open) note
// version histories through the knowledge-base stores:
// "menu_nodes", "content_items" and "code_lists" must be open as start-up opens them (or released),
// the document store's folder set. Runs inside the stores' full-box section, so the memory copies
// follow. A line that is not a JSON object, a header that is not a full data pack, a document
// whose digest does not match or counts that differ from the header throw std::runtime_error.
// The data-pack installer installs the same file in the program; this loader is for tests.
SamplePackCounts loadSamplePack(const QString& path = sourcePath());

}  // namespace davo::samplepack
