#pragma once

#include <cstdint>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace readout::serve {

// A request body as Beast's parser receives it: its bytes appended as they come. Beast's own vector body
// reserves the declared length at once, so that a client declaring 20 MB and sending nothing would hold 20 MB;
// this one holds what was received.
struct ReceivedBody {
    using value_type = std::vector<unsigned char>;

    struct reader {
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body(body) {}

        void init(const boost::optional<std::uint64_t>&, boost::beast::error_code& error) { error = {}; }

        template <class Buffers>
        std::size_t put(const Buffers& buffers, boost::beast::error_code& error) {
            const std::size_t size = boost::asio::buffer_size(buffers);
            const std::size_t at = body.size();
            body.resize(at + size);
            boost::asio::buffer_copy(boost::asio::buffer(body.data() + at, size), buffers);
            error = {};
            return size;
        }

        void finish(boost::beast::error_code& error) { error = {}; }

        value_type& body;
    };
};

}  // namespace readout::serve
