// Text extraction and the per-request search: words from plain text, e-mail and Office files are
// found with highlighted snippets, ranked, scoped to the agency and request, and the user's
// words can never act as query syntax.
#include <gtest/gtest.h>

#include "file_jobs_fixture.h"
#include "search/search_index.h"
#include "search/text_extract.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Uploads files to a request, runs the queued jobs and queries searchRequestFiles, then checks the
// query builder, the UTF-16 counter and the XML reader directly. The order matters in the fixture
// tests: files are uploaded first, RunJobs() follows, and only then is a search made. A refused
// search is an ordinary answer with ok false and a reason, not a GraphQL error, so Search() can
// serve both the hits and the refusals.
class SearchTest : public FileJobsFixture {
 protected:
  // The field holds JSON as text inside the GraphQL answer, so it is parsed a second time here.
  json Search(const ops::CallContext& caller, const std::string& request, const std::string& term) {
    auto answer =
        Call(caller, "query ($r: ID!, $t: String!) { searchRequestFiles(requestId: $r, term: $t) }",
             {{"r", request}, {"t", term}});
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return json::parse(answer["data"]["searchRequestFiles"].get<std::string>());
  }
};

// The paragraph markup goes in unescaped, so the caller writes tags and entities such as &amp;
// itself.
std::string Docx(const std::string& paragraph_xml) {
  return MakeArchive(
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml", "<w:document><w:body>" + paragraph_xml + "</w:body></w:document>"}});
}

TEST_F(SearchTest, FindsWordsInEveryKindOfTextWithHighlightedSnippets) {
  // The word occurs once in lower case and once capitalised, so the match count of 2 also shows
  // that case is ignored.
  const std::string memo =
      Upload("memo.txt", "The culvert on Mill Road washed out. Culvert repairs start Monday.");
  const std::string doc =
      Upload("letter.docx",
             Docx("<w:p><w:r><w:t>Dear Ms. Smith &amp; family,</w:t></w:r></w:p>"
                  "<w:p><w:r><w:t>the culvert permit is enclosed.</w:t></w:r></w:p>"),
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
  Upload("other.txt", "nothing relevant here");
  RunJobs();

  const json result = Search(Staff("tenant-a", "alice"), "req-1", "culvert");
  EXPECT_EQ(result["ok"], true);
  // Counts the files looked at, not those that matched: other.txt is included although it gives no
  // hit.
  EXPECT_EQ(result["scanned"], 3);
  ASSERT_EQ(result["hits"].size(), 2u);
  EXPECT_EQ(result["hits"][0]["fileId"], memo);  // two matches rank above one
  EXPECT_EQ(result["hits"][0]["matchCount"], 2);
  EXPECT_EQ(result["hits"][1]["fileId"], doc);
  EXPECT_EQ(result["hits"][1]["fileName"], "letter.docx");
  for (const auto& hit : result["hits"]) {
    ASSERT_FALSE(hit["snippets"].empty());
    for (const auto& snippet : hit["snippets"]) {
      const std::string text = snippet["text"];
      const auto start = snippet["matchStart"].get<std::size_t>();
      const auto length = snippet["matchLength"].get<std::size_t>();
      // Offsets count UTF-16 units; these texts are ASCII up to the match.
      EXPECT_EQ(text.substr(start, length).size(), 7u);
      std::string word = text.substr(start, length);
      // The cast matters because std::tolower is undefined for negative char values.
      for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(word, "culvert");
    }
  }
  // Each word must occur in the file, though not in the same paragraph: the letter has Smith in
  // its first and culvert in its second, while the memo lacks Smith.
  const json both = Search(Staff("tenant-a", "alice"), "req-1", "smith culvert");
  ASSERT_EQ(both["hits"].size(), 1u);
  EXPECT_EQ(both["hits"][0]["fileId"], doc);
}

TEST_F(SearchTest, ExtractedMailIsSearchableAndInfectedFilesAreNot) {
  Upload(
      "mail.eml",
      "From: a@example.com\nTo: b@example.com\nSubject: Budget\n\nThe zoning variance hearing.\n");
  // Only the exact test file matches its signature; its name would match the search if indexed.
  Upload("zoning-notes.txt", EicarBytes());
  RunJobs();
  const json result = Search(Staff("tenant-a", "alice"), "req-1", "zoning");
  // The single hit is the text taken out of the mail, listed under its own name and not as
  // mail.eml.
  ASSERT_EQ(result["hits"].size(), 1u);
  EXPECT_EQ(result["hits"][0]["fileName"], "message-1.txt");
}

TEST_F(SearchTest, RefusesShortTermsAndOtherAgenciesRequests) {
  Upload("memo.txt", "culvert");
  RunJobs();
  struct Case {
    const char* name;
    ops::CallContext caller;
    std::string request;
    std::string term;
    const char* reason;
  };
  // The term " c " is three characters long but one after trimming, so the length is judged on the
  // trimmed text. Another agency's request gets the same reason as one that does not exist, which
  // keeps the caller from learning that it is there.
  const Case cases[] = {
      {"one character", Staff("tenant-a", "alice"), "req-1", " c ", "bad-term"},
      {"blank", Staff("tenant-a", "alice"), "req-1", "   ", "bad-term"},
      {"another agency", Staff("tenant-b", "bob"), "req-1", "culvert", "no-request"},
      {"unknown request", Staff("tenant-a", "alice"), "req-9", "culvert", "no-request"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json result = Search(c.caller, c.request, c.term);
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["reason"], c.reason);
    EXPECT_TRUE(result["hits"].empty());
  }
}

TEST_F(SearchTest, QuerySyntaxInTheTermIsSearchedAsText) {
  Upload("memo.txt", "alpha beta gamma");
  RunJobs();
  // The last entry consists of control characters alone. The loop asks only that no term causes an
  // error; what the terms find is checked after it.
  const char* hostile[] = {"\"",         "alpha\"",   "alpha OR gamma", "NEAR(alpha beta)", "alp*",
                           "name:alpha", "alpha) --", "{name}: x",      "\x02\x03"};
  for (const char* term : hostile) {
    SCOPED_TRACE(term);
    auto answer =
        Call(Staff("tenant-a", "alice"),
             "query ($r: ID!, $t: String!) { searchRequestFiles(requestId: $r, term: $t) }",
             {{"r", "req-1"}, {"t", term}});
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
  }
  // "OR" is a word to match, not an operator: no file holds it.
  EXPECT_TRUE(Search(Staff("tenant-a", "alice"), "req-1", "alpha OR gamma")["hits"].empty());
  // The words need not be adjacent: beta stands between them in the memo.
  EXPECT_EQ(Search(Staff("tenant-a", "alice"), "req-1", "alpha gamma")["hits"].size(), 1u);
}

// Splits at white space, wraps each word in double quotes and doubles a quote inside it, so
// o"brien becomes "o""brien" and an asterisk or OR stays plain text.
TEST(SearchQueryTest, WordsBecomeQuotedPhrases) {
  const std::pair<const char*, const char*> cases[] = {
      {"smith", "\"smith\""},
      {"  main   street ", "\"main\" \"street\""},
      {"o\"brien", "\"o\"\"brien\""},
      {"a* OR b", "\"a*\" \"OR\" \"b\""},
  };
  for (const auto& [term, query] : cases)
    EXPECT_EQ(search::ToMatchQuery(term).value_or(""), query) << term;
  // A term of white space alone gives no query at all, not an empty one.
  EXPECT_FALSE(search::ToMatchQuery(" \t ").has_value());
}

// The counts differ from the byte lengths: "caf" plus a two-byte letter is 5 bytes but 4 units,
// and the four-byte emoji is a surrogate pair, so with the space and the x it makes 4 units from 6
// bytes.
TEST(SearchQueryTest, OffsetsCountUtf16Units) {
  EXPECT_EQ(search::Utf16Length("abc"), 3u);
  EXPECT_EQ(search::Utf16Length("caf\xC3\xA9"), 4u);         // é is one unit
  EXPECT_EQ(search::Utf16Length("\xF0\x9F\x93\x84 x"), 4u);  // an emoji is two
}

// Decimal and hexadecimal references are both decoded: &#233; becomes the bytes C3 A9 and &#x21;
// an exclamation mark. The end of each w:p or si adds a line break, the last one included, and
// text is found without a surrounding w:r.
TEST(TextExtractTest, XmlTextKeepsWordsAndBreaksParagraphs) {
  EXPECT_EQ(
      search::XmlText(
          "<w:p><w:r><w:t>Tom &amp; Jerry</w:t></w:r></w:p><w:p><w:t>caf&#233;&#x21;</w:t></w:p>"),
      "Tom & Jerry\ncaf\xC3\xA9!\n");
  EXPECT_EQ(search::XmlText("<si><t>a&lt;b</t></si><si><t>c</t></si>"), "a<b\nc\n");
}

}  // namespace
}  // namespace tavrimo::testing
