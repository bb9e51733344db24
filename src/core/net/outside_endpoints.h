#pragma once

#include <QString>

namespace davo {

// Where the program's outside requests go, each a setting of the deployment with its default here
// and nowhere else. A base address is a scheme and host (and port), without a trailing "/".
class OutsideEndpoints {
public:
    // The publisher's data host; its manifest lies at "/manifest.json". Empty while the deployment
    // has named none.
    static QString dataHost();
    // The base address of the probed service `probeId` (see serviceProbes).
    static QString probeBase(const QString& probeId);
    // The site a data source's newer releases are looked up on: "titck" (the medicines agency,
    // the same site its probe tries), "who_release" (WHO's ICD release files), "aemps" (the Spanish
    // medicines agency).
    static QString upstreamHost(const QString& kind);
    // The hosting provider's console address, project and site of the published data host, for
    // the footnote of the traffic screen. Empty when the deployment named none.
    static QString hostingConsoleUrl();
    static QString hostingProject();
    static QString hostingSite();
};

}  // namespace davo
