#pragma once

#include <QDateTime>
#include <QString>

// What the window benchmarks write into a home before they open the program: the account the
// shell opens for, a knowledge base and dated register records. Each writes through the boxes of
// BoxStore, which must already be open.
namespace davo::bench {

// One owner account with the terms accepted, logged in; with `remember` the next start logs it
// in by itself ("Beni hatırla").
void writeOwnerAccount(bool remember = false);

// `menus` menus and `notes` notes of 1-5 KB of pharmacy words, under those menus.
void writeKnowledgeBase(int notes = 20000, int menus = 2000);

// `count` records spread over the dated registers the reminders read, around `now`.
void writeRegisterRecords(int count, const QDateTime& now);

}  // namespace davo::bench
