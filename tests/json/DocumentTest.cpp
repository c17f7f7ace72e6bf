#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/json/Document.h"

namespace {

struct ParseCase {
  const char* text;
  const char* expected;  // compact rewrite when valid, else the start of the error
};

// Valid documents: each is parsed and written back compactly.
const ParseCase kValid[] = {
    {"null", "null"},
    {" true ", "true"},
    {"-0", "0"},
    {"42", "42"},
    {"-9223372036854775808", "-9223372036854775808"},
    {"18446744073709551615", "18446744073709551616.0"},  // beyond int64: a floating number
    {"2.5e3", "2500.0"},
    {"0.1", "0.1"},
    {"\"a\\\"b\\\\c\\/d\\n\"", "\"a\\\"b\\\\c/d\\n\""},
    {"[]", "[]"},
    {"{}", "{}"},
    {"[1, [2, {\"k\": []}], \"x\"]", "[1,[2,{\"k\":[]}],\"x\"]"},
    {"\n{ \"b\" : 1 ,\r\n \"a\":2 }\n", "{\"b\":1,\"a\":2}"},  // member order is kept
    {"\xEF\xBB\xBF{}", "{}"},                                 // a leading byte-order mark
};

// Malformed documents: the error names the line and column (in bytes) of the first bad byte.
const ParseCase kMalformed[] = {
    {"", "line 1, column 1:"},
    {"   ", "line 1, column 4:"},
    {"[1,]", "line 1, column 4:"},
    {"{\"a\" 1}", "line 1, column 6:"},
    {"{\"a\":1,}", "line 1, column 8:"},
    {"[1, 2", "line 1, column 6:"},
    {"{}\n  x", "line 2, column 3:"},      // trailing garbage
    {"[1]]", "line 1, column 4:"},
    {"{\n\"a\": tru\n}", "line 2, column 9:"},
    {"[01]", "line 1, column 3:"},
    {"[1e999]", "line 1, column"},         // overflows a double
    {"\"a\nb\"", "line 1, column 3:"},     // raw control character in a string
    {"\"\\x\"", "line 1, column 3:"},
    {"\"\\ud800\"", "line 1, column"},     // lone high surrogate
    {"\"\\udc00\"", "line 1, column"},     // lone low surrogate
    {"\"\xC3\"", "line 1, column"},        // truncated UTF-8 sequence
    {"\"\xFF\"", "line 1, column 2:"},     // not UTF-8 at all
    {"// c\n1", "line 1, column 1:"},      // comments are not JSON
    {"NaN", "line 1, column 1:"},
};

// Integers and floating numbers stay apart in the output: 2.5e3 comes back as 2500.0.
// 18446744073709551615 does not fit int64, and the nearest double is 2^64, hence the last digit 6.
TEST(JsonParse, ValidDocumentsRewriteCompactly) {
  for (const auto& c : kValid) {
    SCOPED_TRACE(c.text);
    // A successful parse must clear the caller's error, not just leave it alone.
    std::string error = "stale";
    const json::Value v = json::Parse(c.text, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(json::Write(v), c.expected);
  }
}

TEST(JsonParse, MalformedDocumentsReportLineAndColumn) {
  for (const auto& c : kMalformed) {
    SCOPED_TRACE(c.text);
    std::string error;
    const json::Value v = json::Parse(c.text, &error);
    EXPECT_TRUE(v.IsNull());
    // rfind with position 0 tests for a prefix, so the table can leave out the wording that
    // follows the position. In "[01]" the error is at column 3, because a number that starts with
    // 0 ends there.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    EXPECT_GT(error.size(), std::string(c.expected).size() + 2) << "no reason given";
  }
}

TEST(JsonParse, EveryTruncationOfADocumentIsALocatedError) {
  const std::string doc = "{\"a\": [1, -2.5e3, \"x\\u00e9\\ud83d\\ude00\"],\n \"b\": {\"c\": null}}";
  ASSERT_FALSE(json::Parse(doc).IsNull());
  for (std::size_t n = 0; n < doc.size(); ++n) {
    std::string error;
    const std::string_view prefix(doc.data(), n);
    json::Parse(prefix, &error);
    EXPECT_EQ(error.rfind("line ", 0), 0u) << n << ": " << error;
  }
}

TEST(JsonParse, NestingIsCappedWithoutExhaustingTheStack) {
  std::string error;
  EXPECT_TRUE(json::Parse(std::string(100000, '['), &error).IsNull());
  // The 257th bracket is the first one refused, so 256 containers may be open at once. Parsing
  // stops there and does not descend through the other brackets.
  EXPECT_EQ(error.rfind("line 1, column 257:", 0), 0u) << error;

  // The cap counts containers, not brackets inside strings.
  std::string deepest = std::string(json::kMaxDepth - 1, '[') + "{\"[[[[\":1}" +
                        std::string(json::kMaxDepth - 1, ']');
  const json::Value v = json::Parse(deepest, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(json::Write(v), deepest);

  // deepest already uses the full depth with kMaxDepth - 1 arrays and one object, so a single
  // array around it is one too many.
  json::Parse("[" + deepest + "]", &error);
  EXPECT_NE(error.find("nesting"), std::string::npos) << error;
}

// Skipped top-level members are left null (their brackets and strings must still match); nothing
// else changes, at any depth, and a member of the same name further down is kept.
TEST(JsonParse, SkippedMembersAreLeftNull) {
  const std::vector<std::string_view> skip = {"events", "steps"};
  struct Case {
    const char* text;
    const char* written;  // empty: a located error
  };
  const Case cases[] = {
      {R"({"a":1,"events":[[1,"d",[2,{"x":3}]],4],"b":{"events":[5]},"steps":7,"c":"z"})",
       R"({"a":1,"events":null,"b":{"events":[5]},"steps":null,"c":"z"})"},
      {R"({"events":{}})", R"({"events":null})"},
      {" {\"steps\" : \"a,}]\\\"\" , \"events\":-1.5e3}", R"({"steps":null,"events":null})"},
      {R"({})", R"({})"},
      {R"([{"events":1}])", R"([{"events":1}])"},
      {R"({"events":[1,}],"a":1})", ""},
      {R"({"events":[[[)", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    const json::Value v = json::ParseSkipping(c.text, skip, &error);
    if (*c.written) EXPECT_EQ(json::Write(v), c.written) << c.text << ": " << error;
    else EXPECT_EQ(error.rfind("line 1, column", 0), 0u) << c.text << " read as " << json::Write(v);
  }
  std::string error;
  json::ParseSkipping("{\"events\":" + std::string(100000, '['), skip, &error);
  EXPECT_NE(error.find("nesting"), std::string::npos) << error;
}

TEST(JsonParse, EscapesDecodeToUtf8) {
  std::string error;
  const json::Value v =
      json::Parse(R"(["\u00e9", "\u20AC", "\ud83d\ude00", "\u0000x", "é€😀"])", &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(v[0].AsString(), "\xC3\xA9");
  EXPECT_EQ(v[1].AsString(), "\xE2\x82\xAC");
  // The pair d83d, de00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, a single four-byte
  // sequence rather than two encoded halves.
  EXPECT_EQ(v[2].AsString(), "\xF0\x9F\x98\x80");
  // The explicit length is needed because the string starts with a NUL, which would otherwise end
  // the literal at once.
  EXPECT_EQ(v[3].AsString(), std::string("\0x", 2));
  EXPECT_EQ(v[4].AsString(), "é€😀");
  // Written back as raw UTF-8, with the NUL escaped.
  EXPECT_EQ(json::Write(v), "[\"é\",\"€\",\"😀\",\"\\u0000x\",\"é€😀\"]");
}

TEST(JsonValue, ObjectKeysMatchIgnoringCaseAndLastRepeatWins) {
  const json::Value v = json::Parse(R"({"baseStats":[1,2],"Tier":1,"tier":3})");
  EXPECT_EQ(v["BASESTATS"][1].AsInt(), 2);
  EXPECT_EQ(v["tier"].AsInt(), 3);
  EXPECT_EQ(v.Size(), 3u);  // both members are kept in order
  EXPECT_EQ(v.Members()[1].key, "Tier");
  // Ignoring case does not loosen the length: neither a longer name nor a prefix of a key matches.
  EXPECT_EQ(v.Find("tiers"), nullptr);
  EXPECT_FALSE(v.Contains("tie"));

  json::Value w = v;
  // Set has to change the member that lookup finds, the last repeat. Changing the first would
  // leave the read at 3, and appending would make the size 4.
  w.Set("TIER", 7);
  EXPECT_EQ(w["tier"].AsInt(), 7);
  EXPECT_EQ(w.Size(), 3u);
}

TEST(JsonValue, AccessorsGiveFallbacksForOtherKinds) {
  const json::Value v = json::Parse(R"({"s":"x","d":-3.9,"big":1e300,"i":5000000000})");
  EXPECT_EQ(v["s"].AsInt(9), 9);
  EXPECT_EQ(v["d"].AsInt(), -3);  // truncates toward zero
  // A number too large for the requested type gives the fallback instead of a wrapped or clamped
  // value. The same 5000000000 is refused as int and accepted as int64.
  EXPECT_EQ(v["big"].AsInt64(7), 7);
  EXPECT_EQ(v["i"].AsInt(8), 8);  // out of int range
  EXPECT_EQ(v["i"].AsInt64(), 5000000000);
  EXPECT_EQ(v["i"].AsString("no"), "no");
  // A missing key or an index into the wrong kind gives a null value that can be indexed again, so
  // a whole path can be read without checking each step.
  EXPECT_TRUE(v["missing"]["deeper"][3].IsNull());
  EXPECT_EQ(v["s"][0].Size(), 0u);
  EXPECT_TRUE(v.Items().empty());
  EXPECT_TRUE(v["s"].Members().empty());
}

TEST(JsonWrite, NumbersUseShortestRoundTripText) {
  json::Value a = json::Value::MakeArray();
  a.Push(0.1);
  a.Push(1.0 / 3.0);
  // Written as 3.0 so that it is read back as a double; the integer -7 below gets no decimal
  // point.
  a.Push(3.0);
  a.Push(-1e-7);
  // JSON has no form for NaN or infinity, so both are written as null and do not survive a round
  // trip.
  a.Push(std::numeric_limits<double>::quiet_NaN());
  a.Push(std::numeric_limits<double>::infinity());
  a.Push(static_cast<std::int64_t>(-7));
  EXPECT_EQ(json::Write(a), "[0.1,0.3333333333333333,3.0,-1e-07,null,null,-7]");
  const json::Value back = json::Parse(json::Write(a));
  // Exact equality is intended: the sixteen digits written are enough to restore the same double.
  EXPECT_EQ(back[1].AsDouble(), 1.0 / 3.0);
  EXPECT_TRUE(back[2].IsDouble());
}

TEST(JsonWrite, StringsAreEscapedAndAlwaysValidUtf8) {
  // The length 6 covers the part up to \x01. After it come a stray 0xFF, a lead byte cut short by
  // the next one, and a three-byte sequence missing its end.
  const std::string raw = std::string("q\"b\\\t\x01", 6) + "\xFF" + "ok\xC3" + "\xE2\x82";
  const std::string text = json::Write(json::Value(raw));
  // Each bad byte becomes its own U+FFFD: one for 0xFF, then three for C3, E2 and 82. The overlong
  // form and surrogate below are five bytes and give five.
  EXPECT_EQ(text, "\"q\\\"b\\\\\\t\\u0001\xEF\xBF\xBDok\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
  std::string error;
  json::Parse(text, &error);
  EXPECT_EQ(error, "");
  // Overlong forms and encoded surrogates are not UTF-8 either.
  EXPECT_EQ(json::Write(json::Value("\xC0\xAF\xED\xA0\x80")),
            "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

TEST(JsonWrite, PrettyIndentsByTwoAndRoundTrips) {
  const json::Value v = json::Parse(R"({"a":[1,{"b":null}],"c":{},"d":[]})");
  // Each level indents by two spaces, while empty containers stay closed on one line.
  const std::string pretty = json::Write(v, json::Style::Pretty);
  EXPECT_EQ(pretty,
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    {\n"
            "      \"b\": null\n"
            "    }\n"
            "  ],\n"
            "  \"c\": {},\n"
            "  \"d\": []\n"
            "}");
  EXPECT_EQ(json::Parse(pretty), v);
}

}  // namespace
