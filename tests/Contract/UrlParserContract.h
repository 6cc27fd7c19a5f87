#pragma once

#include "Ports/Url.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace fcp::test {

template <typename Parser>
class UrlParserContract : public testing::Test {
protected:
    // The text that was kept, and the host or "none"; all empty where the text made no address.
    [[nodiscard]] std::string read(std::string const& text) const {
        auto const url = parser.parse(text);
        return url ? url->absoluteString + " " + url->host.value_or("none") : "";
    }

    Parser parser;
};

TYPED_TEST_SUITE_P(UrlParserContract);

TYPED_TEST_P(UrlParserContract, KeepsTheTextAndFindsTheHost) {
    std::pair<std::string, std::string> const rows[] = {
        {"http://localhost:3000/fcp-panel/login", "localhost"},
        {"https://zelvix.example", "zelvix.example"},
        {"https://Zelvix.Example/A", "Zelvix.Example"},
        {"https://zelvix.example./", "zelvix.example."},
        {"http://localhost:/", "localhost"},
        {"http://[::1]:3000/", "::1"},
        {"http://127.0.0.1:3000/", "127.0.0.1"},
    };
    for (auto const& [text, host] : rows)
        EXPECT_EQ(this->read(text), std::string(text).append(" ").append(host));
}

TYPED_TEST_P(UrlParserContract, TakesNoOtherPartForTheHost) {
    std::pair<std::string, std::string> const rows[] = {
        {"https://user:pass@zelvix.example/", "zelvix.example"},
        {"https://localhost@foreign.example/", "foreign.example"},
        {"https://foreign.example/@localhost", "foreign.example"},
        {"https://foreign.example/?@localhost", "foreign.example"},
        {"https://foreign.example/#@localhost", "foreign.example"},
    };
    for (auto const& [text, host] : rows)
        EXPECT_EQ(this->read(text), std::string(text).append(" ").append(host));
}

TYPED_TEST_P(UrlParserContract, FindsNoHostWhereThereIsNone) {
    for (std::string const text :
         {"about:blank", "mailto:x@zelvix.example", "file:///tmp/a", "http:///x", "http://:80/", "x:"})
        EXPECT_EQ(this->read(text), text + " none");
}

TYPED_TEST_P(UrlParserContract, NeedsAScheme) {
    for (auto const* text : {"", "localhost", "/path", "http//x", "://x", ":", "1http://a/"})
        EXPECT_EQ(this->read(text), "") << text;
}

TYPED_TEST_P(UrlParserContract, TurnsDownATextWithANul) {
    EXPECT_EQ(this->read(std::string("http://localhost\0.example/", 26)), "");
}

REGISTER_TYPED_TEST_SUITE_P(UrlParserContract, KeepsTheTextAndFindsTheHost, TakesNoOtherPartForTheHost,
                            FindsNoHostWhereThereIsNone, NeedsAScheme, TurnsDownATextWithANul);

} // namespace fcp::test
