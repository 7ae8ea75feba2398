/**
 * Speed of finding campaign groups among 10,000 requests (the campaigns
 * screen and the import summary run it over every request the agency holds):
 * a few form letters sent hundreds of times, smaller near-copies of each, and
 * thousands of requests that resemble nothing. Goal: under 1 s per pass.
 * Run with `npm run bench:campaigns`.
 */
import { bench, describe } from 'vitest';
import { detectCampaignGroups } from './campaign-groups';

const REQUESTS = 10_000;
/** A pseudo-random sequence that is the same on every run. */
function sequence(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const random = sequence(42);
// A vocabulary the size of ordinary correspondence, common words far more often than rare ones.
const SYLLABLES = ['ka', 'lo', 'mi', 're', 'tu', 'sa', 'ne', 'po', 'di', 'vo', 'ga', 'shi'];
const WORDS = Array.from({ length: 4_000 }, (_, i) => {
  let word = '';
  for (let n = i + 1; n > 0; n = Math.floor(n / SYLLABLES.length))
    word += SYLLABLES[n % SYLLABLES.length];
  return word;
});
const pick = () => WORDS[Math.floor(random() ** 2 * WORDS.length)] ?? 'records';
const text = (n: number) => Array.from({ length: n }, pick).join(' ');
const forms = Array.from({ length: 8 }, () => text(40));

const requests = Array.from({ length: REQUESTS }, (_, i) => {
  const day = Math.floor(random() * 120);
  const arrivalAt = new Date(Date.UTC(2026, 0, 1 + day, 9 + (i % 8))).toISOString();
  // One in four is a copy of a form letter, one in eight of those with a sentence added.
  const form = forms[i % forms.length] ?? '';
  const sourceText =
    i % 4 === 0
      ? i % 32 === 0
        ? `${form} please reply by email ${i}`
        : form
      : text(25 + (i % 30));
  return { id: `r${i}`, displayId: `REQ-2026-${i}`, sourceText, arrivalAt };
});

describe('campaign groups', () => {
  bench(`detectCampaignGroups × ${REQUESTS}`, () => void detectCampaignGroups(requests), {
    iterations: 10,
    warmupIterations: 2,
  });
});
