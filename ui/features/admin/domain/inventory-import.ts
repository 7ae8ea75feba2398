/**
 * The records inventory spreadsheet: which column holds which field, and
 * each row checked against the agency's departments.
 */
import { guessColumns, type MatchField, type Sheet } from '../../../shared/files/spreadsheet';

export type InventoryField = 'department' | 'name' | 'system' | 'retention' | 'keywords';

export const INVENTORY_FIELDS: readonly (MatchField<InventoryField> & {
  label: string;
  required: boolean;
})[] = [
  {
    id: 'department',
    label: 'Department',
    required: true,
    aliases: [
      'department',
      'dept',
      'departmentname',
      'deptname',
      'office',
      'division',
      'unit',
      'agency',
      'bureau',
    ],
  },
  {
    id: 'name',
    label: 'Record type',
    required: true,
    aliases: [
      'name',
      'recordtype',
      'record',
      'recordseries',
      'series',
      'recordname',
      'title',
      'type',
      'item',
    ],
  },
  {
    id: 'system',
    label: 'Where it lives',
    required: false,
    aliases: [
      'system',
      'whereitlives',
      'location',
      'storage',
      'storagesystem',
      'repository',
      'where',
      'medium',
    ],
  },
  {
    id: 'retention',
    label: "How long it's kept",
    required: false,
    aliases: [
      'retention',
      'retentionperiod',
      'howlongkept',
      'howlongitskept',
      'keep',
      'keptfor',
      'schedule',
      'disposition',
      'retentionschedule',
    ],
  },
  {
    id: 'keywords',
    label: 'Keywords',
    required: false,
    aliases: ['keywords', 'keyword', 'tags', 'tag', 'responsivekeywords', 'hints', 'terms'],
  },
];

export type InventoryMapping = Record<InventoryField, number | null>;

export function guessInventoryColumns(headers: readonly string[]): InventoryMapping {
  return guessColumns(headers, INVENTORY_FIELDS, true);
}

/** Labels of the required fields without a column. */
export function missingInventoryFields(mapping: InventoryMapping): string[] {
  return INVENTORY_FIELDS.filter((f) => f.required && mapping[f.id] === null).map((f) => f.label);
}

export interface DepartmentRef {
  id: string;
  name: string;
  slug: string;
}

export interface InventoryEntry {
  deptId: string;
  departmentName: string;
  name: string;
  system: string;
  retention: string;
  keywords: string[];
}

export interface InventoryRowResult {
  /** Spreadsheet row number (the header is row 1). */
  row: number;
  cells: Record<InventoryField, string>;
  entry: InventoryEntry | null;
  errors: string[];
}

const collapse = (text: string) => text.trim().toLowerCase().replace(/\s+/g, ' ');

/** Keywords split at commas, semicolons and bars, trimmed, lowercased, each once. */
export function splitKeywords(cell: string): string[] {
  const out: string[] = [];
  for (const part of cell.split(/[,;|]/)) {
    const word = part.trim().toLowerCase();
    if (word !== '' && !out.includes(word)) out.push(word);
  }
  return out;
}

/** Departments by name or slug; the first in name order that claims a key wins. */
export function departmentIndex(departments: readonly DepartmentRef[]): Map<string, DepartmentRef> {
  const index = new Map<string, DepartmentRef>();
  const sorted = [...departments].sort((a, b) => a.name.localeCompare(b.name));
  for (const d of sorted) {
    for (const key of [collapse(d.name), collapse(d.slug)]) {
      if (key !== '' && !index.has(key)) index.set(key, d);
    }
  }
  return index;
}

export function checkInventoryRows(
  sheet: Sheet,
  mapping: InventoryMapping,
  departments: readonly DepartmentRef[],
): InventoryRowResult[] {
  const index = departmentIndex(departments);
  return sheet.rows.map((row, i) => {
    const cell = (f: InventoryField) => {
      const at = mapping[f];
      return at === null ? '' : (row[at] ?? '').trim();
    };
    const cells: Record<InventoryField, string> = {
      department: cell('department'),
      name: cell('name'),
      system: cell('system'),
      retention: cell('retention'),
      keywords: cell('keywords'),
    };
    const errors: string[] = [];
    if (cells.name === '') errors.push('record type is required');
    let dept: DepartmentRef | undefined;
    if (cells.department === '') errors.push('department is required');
    else {
      dept = index.get(collapse(cells.department));
      if (!dept)
        errors.push(`department "${cells.department}" doesn't match any department you've added`);
    }
    const entry =
      errors.length === 0 && dept
        ? {
            deptId: dept.id,
            departmentName: dept.name,
            name: cells.name,
            system: cells.system,
            retention: cells.retention,
            keywords: splitKeywords(cells.keywords),
          }
        : null;
    return { row: i + 2, cells, entry, errors };
  });
}

/** "<department> (<count>)" in order of first appearance among the ready rows. */
export function destinationSummary(results: readonly InventoryRowResult[]): string {
  const counts = new Map<string, number>();
  for (const r of results) {
    if (r.entry) counts.set(r.entry.departmentName, (counts.get(r.entry.departmentName) ?? 0) + 1);
  }
  return [...counts].map(([name, n]) => `${name} (${n})`).join(', ');
}
