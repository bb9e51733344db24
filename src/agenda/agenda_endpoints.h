#pragma once

#include <QString>

namespace davo {

// Where the agenda's outside requests go and how they introduce themselves; each a setting with
// its default here. A base is a scheme and host without a trailing "/".
class AgendaEndpoints {
public:
    // The medicines agency's site (the same setting its service probe uses).
    static QString agencyBase();
    // The User-Agent of the announcement page requests: "agenda_user_agent", default
    // "Mozilla/5.0 (DAVO)".
    static QString userAgent();
    // The pharmacy magazine's site (the probe's setting; empty while no address is known).
    static QString magazineBase();
    // The news search service: "news_search_host", default "https://news.google.com".
    static QString newsSearchBase();
    // The Council of State's public decision search: the probe's setting
    // "outside_probe_host:danistay".
    static QString decisionSearchBase();
    // The Court of Cassation's public decision search page, opened in the browser only:
    // "yargitay_search_page", default "https://karararama.yargitay.gov.tr".
    static QString yargitaySearchPage();
};

}  // namespace davo
