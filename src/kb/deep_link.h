#pragma once

#include <QString>

namespace davo {

// Web addresses that point into the web edition of the knowledge base:
// <base>#/m/<node id> for a menu, <base>#/i/<item id> for an item, <base>#/ for anything else.
// The base is the web edition's host (a setting, "kb_web_edition_host") followed by "/app/".
class DeepLink {
public:
    // Whether the setting names an https address with a host; links are offered only then.
    static bool available();
    // Empty while the web edition is not available.
    static QString base();
    // The id is percent-encoded, so ids with blanks, "#", "?" or "/" keep the link whole.
    static QString pathForRef(const QString& ref);
    // Empty while the web edition is not available.
    static QString shareUrl(const QString& ref);
};

}  // namespace davo
