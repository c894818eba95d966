// A request's target as its path and query: percent-decoded, and refused when it is not UTF-8.
#include <gtest/gtest.h>

#include "serve/request_target.h"

namespace readout::serve {
namespace {

// Pins how the two halves differ: a plus is a space in the query but stays a plus in the path, and
// %2B gives a real plus, so c%2Bd+e becomes "c+d e". Of a name given twice the first value stays,
// an empty piece between two ampersands is skipped, and a name without an equals sign has an empty
// value.
TEST(RequestTarget, DecodesThePathAndTheQueryAndRefusesWhatIsNotUtf8) {
    using Query = std::map<std::string, std::string>;
    const struct {
        std::string target;
        bool parsed;
        std::string path;
        Query query;
    } cases[] = {
        {"/v1/read", true, "/v1/read", {}},
        {"/v1/read?engine=exact&all", true, "/v1/read", {{"engine", "exact"}, {"all", ""}}},
        {"/v1/read?all=1&all=0&&x=", true, "/v1/read", {{"all", "1"}, {"x", ""}}},
        {"/%68ealthz?a+b=c%2Bd+e", true, "/healthz", {{"a b", "c+d e"}}},
        {"/a+b?engine=%E2%82%AC", true, "/a+b", {{"engine", "\xe2\x82\xac"}}},
        {"/v1/read?engine=%F0%9F%93%B7", true, "/v1/read", {{"engine", "\xf0\x9f\x93\xb7"}}},
        {"/v1/read?engine=%ff", false, "", {}},
        {"/v1/read?engine=\xff", false, "", {}},
        {"/v1/read?%ff=1", false, "", {}},
        {"/v1/read?engine=%E2%82", false, "", {}},       // cut short
        {"/v1/read?engine=%C0%AF", false, "", {}},       // overlong '/'
        {"/v1/read?engine=%ED%A0%80", false, "", {}},    // a surrogate
        {"/v1/read?engine=%F4%90%80%80", false, "", {}},  // beyond U+10FFFF
        {"/v1/read?engine=%zz", false, "", {}},
        {"/v1/read?engine=%4", false, "", {}},
        {"/%ff", false, "", {}},
    };
    for (const auto& c : cases) {
        std::string path;
        Query query;
        // Stops at the first wrong verdict, since the comparisons below make sense only for a
        // target that was accepted; for a refused one path and query are not checked.
        ASSERT_EQ(parseTarget(c.target, path, query), c.parsed) << c.target;
        if (!c.parsed) continue;
        EXPECT_EQ(path, c.path) << c.target;
        EXPECT_EQ(query, c.query) << c.target;
    }
}

}  // namespace
}  // namespace readout::serve
