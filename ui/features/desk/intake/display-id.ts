/**
 * Request numbers: "REQ-<year>-<nnnn>" from the per-year counter the backend
 * hands out. The counter's n becomes n + 100, at least four digits.
 */

/** The year the counter is asked for: the first four characters of the received date. */
export function displayIdYear(receivedDate: string): string {
  return receivedDate.slice(0, 4);
}

/**
 * @example
 * formatDisplayId('2026', 1)    // "REQ-2026-0101"
 * formatDisplayId('2026', 9950) // "REQ-2026-10050"
 */
export function formatDisplayId(year: string, n: number): string {
  return `REQ-${year}-${String(n + 100).padStart(4, '0')}`;
}

/**
 * The request number from the counter's answer, or the failure text when the
 * answer holds no whole number.
 */
export function displayIdFromAllocation(
  year: string,
  answer: unknown,
): { ok: true; displayId: string } | { ok: false; error: string } {
  const n = typeof answer === 'string' && /^\d+$/.test(answer.trim()) ? Number(answer) : answer;
  if (typeof n !== 'number' || !Number.isSafeInteger(n) || n < 0)
    return { ok: false, error: 'id allocation returned nothing' };
  return { ok: true, displayId: formatDisplayId(year, n) };
}
