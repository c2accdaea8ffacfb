#pragma once
// The one way in to Asio and Beast. Boost 1.74's awaitable.hpp uses std::exchange without
// including <utility>, which GCC 12 does not pull in on its own.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace server {
namespace asio = boost::asio;
namespace beast = boost::beast;
} // namespace server
