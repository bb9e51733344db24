#pragma once

// Every key the program keeps in the settings box "be_settings", in one table, so that no two
// areas pick the same key and a reader finds what is stored where.
namespace davo::settings_keys {

// Appearance.
inline constexpr char kThemeMode[] = "app_theme_mode";
inline constexpr char kTextScale[] = "app_text_scale";
inline constexpr char kLifeDayBanner[] = "app_life_day_banner";

// Terms of use, accounts and badges.
inline constexpr char kDisclaimerAcceptedVersion[] = "disclaimer_accepted_version";
inline constexpr char kDefaultPassword[] = "accounts_default_password";
inline constexpr char kBadgeThresholds[] = "badge_thresholds";
// Followed by a module's key: the switches before they moved to the access box.
inline constexpr char kAccessFeaturePrefix[] = "access_feature_";

// Knowledge base.
inline constexpr char kMenuSeedLastResult[] = "menu_seed_last_result_20260919";
inline constexpr char kNavRecents[] = "nav_recents";
inline constexpr char kNavFavorites[] = "nav_favorites";
// The host of the web edition that shared links point into ("https://…").
inline constexpr char kKbWebEditionHost[] = "kb_web_edition_host";

// Agenda and reminders.
inline constexpr char kRecallEnabled[] = "recall:enabled";
inline constexpr char kPushNotificationsEnabled[] = "push_notifications_enabled";
inline constexpr char kPaymentReminderDays[] = "payment_reminder_days";
// The User-Agent of the agency's announcement page requests, and the news search service's host.
inline constexpr char kAgendaUserAgent[] = "agenda_user_agent";
inline constexpr char kNewsSearchHost[] = "news_search_host";
// The Court of Cassation's decision search page, opened in the browser from the case candidates.
inline constexpr char kYargitaySearchPage[] = "yargitay_search_page";

// Outside web access: the publisher's data host (its manifest lies at "/manifest.json"), the
// address of each probed service (followed by the probe's id), and where the hosting provider's
// console shows the published site's visitors.
inline constexpr char kDataHost[] = "outside_data_host";
inline constexpr char kProbeHostPrefix[] = "outside_probe_host:";
inline constexpr char kHostingConsoleUrl[] = "outside_hosting_console_url";
inline constexpr char kHostingProject[] = "outside_hosting_project";
inline constexpr char kHostingSite[] = "outside_hosting_site";
// Data sources: the sites asked for newer releases (followed by the site's kind), the stored
// upstream results (JSON), the last completed check and the states already notified.
inline constexpr char kUpstreamHostPrefix[] = "outside_upstream_host:";
inline constexpr char kSourceUpstreamResults[] = "veriKaynaklari:ust";
inline constexpr char kSourceLastCheck[] = "veriKaynaklari:at";
inline constexpr char kSourceNotified[] = "veriKaynaklari:bildirilen";

// Drug card: the medicines agency's list page of product documents (opened in the browser) and
// the host of its pharmacopoeia site (named beside the pharmacopoeia index).
inline constexpr char kKubListPage[] = "drugs_kub_list_page";
inline constexpr char kPharmacopoeiaHost[] = "drugs_pharmacopoeia_host";

// Clinical checks: the address of a numbered source of the interaction tables (followed by its
// row number).
inline constexpr char kClinicalSourceUrlPrefix[] = "clinical_source_url:";
// Code lists: the hosts of WHO's ICD entity identifiers and of the ICD-11 browser.
inline constexpr char kIcd11EntityHost[] = "clinical_icd11_entity_host";
inline constexpr char kIcd11BrowserHost[] = "clinical_icd11_browser_host";

// Calculators: the severance ceiling last used, and when it was entered (kept for the record).
inline constexpr char kSeveranceCeiling[] = "kidem_tavani";
inline constexpr char kSeveranceCeilingDate[] = "kidem_tavani_tarih";

// SGK receivables: the institution's pharmacy portal opened inside the program, its start (login)
// page and the domain its pages must stay in. Both are empty until the user enters them.
inline constexpr char kMedulaStartAddress[] = "sgk_medula_start_address";
inline constexpr char kMedulaAllowedDomain[] = "sgk_medula_allowed_domain";

// Backups: whether a backup password is kept in the secure storage.
inline constexpr char kBackupPasswordSet[] = "backup_password_set";

// Feedback: the address of the publisher's central service; empty (the default) keeps feedback and
// library submissions on this device.
inline constexpr char kCentralBaseUrl[] = "central_base_url";

// Personal finance: snapshots kept here before they had their own box.
inline constexpr char kNetWorthSnapshots[] = "net_worth_snapshots";

}  // namespace davo::settings_keys
