import { describe, expect, it } from 'vitest';
import {
  SETUP_STEPS,
  doneCount,
  looksComplete,
  openingStep,
  readSetupProgress,
  withStep,
  writeSetupProgress,
} from './setup-progress';

describe('setup progress', () => {
  it.each([
    ['{"v":1,"completedSteps":["users","users"," ","portal",3]}', ['users', 'portal']],
    [
      ['departments', ' users '],
      ['departments', 'users'],
    ],
    [{ completedSteps: ['test'] }, ['test']],
    ['not json', []],
    [null, []],
    [{ completedSteps: 'users' }, []],
  ])('reads %j', (stored, steps) => {
    expect(readSetupProgress(stored).completedSteps).toEqual(steps);
  });

  it('keeps dismissedAt and writes version 1', () => {
    const read = readSetupProgress({ completedSteps: ['users'], dismissedAt: '2026-01-01' });
    expect(JSON.parse(writeSetupProgress(withStep(read, 'portal', true)))).toEqual({
      v: 1,
      completedSteps: ['users', 'portal'],
      dismissedAt: '2026-01-01',
    });
    expect(withStep(read, 'users', false).completedSteps).toEqual([]);
  });

  it('opens on the first step not done, or the last when all are', () => {
    expect(openingStep(readSetupProgress(['departments', 'records']))).toBe(1);
    const all = readSetupProgress(SETUP_STEPS.map((s) => s.id));
    expect(openingStep(all)).toBe(SETUP_STEPS.length - 1);
    expect(doneCount(all)).toBe(8);
    expect(doneCount(readSetupProgress(['unknown-step', 'users']))).toBe(1);
  });

  it('detects what already looks complete', () => {
    const facts = {
      departments: 1,
      members: 1,
      inventoryEntries: 0,
      custodyMode: 'short',
      portalSlug: null,
    };
    expect(SETUP_STEPS.filter((s) => looksComplete(s.id, facts)).map((s) => s.id)).toEqual([
      'departments',
      'custody',
    ]);
  });
});
