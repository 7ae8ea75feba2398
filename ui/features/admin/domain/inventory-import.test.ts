import { describe, expect, it } from 'vitest';
import {
  checkInventoryRows,
  destinationSummary,
  guessInventoryColumns,
  missingInventoryFields,
  splitKeywords,
} from './inventory-import';

const departments = [
  { id: 'd-pw', name: 'Public Works', slug: 'public-works' },
  { id: 'd-clerk', name: 'Clerk', slug: 'clerk' },
  { id: 'd-b', name: 'Building', slug: 'clerk-office' },
];

describe('inventory columns', () => {
  it('maps Dept, Record Series and Where It Lives', () => {
    const mapping = guessInventoryColumns(['Dept', 'Record Series', 'Where It Lives', 'Notes']);
    expect(mapping).toEqual({ department: 0, name: 1, system: 2, retention: null, keywords: null });
    expect(missingInventoryFields(mapping)).toEqual([]);
  });
  it('names the unmapped required fields', () => {
    expect(missingInventoryFields(guessInventoryColumns(['Tags']))).toEqual([
      'Department',
      'Record type',
    ]);
  });
});

describe('inventory rows', () => {
  const sheet = {
    headers: ['Department', 'Record', 'System', 'Retention', 'Keywords'],
    rows: [
      ['public   WORKS', ' Road permits ', ' Laserfiche ', '', 'Permits; permits | ZONING'],
      ['clerk-office', 'Plans', '', '7 years', ''],
      ['Parks', 'Field bookings', '', '', ''],
      ['', '', '', '', ''],
    ],
  };
  const results = checkInventoryRows(sheet, guessInventoryColumns(sheet.headers), departments);

  it('matches departments by name or slug, collapsing case and spaces', () => {
    expect(results[0]?.entry).toEqual({
      deptId: 'd-pw',
      departmentName: 'Public Works',
      name: 'Road permits',
      system: 'Laserfiche',
      retention: '',
      keywords: ['permits', 'zoning'],
    });
    // "Building" claims the slug clerk-office; "Clerk" only its own name and slug.
    expect(results[1]?.entry?.deptId).toBe('d-b');
  });

  it('reports each problem with the spreadsheet row number', () => {
    expect(results.slice(2).map((r) => [r.row, r.entry, r.errors])).toEqual([
      [4, null, ['department "Parks" doesn\'t match any department you\'ve added']],
      [5, null, ['record type is required', 'department is required']],
    ]);
  });

  it('sums the destinations in order of first appearance', () => {
    expect(destinationSummary(results)).toBe('Public Works (1), Building (1)');
  });

  it('splits keywords at every separator and drops blanks', () => {
    expect(splitKeywords(' a ,, B;b|c ')).toEqual(['a', 'b', 'c']);
  });
});
