#include "server/HttpServer.h"

#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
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
}  // namespace

// Named, not anonymous: HttpServer::Impl holds the loops.
namespace serving {

constexpr std::uint64_t kMaxBody = 16 * 1024;
constexpr std::uint32_t kMaxHeader = 8 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(30);

class Session;

// One thread's event loop and the connections it serves. The requests read in one pass
// over its ready connections are answered together, so the posts among them take a
// single turn in the storage, and every answer leaves from this thread: only password
// hashes and the storage's commits happen on other threads.
struct Loop {
    using Askers = std::vector<std::pair<std::shared_ptr<Session>, bool>>;  // and whether to keep the connection
    Loop(Service& owner, asio::thread_pool& hashing) : service(owner), costly(hashing) {}
    void Queue(std::shared_ptr<Session> session, ApiRequest request, bool keepAlive);
    void Answer();
    static void Send(const Askers& askers, std::vector<ApiResponse>& answers);

    asio::io_context context{1};
    Service& service;
    asio::thread_pool& costly;  // for the requests that would hold the loop up
    std::vector<ApiRequest> requests;
    Askers askers;
    // Passes whose answers the storage still owes: they refer to this loop. Shared, so the
    // last one to be told may still wake the waiter after the loop is gone.
    std::shared_ptr<std::atomic<int>> owed = std::make_shared<std::atomic<int>>(0);
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Loop& loop) : stream_(std::move(socket)), loop_(loop) {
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
        if (Service::IsCostly(api)) {
            // Off the loop, so that its other connections go on meanwhile.
            asio::post(loop_.costly,
                       [self = shared_from_this(), api = std::move(api), keepAlive = request.keep_alive()] {
                           ApiResponse answer = self->loop_.service.Handle(api);
                           asio::post(self->loop_.context, [self, answer = std::move(answer), keepAlive]() mutable {
                               self->Send(answer.status, std::move(answer.body), answer.retryAfter, keepAlive);
                           });
                       });
            return;
        }
        loop_.Queue(shared_from_this(), std::move(api), request.keep_alive());
    }

public:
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
    Loop& loop_;
    std::string address_;
};

void Loop::Queue(std::shared_ptr<Session> session, ApiRequest request, bool keepAlive) {
    requests.push_back(std::move(request));
    askers.emplace_back(std::move(session), keepAlive);
    // Runs after the other connections this pass found ready.
    if (requests.size() == 1) asio::post(context, [this] { Answer(); });
}

void Loop::Answer() {
    // Posts are answered once committed, meanwhile this loop reads on: its connections'
    // next requests join the next batch instead of waiting for this one.
    auto answering = std::make_shared<Askers>(std::move(askers));
    askers.clear();
    owed->fetch_add(1, std::memory_order_relaxed);
    service.HandleAll(std::exchange(requests, {}), [this, answering, owing = owed](std::vector<ApiResponse> answers) {
        if (context.get_executor().running_in_this_thread()) {
            Send(*answering, answers);
        } else {
            asio::post(context, [answering, answers = std::move(answers)]() mutable { Send(*answering, answers); });
        }
        if (owing->fetch_sub(1, std::memory_order_release) == 1) owing->notify_all();
    });
}

void Loop::Send(const Askers& askers, std::vector<ApiResponse>& answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        askers[i].first->Send(answers[i].status, std::move(answers[i].body), answers[i].retryAfter, askers[i].second);
    }
}

}  // namespace serving

using serving::Loop;
using serving::Session;

struct HttpServer::Impl {
    Impl(Service& owner, const ListenOptions& options)
        : threadCount(options.threads > 0 ? options.threads
                                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
          loops(MakeLoops(owner, hashing, threadCount)),
          acceptor(loops.front()->context),
          hashing(static_cast<std::size_t>(std::max(1, threadCount / 4))) {
        const tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    }

    static std::vector<std::unique_ptr<Loop>> MakeLoops(Service& service, asio::thread_pool& hashing, int count) {
        std::vector<std::unique_ptr<Loop>> made;
        for (int i = 0; i < count; ++i) made.push_back(std::make_unique<Loop>(service, hashing));
        return made;
    }

    void Accept() {
        // Connections are dealt to the loops in turn.
        Loop& loop = *loops[next++ % loops.size()];
        acceptor.async_accept(loop.context, [this, &loop](beast::error_code ec, tcp::socket socket) {
            if (ec) {
                if (ec == asio::error::operation_aborted) return;
            } else {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(std::move(socket), loop)->Run();
            }
            Accept();
        });
    }

    int threadCount;
    std::vector<std::unique_ptr<Loop>> loops;
    tcp::acceptor acceptor;  // on the first loop
    // Gone before the loops: what it still holds refers to their connections.
    asio::thread_pool hashing;
    std::size_t next = 0;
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
    for (auto& loop : impl_->loops) {
        impl_->threads.emplace_back([&context = loop->context] {
            auto idle = asio::make_work_guard(context);  // a loop with no connection yet waits for one
            context.run();
        });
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
        impl_->hashing.stop();
        for (auto& loop : impl_->loops) loop->context.stop();
        threads = std::move(impl_->threads);
        impl_->running = false;
    }
    impl_->hashing.join();
    for (auto& thread : threads) thread.join();
    // The storage finishes what it was given and tells the loops, which must still be there.
    for (auto& loop : impl_->loops) {
        const auto& owed = *loop->owed;
        for (int left = owed.load(std::memory_order_acquire); left > 0; left = owed.load(std::memory_order_acquire)) {
            owed.wait(left, std::memory_order_acquire);
        }
    }
    impl_->stopped.notify_all();
}

}  // namespace vorna::server
