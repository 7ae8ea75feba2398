/** Counted nouns in the system's messages: "1 item", "2 items", "0 items". */

/** `<n> <singular | plural>`, singular only for exactly one. */
export function countOf(n: number, singular: string, plural: string): string {
  return `${n} ${n === 1 ? singular : plural}`;
}

/** The noun alone, chosen by the count beside it. */
export function nounFor(n: number, singular: string, plural: string): string {
  return n === 1 ? singular : plural;
}
