/**
 * Coverage rules: overlapping redirects of one person, and rules already past.
 */

export interface CoverageRuleView {
  id: string;
  userId: string;
  designeeUserId: string;
  fromDate: string;
  toDate: string;
}

export interface CoverageOverlap {
  userId: string;
  a: CoverageRuleView;
  b: CoverageRuleView;
  from: string;
  to: string;
}

/** Each overlapping pair once (smaller id first), sorted by user, then the two ids. */
export function coverageOverlaps(rules: readonly CoverageRuleView[]): CoverageOverlap[] {
  const found: CoverageOverlap[] = [];
  rules.forEach((first, i) => {
    rules.slice(i + 1).forEach((second) => {
      const [a, b] = first.id <= second.id ? [first, second] : [second, first];
      if (a.userId !== b.userId) return;
      const from = a.fromDate > b.fromDate ? a.fromDate : b.fromDate;
      const to = a.toDate < b.toDate ? a.toDate : b.toDate;
      if (from <= to) found.push({ userId: a.userId, a, b, from, to });
    });
  });
  return found.sort(
    (x, y) =>
      x.userId.localeCompare(y.userId) ||
      x.a.id.localeCompare(y.a.id) ||
      x.b.id.localeCompare(y.b.id),
  );
}

/** Rules whose end date is before `today` (YYYY-MM-DD). */
export function pastCoverage(
  rules: readonly CoverageRuleView[],
  today: string,
): CoverageRuleView[] {
  return rules.filter((rule) => rule.toDate < today);
}

/** The check run before adding a rule; null when it may be added. */
export function coverageProblem(draft: {
  userId: string;
  designeeUserId: string;
  fromDate: string;
  toDate: string;
}): string | null {
  if (draft.userId === draft.designeeUserId) return 'designee must be a different person';
  if (draft.toDate < draft.fromDate) return 'coverage end precedes start';
  return null;
}
