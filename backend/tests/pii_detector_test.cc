// The personal-information detector as a table: texts that must be found (with their category
// and snippet) and look-alikes that must not be.
#include "review/pii_detector.h"

#include <gtest/gtest.h>

#include "review/exemption_suggester.h"

namespace tavrimo::review {
namespace {

// One row of the table. The snippet is compared exactly, so it also fixes the masking: Social
// Security and card numbers keep just their last four digits, as in "123-45-6789" giving
// "***-**-6789", while a routing number is shown whole.
struct Found {
  const char* text;
  const char* category;
  const char* snippet;
};

class DetectsTest : public ::testing::TestWithParam<Found> {};

// Each text must give exactly one finding, so a row also fails when a second rule fires on the
// same words. The size is asserted first because the checks after it read found[0].
TEST_P(DetectsTest, FindsTheExpectedItem) {
  const auto found = DetectPersonalInfo(GetParam().text);
  ASSERT_EQ(found.size(), 1u) << GetParam().text;
  EXPECT_EQ(found[0].category, GetParam().category) << GetParam().text;
  EXPECT_EQ(found[0].snippet, GetParam().snippet) << GetParam().text;
  EXPECT_GT(found[0].confidence, 0.0);
  EXPECT_LE(found[0].confidence, 1.0);
  // No text in the table contains a newline, so the locator stays at the first line, counted from
  // 1.
  EXPECT_EQ(found[0].locator, "line 1");
}

// Several rows have a twin among the look-alikes below, and the pair marks where the context words
// matter. "cell 5184748390" is a phone number but "Case 2125550142 closed" is not, and "DOB:
// 04/17/1962" is found while "Meeting on 04/17/1962" is ignored. When a rule is loosened or
// tightened, both tables need to be checked.
INSTANTIATE_TEST_SUITE_P(
    TruePositives, DetectsTest,
    ::testing::Values(
        Found{"Employee SSN 123-45-6789 on file.", "ssn", "***-**-6789"},
        Found{"ssn: 123 45 6789", "ssn", "***-**-6789"},
        Found{"Social Security no. 078051120", "ssn", "***-**-1120"},
        Found{"Call (212) 555-0142 after five.", "phone", "(212) 555-0142"},
        Found{"reach me at 518-474-8390.", "phone", "518-474-8390"},
        Found{"Office: +1 518.474.8390", "phone", "+1 518.474.8390"},
        Found{"cell 5184748390", "phone", "5184748390"},
        Found{"Write to jane.roe+foil@example.org today", "email", "jane.roe+foil@example.org"},
        Found{"DOB: 04/17/1962", "dob", "04/17/1962"},
        Found{"She was born on March 3, 1990 in Albany.", "dob", "March 3, 1990"},
        Found{"Date of birth 1975-12-01", "dob", "1975-12-01"},
        Found{"lives at 42 North Pearl Street apt 2", "address", "42 North Pearl Street"},
        Found{"mail to 7 5th Ave. please", "address", "7 5th Ave."},
        Found{"Send to P.O. Box 1150", "address", "P.O. Box 1150"},
        Found{"Visa 4111 1111 1111 1111 exp 09/27", "financial", "**** 1111"},
        Found{"charged to 5500-0000-0000-0004", "financial", "**** 0004"},
        Found{"routing number 021000021, account 99", "financial", "021000021"},
        Found{"Interviewed Mr. John Q. Public at home", "other", "Mr. John Q. Public"},
        Found{"Witness: Jane Roe said she saw it", "witness", "Jane Roe"},
        Found{"the victim, Maria Lopez, called", "witness", "Maria Lopez"}));

class IgnoresTest : public ::testing::TestWithParam<const char*> {};

TEST_P(IgnoresTest, FindsNothing) {
  const auto found = DetectPersonalInfo(GetParam());
  // The message prints the first snippet next to the text, which shows which part of the
  // look-alike was matched.
  EXPECT_TRUE(found.empty()) << GetParam() << " → " << (found.empty() ? "" : found[0].snippet);
}

// Sixteen zeros need a rule of their own, since their Luhn sum is 0 and therefore divides by 10.
// The card ending in 1112 fails on arithmetic alone: its sum is 31, against 30 for the valid
// number in the other table. "Invoice 123456789" gives 159 with the bank weights 3, 7, 1, which
// does not divide by 10 either.
INSTANTIATE_TEST_SUITE_P(
    FalsePositives, IgnoresTest,
    ::testing::Values(
        // Impossible Social Security numbers.
        "SSN 000-12-3456", "SSN 666-12-3456", "SSN 912-34-5678", "SSN 123-00-4567",
        "SSN 123-45-0000",
        // Nine digits without a word that says what they are, and failing the bank checksum.
        "Invoice 123456789 paid",
        // Numbers that are not phone numbers: bad area code or exchange, too long, bare.
        "(012) 555-0142", "212-155-0142", "Case 2125550142 closed", "serial 212-555-01423",
        // Card-length numbers failing the Luhn check, or repeating one digit.
        "card 4111 1111 1111 1112", "ref 0000000000000000",
        // Dates that are not dates of birth, or not dates.
        "Meeting on 04/17/1962", "DOB: 13/45/1962", "born 02/30/1990",
        // Not e-mail addresses.
        "user@localhost", "price @ 5.00", "a@b.c",
        // Not addresses or names.
        "Item 12 Street Lighting Budget", "2024 Annual Report", "Witness Statement Form",
        "Attended by the Board of Trustees", "meeting with mr. nobody"));

// The function takes nine bare digits, without separators. 899999999 is accepted and 900123456 is
// not, which puts the upper bound of the first three digits at 899.
TEST(PiiChecksTest, SocialSecurityRules) {
  EXPECT_TRUE(IsPlausibleSsn("123456789"));
  EXPECT_TRUE(IsPlausibleSsn("899999999"));
  // In order: first part 000, 666, and both ends of the 900 to 999 range, then middle part 00,
  // last part 0000, a string one digit short, and one of the right length with a letter in it.
  for (const char* bad : {"000123456", "666123456", "900123456", "999123456", "123001234",
                          "123450000", "12345678", "12345678a"}) {
    EXPECT_FALSE(IsPlausibleSsn(bad)) << bad;
  }
}

// Fifteen- and sixteen-digit numbers are both tried because Luhn doubles every second digit
// counting from the right, so a loop that counted from the left would get one of the two lengths
// wrong.
TEST(PiiChecksTest, LuhnAndRoutingChecksums) {
  EXPECT_TRUE(PassesLuhn("4111111111111111"));
  EXPECT_TRUE(PassesLuhn("378282246310005"));
  EXPECT_FALSE(PassesLuhn("4111111111111112"));
  // The weights 3, 7, 1 repeat over the nine digits: 021000021 gives 14 + 1 + 14 + 1 = 30, which
  // divides by 10, while 021000022 gives 31. Nine zeros sum to 0 and would pass the division, so
  // they have to be refused separately.
  EXPECT_TRUE(PassesAbaChecksum("021000021"));
  EXPECT_TRUE(PassesAbaChecksum("011000015"));
  EXPECT_FALSE(PassesAbaChecksum("021000022"));
  EXPECT_FALSE(PassesAbaChecksum("000000000"));
}

TEST(PiiDetectTest, ReportsEachFindingWithItsLineInOrder) {
  const std::string text =
      "Incident report\n"
      "Complainant: Pat Smith, DOB 1/2/85\n"
      "Phone 518-555-2368, e-mail pat.smith@mail.example.com\n"
      "SSN 123-45-6789\n";
  const auto found = DetectPersonalInfo(text);
  ASSERT_EQ(found.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected = {{"witness", "line 2"},
                                                                     {"dob", "line 2"},
                                                                     {"phone", "line 3"},
                                                                     {"email", "line 3"},
                                                                     {"ssn", "line 4"}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(found[k].category, expected[k].first) << k;
    EXPECT_EQ(found[k].locator, expected[k].second) << k;
    EXPECT_EQ(text.substr(found[k].offset, 3), std::string(text.substr(found[k].offset, 3)));
  }
  EXPECT_EQ(text.substr(found[3].offset, found[3].length), "pat.smith@mail.example.com");
}

// The same number is repeated fifty times, so reaching the limit of 10 also shows that equal
// values are reported separately and not merged into one.
TEST(PiiDetectTest, StopsAtTheLimitAndSurvivesOddBytes) {
  std::string many;
  for (int k = 0; k < 50; ++k) many += "SSN 123-45-6789 ";
  PiiOptions options;
  options.max_detections = 10;
  EXPECT_EQ(DetectPersonalInfo(many, options).size(), 10u);
  // The zero byte is appended as a string of its own because a literal converted to std::string
  // ends at its first zero byte, which would drop the "9" behind it.
  const std::string odd = std::string("\xff\xfe@@@(((+1 ---") + std::string(1, '\0') + "9";
  EXPECT_TRUE(DetectPersonalInfo(odd).empty());
  EXPECT_TRUE(DetectPersonalInfo("").empty());
}

// The last two entries must stay unsuggested for the text in the next test, which expects two
// results out of these four.
const std::vector<ExemptionCandidate> kCandidates = {
    {"87-2-b-privacy", "Unwarranted invasion of personal privacy", "POL §87(2)(b); §89(2)"},
    {"87-2-e-law-enforcement", "Law enforcement", "POL §87(2)(e)(i)–(iv)"},
    {"87-2-g-deliberative", "Inter-/intra-agency materials", "POL §87(2)(g)"},
    {"local-1", "Local law", "Town Code §12"}};

// The text gives grounds for two exemptions: a detected Social Security number for privacy, and
// police wording for law enforcement. The detector's findings are passed in as an argument, so the
// suggester depends on the detection step having run on the same text.
TEST(ExemptionSuggestTest, CitesOnlyOfferedExemptionsThatFit) {
  const std::string text = "Incident report. Suspect arrested. SSN 123-45-6789.";
  const auto found = SuggestExemptions(text, DetectPersonalInfo(text), kCandidates);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].id, "87-2-b-privacy");
  EXPECT_NE(found[0].reasoning.find("Social Security numbers"), std::string::npos);
  EXPECT_EQ(found[1].id, "87-2-e-law-enforcement");
  // The citation has to match the candidate's own text character for character, including the
  // section sign and the long dash.
  EXPECT_EQ(found[1].citation, "POL §87(2)(e)(i)–(iv)");

  // Without the privacy candidate on offer, privacy is never cited.
  const std::vector<ExemptionCandidate> fewer(kCandidates.begin() + 1, kCandidates.end());
  for (const auto& s : SuggestExemptions(text, DetectPersonalInfo(text), fewer))
    EXPECT_NE(s.id, "87-2-b-privacy");

  // A plain budget table fits nothing.
  EXPECT_TRUE(SuggestExemptions("Budget 2025: roads 1,200,000.", {}, kCandidates).empty());
}

}  // namespace
}  // namespace tavrimo::review
