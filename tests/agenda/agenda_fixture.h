#pragma once

#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/settings_keys.h"
#include "support/davo_test.h"
#include "support/loopback_http_server.h"

namespace davo {

// An open settings box, with the agency's and the news feeds' hosts pointing at a loopback server.
struct AgendaFixture : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<testing::LoopbackHttpServer> server;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
        server = std::make_unique<testing::LoopbackHttpServer>();
        settings().put(QString("outside_probe_host:titck"), server->base());
        settings().put(QString("outside_probe_host:eczaci-dergisi"), server->base());
        settings().put(QString::fromLatin1(settings_keys::kNewsSearchHost), server->base());
    }
    void TearDown() override {
        server.reset();
        DavoTest::TearDown();
    }
    static DataBox& settings() { return BoxStore::box("be_settings"); }
};

}  // namespace davo
