import { describe, expect, it } from 'vitest';
import { uniqueSlug } from './department-slug';
import {
  addKeyword,
  checkDepartmentEdit,
  deleteQuestion,
  deleteRefusal,
  inventoryLine,
} from './departments';

describe('department edits', () => {
  it.each([
    [
      'Parks & Rec',
      '',
      ['clerk'],
      { ok: true, name: 'Parks & Rec', slug: 'parks-rec', intakeEmail: null },
    ],
    [
      ' Parks ',
      ' parks@town.gov ',
      ['parks'],
      { ok: true, name: 'Parks', slug: 'parks-2', intakeEmail: 'parks@town.gov' },
    ],
    ['  ', '', [], { ok: false, error: "department name can't be blank" }],
    [
      'Parks',
      'parks@town',
      [],
      { ok: false, error: 'intake email must be a valid email address (or left blank)' },
    ],
    ['!!!', '', [], { ok: false, error: 'name must contain letters or digits' }],
  ] as const)('%s / %s', (name, email, others, expected) => {
    expect(checkDepartmentEdit(name, email, others)).toEqual(expected);
  });

  it('gives a second Public Works the next free keyword', () => {
    expect(uniqueSlug('Public Works!', ['public-works'])).toBe('public-works-2');
    expect(uniqueSlug('Public Works', ['public-works', 'public-works-2'])).toBe('public-works-3');
  });
});

describe('department deletion wording', () => {
  it('refuses any routed work, whatever its state', () => {
    expect(deleteRefusal('Parks', 0)).toBeNull();
    expect(deleteRefusal('Parks', 1)).toBe(
      '"Parks" still has 1 open work order routed to it. Recall or reassign that work in the affected requests first, then delete the department.',
    );
    expect(deleteRefusal('Parks', 2)).toContain('2 open work orders');
  });
  it('mentions the inventory only when there is one', () => {
    expect(deleteQuestion('Parks', 0)).toBe('Delete "Parks"? This can\'t be undone.');
    expect(deleteQuestion('Parks', 1)).toBe(
      'Delete "Parks"? Its 1 records-inventory entry will be removed too. This can\'t be undone.',
    );
  });
});

describe('inventory entries', () => {
  it('shows only the parts that exist', () => {
    expect(
      inventoryLine({
        name: 'Minutes',
        system: null,
        retention: 'Permanent',
        keywords: ['board', 'vote'],
      }),
    ).toBe('Minutes · Permanent · [board, vote]');
    expect(inventoryLine({ name: 'Minutes', system: '', retention: null, keywords: [] })).toBe(
      'Minutes',
    );
  });
  it('adds a keyword once, lowercased', () => {
    expect(addKeyword(['permits'], ' Zoning ')).toEqual(['permits', 'zoning']);
    expect(addKeyword(['permits'], 'PERMITS')).toEqual(['permits']);
    expect(addKeyword(['permits'], '  ')).toEqual(['permits']);
  });
});
