#pragma once
// The service in the test's own process on a free loopback port, with a SQLite file and the
// request log in a temporary folder of its own: the setup every in-process test of the
// service shares.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/Service.h"
#include "server/rankd_process.h"

namespace rankd_test {

class ServiceFixture : public ::testing::Test {
protected:
    void start(const rankd::Options& o) {
        store_ = rankd::openStore(tmp_ / "ranks.sqlite", o.threads);
        log_ = std::make_unique<rankd::RequestLog>(tmp_ / "requests.log");
        service_ = std::make_unique<rankd::RankService>(*store_, o, *log_);
        port_ = service_->bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { service_->serve(); });
        std::atomic<bool> never{false};
        service_->waitUntilServing(never);
    }
    void TearDown() override {
        if (service_)
            service_->stop();
        if (thread_.joinable())
            thread_.join();
    }

    TempDir tmp_;
    std::unique_ptr<rankd::RankStore> store_;
    std::unique_ptr<rankd::RequestLog> log_;
    std::unique_ptr<rankd::RankService> service_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace rankd_test
