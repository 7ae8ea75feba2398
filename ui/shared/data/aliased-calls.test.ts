import { describe, expect, it } from 'vitest';
import { MAX_CALLS_PER_REQUEST, aliasedMutation, answersByAlias } from './aliased-calls';

describe('several calls of one mutation in one request', () => {
  it('gives each call its alias and variables, leaving out arguments not given', () => {
    const doc = aliasedMutation('setFlag', { id: 'ID!', on: 'Boolean' }, 'id', [
      { id: 'a', on: true },
      { id: 'b', on: undefined },
    ]);
    expect(doc.query).toBe(
      'mutation Calls($c0_id: ID!, $c0_on: Boolean, $c1_id: ID!) ' +
        '{ c0: setFlag(id: $c0_id, on: $c0_on) { id } c1: setFlag(id: $c1_id) { id } }',
    );
    expect(doc.variables).toEqual({ c0_id: 'a', c0_on: true, c1_id: 'b' });
    expect(doc.aliases).toEqual(['c0', 'c1']);
  });

  it.each([
    ['no call', []],
    [
      'more calls than the service takes',
      Array.from({ length: MAX_CALLS_PER_REQUEST + 1 }, () => ({})),
    ],
    ['an argument the field does not have', [{ nope: 1 }]],
  ])('refuses %s', (_, calls) => {
    expect(() => aliasedMutation('setFlag', { id: 'ID!' }, '', calls)).toThrow();
  });

  it('reads each alias on its own; an error without a path fails every call', () => {
    const aliases = ['c0', 'c1', 'c2'];
    expect(
      answersByAlias(
        {
          data: { c0: { id: 'x' }, c1: null, c2: null },
          errors: [
            { message: 'taken', path: ['c1'] } as { message: string },
            { path: ['c2'] } as { message?: unknown },
          ],
        },
        aliases,
        'create failed',
      ),
    ).toEqual([
      { ok: true, data: { id: 'x' } },
      { ok: false, error: 'taken' },
      { ok: false, error: 'create failed' },
    ]);
    expect(
      answersByAlias({ data: null, errors: [{ message: 'bad request' }] }, aliases, 'x'),
    ).toEqual(aliases.map(() => ({ ok: false, error: 'bad request' })));
  });
});
