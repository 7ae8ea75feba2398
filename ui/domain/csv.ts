/**
 * CSV as the system writes it: fields quoted when they hold a quote, comma,
 * CR or LF (inner quotes doubled), every line ended by CR LF. Spreadsheet
 * programs run a cell that begins with "=", "+", "-" or "@" as a formula, so
 * such a cell gets a leading apostrophe.
 */

const FORMULA_START = /^[=+\-@]/;
const NEEDS_QUOTES = /["\r\n,]/;

/** One cell: formula guard first, then quoting. */
export function csvCell(value: string | null | undefined): string {
  let text = value ?? '';
  if (FORMULA_START.test(text)) text = `'${text}`;
  return NEEDS_QUOTES.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** Header and rows, each line ended by CR LF (the last one too). */
export function csvText(
  header: readonly string[],
  rows: Iterable<readonly (string | null | undefined)[]>,
): string {
  const lines = [header.map(csvCell).join(',')];
  for (const row of rows) lines.push(row.map(csvCell).join(','));
  return `${lines.join('\r\n')}\r\n`;
}
