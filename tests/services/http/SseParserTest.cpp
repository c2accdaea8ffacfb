/*
 * Feeds event streams to the parser in pieces of different sizes and compares the emitted events
 * with fixed expectations. ParseInPieces does the cutting and collecting for both tests. A parser
 * that lost state between Feed() calls would pass with whole streams and fail with small cuts.
 */
#include "services/http/SseParser.h"

#include <gtest/gtest.h>

namespace {

// `cut` must be at least 1, or the loop would not advance. The last piece may be shorter, since
// substr stops at the end of the text.
std::vector<http::SseEvent> ParseInPieces(const std::string& text, std::size_t cut) {
    http::SseParser parser;
    std::vector<http::SseEvent> out;
    auto emit = [&](const http::SseEvent& e) { out.push_back(e); };
    for (std::size_t i = 0; i < text.size(); i += cut) {
        parser.Feed(std::string_view(text).substr(i, cut), emit);
    }
    return out;
}

struct Expected {
    std::string type;
    std::string data;
    std::string id;
};

TEST(SseParserTest, EventsAreTheSameWhereverTheStreamIsCut) {
    struct Case {
        const char* name;
        std::string stream;
        std::vector<Expected> events;
    };
    // Some rules the table pins down: one space after the colon is dropped, so "data:  c" yields "
    // c"; an id carries over to later events while the type falls back to "message"; an event
    // without data is not emitted.
    const std::vector<Case> cases = {
        {"lf", "data: one\n\ndata: two\n\n", {{"message", "one", ""}, {"message", "two", ""}}},
        {"crlf",
         "data: one\r\n\r\ndata: two\r\n\r\n",
         {{"message", "one", ""}, {"message", "two", ""}}},
        {"cr", "data: one\r\rdata: two\r\r", {{"message", "one", ""}, {"message", "two", ""}}},
        {"multi-line data", "data: a\ndata:b\ndata:  c\n\n", {{"message", "a\nb\n c", ""}}},
        {"type and id",
         "event: value\nid: 9\ndata: {}\n\ndata: x\n\n",
         {{"value", "{}", "9"}, {"message", "x", "9"}}},
        {"comments and empty events",
         ": ping\n\n\n\nevent: lonely\n\ndata: real\n\n",
         {{"message", "real", ""}}},
        {"field without colon", "data\n\n", {{"message", "", ""}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "data: bom\n\n",
         {{"message", "bom", ""}}},
        {"unknown fields ignored", "foo: bar\ndata: kept\n\n", {{"message", "kept", ""}}},
        {"unterminated last event dropped",
         "data: done\n\ndata: partial",
         {{"message", "done", ""}}},
    };
    for (const auto& c : cases) {
        // A cut of 1 separates each CR from its LF and splits the three-byte order mark.
        for (std::size_t cut : {c.stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            SCOPED_TRACE(std::string(c.name) + " cut " + std::to_string(cut));
            auto got = ParseInPieces(c.stream, cut);
            ASSERT_EQ(got.size(), c.events.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].type, c.events[i].type);
                EXPECT_EQ(got[i].data, c.events[i].data);
                EXPECT_EQ(got[i].id, c.events[i].id);
            }
        }
    }
}

TEST(SseParserTest, RetryIsReadOnlyWhenNumeric) {
    auto got = ParseInPieces("retry: 1500\ndata: a\n\nretry: soon\ndata: b\n\n", 4);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0].retryMs);
    EXPECT_EQ(*got[0].retryMs, 1500);
    ASSERT_TRUE(got[1].retryMs);
    // The non-numeric "soon" leaves the earlier 1500 in force.
    EXPECT_EQ(*got[1].retryMs, 1500);
}

} // namespace
