// The tests' HTTP client, apart from the harness so Boost.Beast is compiled once.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "ServerHarness.h"

namespace vorna::server::test {

// Sends requests to a server on this machine and blocks until the answer is in. Request makes one
// well-formed HTTP request on a new connection and turns the response into a Reply, while
// RawExchange sends bytes as they are, for input that an HTTP library would not produce.
Reply Request(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
              const std::string& token) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    boost::asio::io_context context;
    beast::tcp_stream stream(context);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    // The 11 stands for HTTP/1.1.
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) request.set(http::field::content_type, "application/json");
    request.body() = body;
    // Comes after the body is set, because it works out Content-Length from it.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    Reply reply;
    reply.status = static_cast<int>(response.result_int());
    // With exceptions off, a body that is not JSON gives a discarded value, which becomes null
    // below, so the status can still be checked.
    reply.body = nlohmann::json::parse(response.body(), nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    if (const auto it = response.find(http::field::retry_after); it != response.end()) {
        reply.retryAfter = std::string(it->value());
    }
    beast::error_code ignored;
    // The answer is complete by now, so an error while closing does not matter.
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    return reply;
}

std::string RawExchange(std::uint16_t port, const std::string& bytes) {
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    socket.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    // The server may answer broken bytes and close before all are written or the sending side
    // is shut: what it answered is still there to read.
    boost::system::error_code ec;
    boost::asio::write(socket, boost::asio::buffer(bytes), ec);
    socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
    std::string answer;
    // Reads until the server closes the connection; that end arrives as an error in ec, and the
    // answer holds everything before it.
    boost::asio::read(socket, boost::asio::dynamic_buffer(answer), ec);
    return answer;
}

}  // namespace vorna::server::test
