import { describe, expect, it } from 'vitest';
import { initialsOf } from './initials';

describe('initialsOf', () => {
  it.each([
    ['jo.smith@town.gov', 'JO'],
    ['7@town.gov', '••'],
    ['q', 'Q'],
    ['', '••'],
    ['a1b@x', 'AB'],
    ['élan@x', 'LA'],
  ])('%s → %s', (login, expected) => {
    expect(initialsOf(login)).toBe(expected);
  });
});
