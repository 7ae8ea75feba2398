/**
 * Reading a spreadsheet the user brings: a CSV text (Papa Parse) or an .xlsx
 * workbook (exceljs, loaded only when one is chosen), as sheets of trimmed
 * headers and text rows. Shared by the request import and the records
 * inventory import.
 */
import Papa from 'papaparse';
import type { CellValue } from 'exceljs';

export interface Sheet {
  headers: string[];
  rows: string[][];
}

/** One worksheet; `sheet` is null when it has no non-blank cell. */
export interface WorkbookSheet {
  name: string;
  sheet: Sheet | null;
}

export const LEGACY_XLS_MESSAGE =
  'Legacy .xls files aren\'t supported. Open the file in Excel and choose "Save As" → "Excel Workbook (.xlsx)", then re-upload.';
export const NO_HEADER_MESSAGE = 'The file has no header row.';
export const NO_ROWS_MESSAGE = 'This file has no rows we can import.';

const hasContent = (record: readonly string[]) => record.some((cell) => cell.trim() !== '');

/** The header row (first record with content) and the data rows after it that have content. */
export function sheetFromRecords(records: readonly (readonly string[])[]): Sheet | null {
  const headerAt = records.findIndex(hasContent);
  if (headerAt < 0) return null;
  const headerRecord = records[headerAt] ?? [];
  const rows = records
    .slice(headerAt + 1)
    .filter(hasContent)
    .map((r) => [...r]);
  return { headers: headerRecord.map((h) => h.trim()), rows };
}

/**
 * CSV records: comma-separated, quoted fields with doubled quotes. Exported
 * spreadsheets mix CR, LF and CRLF, and the parser settles on one line ending,
 * so every ending becomes LF first (a line break inside a quoted cell too).
 */
export function parseCsvRecords(text: string): string[][] {
  const unified = text.replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n');
  const parsed = Papa.parse<string[]>(unified, {
    delimiter: ',',
    newline: '\n',
    header: false,
    skipEmptyLines: false,
  });
  return parsed.data.map((r) => (Array.isArray(r) ? r.map((c) => String(c ?? '')) : []));
}

/** A workbook cell as text: dates as their UTC day, booleans and numbers as written. */
export function cellText(value: CellValue): string {
  if (value === null || value === undefined) return '';
  if (value instanceof Date)
    return Number.isNaN(value.getTime()) ? '' : value.toISOString().slice(0, 10);
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(value);
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if ('richText' in value && Array.isArray(value.richText))
    return value.richText.map((part) => part.text).join('');
  if ('formula' in value || 'sharedFormula' in value) {
    const result = (value as { result?: unknown }).result;
    if (
      result === undefined ||
      (typeof result === 'object' && result !== null && !(result instanceof Date))
    )
      return '';
    return cellText(result as CellValue);
  }
  if ('hyperlink' in value && 'text' in value) {
    const text = (value as { text: unknown }).text;
    return typeof text === 'string' ? text : cellText(text as CellValue);
  }
  return '';
}

/** Every worksheet of an .xlsx workbook, in order. */
export async function readWorkbook(bytes: ArrayBuffer): Promise<WorkbookSheet[]> {
  const { default: ExcelJS } = await import('exceljs');
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(bytes);
  const sheets: WorkbookSheet[] = [];
  let n = 0;
  workbook.eachSheet((worksheet) => {
    n += 1;
    const records: string[][] = [];
    worksheet.eachRow({ includeEmpty: true }, (row, rowNumber) => {
      const cells: string[] = [];
      for (let c = 1; c <= worksheet.columnCount; c++) cells.push(cellText(row.getCell(c).value));
      records[rowNumber - 1] = cells;
    });
    const dense = Array.from(records, (r) => r ?? []);
    sheets.push({ name: worksheet.name || `Sheet${n}`, sheet: sheetFromRecords(dense) });
  });
  return sheets;
}

export interface ChosenFile {
  name: string;
  text(): Promise<string>;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/**
 * The file's sheets. An .xlsx name is read as a workbook, an .xls name is
 * refused, anything else is CSV text named after the file.
 */
export async function readSpreadsheet(file: ChosenFile): Promise<WorkbookSheet[]> {
  const lower = file.name.toLowerCase();
  if (lower.endsWith('.xls')) throw new Error(LEGACY_XLS_MESSAGE);
  if (lower.endsWith('.xlsx')) return readWorkbook(await file.arrayBuffer());
  const sheet = sheetFromRecords(parseCsvRecords(await file.text()));
  if (!sheet) throw new Error(NO_HEADER_MESSAGE);
  return [{ name: file.name, sheet }];
}

/** Index of the first sheet with data rows; throws when none has any. */
export function firstSheetWithRows(sheets: readonly WorkbookSheet[]): number {
  const at = sheets.findIndex((s) => s.sheet !== null && s.sheet.rows.length > 0);
  if (at < 0) throw new Error(NO_ROWS_MESSAGE);
  return at;
}

/** A header lowered with everything but a–z and 0–9 removed, for matching. */
export function normaliseHeader(header: string): string {
  return header.toLowerCase().replace(/[^a-z0-9]/g, '');
}

export interface MatchField<F extends string> {
  id: F;
  aliases: readonly string[];
}

/**
 * Each field's column: the first header whose normalised form is one of its
 * aliases. With `exclusive`, a column taken by an earlier field is skipped.
 */
export function guessColumns<F extends string>(
  headers: readonly string[],
  fields: readonly MatchField<F>[],
  exclusive: boolean,
): Record<F, number | null> {
  const normalised = headers.map(normaliseHeader);
  const taken = new Set<number>();
  const out = {} as Record<F, number | null>;
  for (const field of fields) {
    const at = normalised.findIndex(
      (h, i) => field.aliases.includes(h) && !(exclusive && taken.has(i)),
    );
    out[field.id] = at < 0 ? null : at;
    if (at >= 0) taken.add(at);
  }
  return out;
}

/** A column's name in a column choice: its header, or "(column <n>)" when blank. */
export function columnLabel(headers: readonly string[], index: number): string {
  const h = headers[index] ?? '';
  return h === '' ? `(column ${index + 1})` : h;
}

/** "<name> (<rows> rows)" or "<name> (empty)". */
export function sheetChoiceLabel(s: WorkbookSheet): string {
  return s.sheet && s.sheet.rows.length > 0
    ? `${s.name} (${s.sheet.rows.length} rows)`
    : `${s.name} (empty)`;
}
