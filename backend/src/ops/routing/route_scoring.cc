/*
 * Turns a request and the departments' descriptions into the same kind of terms and scores how
 * well they overlap. Words cleans the text, Terms adds the neighbouring pairs, and AddPiece counts
 * the result into one Doc per department. RankDepartments rebuilds those counts on each call,
 * compares them with the request's terms and returns scores that Rationale can turn into a
 * sentence. Both sides must go through Terms, or equal words would stop matching.
 */
#include "ops/routing/route_scoring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace tavrimo::ops::routing {
namespace {

// BM25's usual constants: term-frequency saturation and length normalisation.
constexpr double kK1 = 1.2;
constexpr double kB = 0.75;
// Longest request text read; a request longer than this is ranked on its beginning.
constexpr std::size_t kMaxTextBytes = 64 * 1024;

// A word is looked up after Singular has trimmed it, so "copies" arrives as "copie" and needs that
// entry.
const std::set<std::string, std::less<>>& FillerWords() {
  static const std::set<std::string, std::less<>> kWords = {
      "a",        "an",     "and",        "any",        "are",     "all",     "as",        "at",
      "be",       "by",     "copy",       "copie",      "for",     "from",    "have",      "i",
      "in",       "is",     "it",         "me",         "my",      "of",      "on",        "or",
      "our",      "please", "provide",    "record",     "request", "related", "regarding", "so",
      "that",     "the",    "their",      "them",       "these",   "this",    "those",     "to",
      "was",      "we",     "were",       "with",       "would",   "you",     "your",      "foil",
      "document", "dept",   "department", "office",     "town",    "village", "county",    "city",
      "like",     "all",    "about",      "concerning", "between"};
  return kWords;
}

// "records" becomes "record", while "gas" (too short) and "glass" (double s) stay. The result need
// not be a real word, since departments and requests are trimmed alike: "addresses" gives
// "addresse" on both sides.
std::string Singular(std::string word) {
  if (word.size() > 3 && word.back() == 's' && word[word.size() - 2] != 's') word.pop_back();
  return word;
}

/// Words plus adjacent pairs ("body camera" → body, camera, "body camera").
std::vector<std::string> Terms(std::string_view text) {
  // Pairs form after filler words are gone, so "report of the police" yields the pair "report
  // police".
  std::vector<std::string> words = Words(text);
  std::vector<std::string> terms = words;
  for (std::size_t i = 1; i < words.size(); ++i) terms.push_back(words[i - 1] + " " + words[i]);
  return terms;
}

// length counts pairs as well as words, and series_terms has the same order as the department's
// series, so an index into one fits the other.
struct Doc {
  std::map<std::string, int> tf;
  int length = 0;
  std::vector<std::set<std::string>> series_terms;
};

// Each name or keyword is added in its own call, so no pair joins the end of one to the start of
// the next.
void AddPiece(Doc& doc, std::string_view piece, std::set<std::string>* series) {
  for (auto& term : Terms(piece)) {
    ++doc.tf[term];
    ++doc.length;
    if (series != nullptr) series->insert(term);
  }
}

}  // namespace

std::vector<std::string> Words(std::string_view text) {
  if (text.size() > kMaxTextBytes) text = text.substr(0, kMaxTextBytes);
  std::vector<std::string> words;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) {
      std::string word = Singular(std::move(current));
      if (FillerWords().count(word) == 0) words.push_back(std::move(word));
      // The string was moved from, so it is cleared to a known empty state before the next word.
      current.clear();
    }
  };
  for (char c : text) {
    // std::isalnum is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0) {
      current.push_back(static_cast<char>(std::tolower(u)));
    } else if (u >= 0x80) {
      current.push_back(c);  // keep non-ASCII letters inside their word
    } else {
      flush();
    }
  }
  // The last word may have no separator after it.
  flush();
  return words;
}

