#include "server/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorna::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::uint64_t kMaxBody = 16 * 1024;
constexpr std::uint32_t kMaxHeader = 8 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(30);

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Service& service) : stream_(std::move(socket)), service_(service) {
        beast::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        if (!ec) address_ = remote.address().to_string();
    }

    void Run() {
        asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::Read, shared_from_this()));
    }

private:
    void Read() {
        parser_.emplace();
        parser_->body_limit(kMaxBody);
        parser_->header_limit(kMaxHeader);
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream) return Close();
        if (ec == http::error::body_limit) {
            return Send(413, R"({"error":"BodyTooLarge","message":"the request body is too large"})", 0, false);
        }
        if (ec == http::error::header_limit) {
            return Send(431, R"({"error":"HeadersTooLarge","message":"the headers are too large"})", 0, false);
        }
        if (ec && ec.category() == http::make_error_code(http::error::bad_target).category()) {
            return Send(400, R"({"error":"MalformedRequest","message":"not an HTTP request"})", 0, false);
        }
        if (ec) return;  // timeout or connection gone

        auto request = parser_->release();
        ApiRequest api;
        api.method = std::string(request.method_string());
        api.target = std::string(request.target());
        api.body = std::move(request.body());
        if (const auto it = request.find(http::field::authorization); it != request.end()) {
            api.authorization = std::string(it->value());
        }
        api.address = address_;
        const ApiResponse answer = service_.Handle(api);
        Send(answer.status, answer.body, answer.retryAfter, request.keep_alive());
    }

    void Send(int status, std::string body, int retryAfter, bool keepAlive) {
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(status));
        response_.set(http::field::server, "vorna-server");
        if (!body.empty()) response_.set(http::field::content_type, "application/json");
        if (retryAfter > 0) response_.set(http::field::retry_after, std::to_string(retryAfter));
        response_.body() = std::move(body);
        response_.keep_alive(keepAlive);
        response_.prepare_payload();
        http::async_write(stream_, response_,
                          beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
    }

    void OnWrite(bool keepAlive, beast::error_code ec, std::size_t) {
        if (ec) return;
        if (!keepAlive) return Close();
        Read();
    }

    void Close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    Service& service_;
    std::string address_;
};

}  // namespace

struct HttpServer::Impl {
    Impl(Service& owner, const ListenOptions& options)
        : service(owner),
          threadCount(options.threads > 0 ? options.threads
                                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
          context(threadCount),
          acceptor(asio::make_strand(context)) {
        const tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    }

    void Accept() {
        acceptor.async_accept(asio::make_strand(context), [this](beast::error_code ec, tcp::socket socket) {
            if (ec) {
                if (ec == asio::error::operation_aborted) return;
            } else {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(std::move(socket), service)->Run();
            }
            Accept();
        });
    }

    Service& service;
    int threadCount;
    asio::io_context context;
    tcp::acceptor acceptor;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable stopped;
    bool running = false;
};

HttpServer::HttpServer(Service& service, const ListenOptions& options)
    : impl_(std::make_unique<Impl>(service, options)) {}

HttpServer::~HttpServer() { Stop(); }

std::uint16_t HttpServer::Port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::Start() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->running) return;
    impl_->running = true;
    impl_->Accept();
    for (int i = 0; i < impl_->threadCount; ++i) {
        impl_->threads.emplace_back([this] { impl_->context.run(); });
    }
}

void HttpServer::Wait() {
    std::unique_lock lock(impl_->mutex);
    impl_->stopped.wait(lock, [this] { return !impl_->running; });
}

void HttpServer::Stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->context.stop();
        threads = std::move(impl_->threads);
        impl_->running = false;
    }
    for (auto& thread : threads) thread.join();
    impl_->stopped.notify_all();
}

}  // namespace vorna::server
