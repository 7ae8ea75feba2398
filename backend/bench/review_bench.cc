// Benchmark of the personal-information detector over the text of a 100-page document (about
// 3,000 characters a page, with a few findings on each). Prints BENCH lines; never fails on a
// time (target: under two seconds).
#include <chrono>
#include <cstdio>
#include <string>

#include "review/exemption_suggester.h"
#include "review/pii_detector.h"

namespace {

// Plants a name, a phone number, a street address, an e-mail address and a birth date, then pads
// with filler. The remainder keeps the phone ending at four digits: page 1 gives 1001, page 100
// gives 1100.
std::string Page(int n) {
  std::string page = "Page " + std::to_string(n) + "\nINCIDENT REPORT continued\n";
  page += "Witness: Jane Roe stated that she called 518-555-" + std::to_string(1000 + n % 9000) +
          " from 42 North Pearl Street after the event. Her e-mail is jane.roe" +
          std::to_string(n) + "@example.org and her DOB: 04/17/1962.\n";
  // The filler has a year, an amount and counts in it, so the detector also meets digits that are
  // not personal. Whole copies are added until the page reaches 3,000 characters, so a page ends
  // slightly above that.
  const std::string filler =
      "The committee reviewed the budget lines for roads, parks and water service in 2024, "
      "noting 1,200,000 in capital work and 35 open work orders across 12 departments. ";
  while (page.size() < 3000) page += filler;
  return page;
}

}  // namespace

int main() {
  std::string text;
  for (int p = 1; p <= 100; ++p) text += Page(p);
  const std::vector<tavrimo::review::ExemptionCandidate> candidates = {
      {"87-2-b-privacy", "Privacy", "POL §87(2)(b); §89(2)"},
      {"87-2-e-law-enforcement", "Law enforcement", "POL §87(2)(e)"}};
  double best_ms = 1e18;
  std::size_t found = 0;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    tavrimo::review::PiiOptions options;
    // Set far above the few findings planted on each of the 100 pages, so the limit does not cut
    // the measured work short.
    options.max_detections = 100000;
    const auto detections = tavrimo::review::DetectPersonalInfo(text, options);
    // Needs the detections of the step before, and both steps fall within the measured time.
    const auto suggested = tavrimo::review::SuggestExemptions(text, detections, candidates);
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best_ms = std::min(best_ms, ms);
    found = detections.size() + suggested.size();
  }
  std::printf("[bench] detector over %zu bytes (100 pages): %zu findings\n", text.size(), found);
  std::printf("BENCH pii-detector-100-pages %.2f ms <2000\n", best_ms);
  return 0;
}