std::vector<DepartmentScore> RankDepartments(std::string_view request_text,
                                             const std::vector<DepartmentDoc>& departments) {
  std::vector<Doc> docs(departments.size());
  double total_length = 0;
  for (std::size_t i = 0; i < departments.size(); ++i) {
    const auto& dept = departments[i];
    AddPiece(docs[i], dept.name, nullptr);
    AddPiece(docs[i], dept.slug, nullptr);
    for (const auto& series : dept.series) {
      docs[i].series_terms.emplace_back();
      AddPiece(docs[i], series.name, &docs[i].series_terms.back());
      for (const auto& keyword : series.keywords)
        AddPiece(docs[i], keyword, &docs[i].series_terms.back());
    }
    total_length += docs[i].length;
  }
  const double n_docs = static_cast<double>(departments.size());
  // The fallback of 1.0 avoids dividing by zero when there are no departments or none of them has
  // a term.
  const double average_length = n_docs > 0 && total_length > 0 ? total_length / n_docs : 1.0;

  std::vector<std::string> query = Terms(request_text);
  // Sorting lets std::unique drop repeats, so a word used ten times in the request counts once. It
  // also puts matched_terms in sorted order.
  std::sort(query.begin(), query.end());
  query.erase(std::unique(query.begin(), query.end()), query.end());

  std::vector<DepartmentScore> scores;
  double total = 0;
  for (std::size_t i = 0; i < departments.size(); ++i) {
    DepartmentScore score{departments[i].dept_id, 0, 0, {}, {}};
    std::set<std::size_t> series_hit;
    for (const auto& term : query) {
      auto it = docs[i].tf.find(term);
      if (it == docs[i].tf.end()) continue;
      double holders = 0;
      for (const auto& doc : docs) holders += doc.tf.count(term) != 0 ? 1 : 0;
      // Rare terms weigh more. With 4 departments, a term held by one gives ln(1 + 3.5/1.5), about
      // 1.20, and one held by all gives ln(1 + 0.5/4.5), about 0.11. The added 1.0 keeps the
      // weight above zero.
      const double idf = std::log(1.0 + (n_docs - holders + 0.5) / (holders + 0.5));
      const double tf = it->second;
      // At average length norm is 1.2, so a single occurrence counts 2.2/2.2 = 1. At twice the
      // average it is 2.1, and the same occurrence counts 2.2/3.1, about 0.71.
      const double norm = kK1 * (1 - kB + kB * docs[i].length / average_length);
      score.score += idf * tf * (kK1 + 1) / (tf + norm);
      score.matched_terms.push_back(term);
      for (std::size_t s = 0; s < docs[i].series_terms.size(); ++s) {
        if (docs[i].series_terms[s].count(term) != 0) series_hit.insert(s);
      }
    }
    if (score.score <= 0) continue;
    for (std::size_t s : series_hit) score.matched_series.push_back(departments[i].series[s].name);
    total += score.score;
    scores.push_back(std::move(score));
  }
  // Confidence: how much of the evidence points here rather than elsewhere, times how strong
  // the evidence is on its own (one shared word is weak, a matching phrase is strong).
  for (auto& score : scores) {
    // Scores 3 and 1 give 0.75 × 0.95, about 0.71, and 0.25 × 0.63, about 0.16. A lone match
    // scoring 0.3 has the full share but reaches only about 0.26. Only positive scores are kept,
    // so total is above zero here.
    score.confidence = (score.score / total) * (1.0 - std::exp(-score.score));
  }
  std::stable_sort(scores.begin(), scores.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  return scores;
}

std::string Rationale(const DepartmentScore& score, std::string_view department_name) {
  std::string words;
  for (const auto& term : score.matched_terms) {
    if (term.find(' ') != std::string::npos) continue;  // pairs repeat their words
    if (!words.empty()) words += ", ";
    words += "\"" + term + "\"";
  }
  std::string text = "The request mentions " + words;
  if (score.matched_series.empty())
    return text + ", matching the department's name (" + std::string(department_name) + ").";
  text += ", which " + std::string(department_name) + " keeps in ";
  for (std::size_t i = 0; i < score.matched_series.size(); ++i) {
    // Three series read "A, B and C".
    if (i > 0) text += i + 1 == score.matched_series.size() ? " and " : ", ";
    text += score.matched_series[i];
  }
  return text + ".";
}

}  // namespace tavrimo::ops::routing
