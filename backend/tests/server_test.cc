/*
 * Exercises the application's own router through a real loopback connection, and the parsing of
 * listen addresses directly. The fixture writes a small UI into a temporary directory, builds the
 * router over it and runs the server on a second thread. Each request then goes through Get on a
 * connection of its own. The files have to exist until the server thread has been joined.
 */
#include "http/server.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/backend_app.h"

namespace tavrimo {
namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Blocking and without a time limit. Errors throw, which the test framework reports as a failure,
// so no error value is returned.
http::Response Get(unsigned short port, const std::string& target) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  http::Request request{beast::http::verb::get, target, 11};
  request.set(beast::http::field::host, "127.0.0.1");
  beast::http::write(stream, request);
  beast::flat_buffer buffer;
  http::Response response;
  beast::http::read(stream, buffer, response);
  return response;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_dir_ = std::filesystem::temp_directory_path() /
              ("tavrimo-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(ui_dir_ / "assets");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the server starts.
    std::ofstream(ui_dir_ / "index.html") << "<div id=\"root\"></div>";
    std::ofstream(ui_dir_ / "assets" / "main-abc.js") << "console.log(1)";
    app::BackendOptions options;
    // Data and UI share one directory, so a single remove_all cleans up both.
    options.data_dir = ui_dir_;
    options.ui_dir = ui_dir_;
    http::ServerOptions server_options;
    server_options.port = 0;
    server_options.body_limit = 1024;
    server_options.threads = 1;
    server_ = std::make_unique<http::Server>(server_options, app::BuildRouter(options));
    auto port = server_->Listen();
    ASSERT_TRUE(port.ok()) << port.error().message;
    port_ = *port;
    thread_ = std::thread([this] { server_->Run(false); });
  }
  void TearDown() override {
    server_->Stop();
    if (thread_.joinable()) thread_.join();
    std::filesystem::remove_all(ui_dir_);
  }

  std::filesystem::path ui_dir_;
  std::unique_ptr<http::Server> server_;
  std::thread thread_;
  unsigned short port_ = 0;
};

TEST_F(ServerTest, AnswersHealthCheck) {
  auto response = Get(port_, "/health");
  EXPECT_EQ(response.result(), beast::http::status::ok);
  EXPECT_NE(response.body().find("\"ok\""), std::string::npos);
}

TEST_F(ServerTest, ServesAssetsAndFallsBackToIndexForDeepLinks) {
  auto asset = Get(port_, "/assets/main-abc.js");
  EXPECT_EQ(asset.result(), beast::http::status::ok);
  EXPECT_EQ(asset.body(), "console.log(1)");
  EXPECT_EQ(asset[beast::http::field::content_type], "text/javascript; charset=utf-8");

  // No such file exists, so the index page comes back with status 200 and the UI can resolve the
  // path itself.
  auto deep = Get(port_, "/requests/7f3c");
  EXPECT_EQ(deep.result(), beast::http::status::ok);
  EXPECT_EQ(deep.body(), "<div id=\"root\"></div>");

  // Get sends the target unchanged, so the dots reach the server. This path must give 404, not the
  // index fallback.
  auto escape = Get(port_, "/../../etc/passwd");
  EXPECT_EQ(escape.result(), beast::http::status::not_found);
}

TEST(ParseListenAddressTest, AcceptsAndRejects) {
  auto ok = http::ParseListenAddress("127.0.0.1:9000");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->first, "127.0.0.1");
  EXPECT_EQ(ok->second, 9000);
  auto v6 = http::ParseListenAddress("[::1]:80");
  ASSERT_TRUE(v6.ok());
  EXPECT_EQ(v6->first, "::1");
  // In order: no port, empty port, empty host, a port above 65535, and trailing characters after
  // the digits.
  for (const char* bad : {"127.0.0.1", "127.0.0.1:", ":80", "host:99999", "host:8x"}) {
    EXPECT_FALSE(http::ParseListenAddress(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace tavrimo
