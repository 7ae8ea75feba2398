import { describe, expect, it } from 'vitest';
import { builtInStatute } from './built-in-pack';
import type { CalendarDate } from './calendar-date';
import { lawUpdatesSummary } from './law-updates';
import type { StatutePack } from './statute-pack';

const pack: StatutePack = {
  ...builtInStatute(),
  version: '1.2.0',
  changelog: [
    { version: '1.0.0', date: '2025-01-01' as CalendarDate, summary: 'first' },
    { version: '1.10.0', date: '2026-06-01' as CalendarDate, summary: 'tenth' },
    { version: '1.2.0', date: '2025-06-01' as CalendarDate, summary: 'second' },
  ],
};

describe('lawUpdatesSummary', () => {
  it('splits received and pending around the pin, newest first, comparing versions numerically', () => {
    const summary = lawUpdatesSummary(
      { statutePackId: 'ny-foil', statutePackVersion: '1.2.0' },
      pack,
    );
    expect(summary).toMatchObject({
      packId: 'ny-foil',
      jurisdiction: 'New York State',
      statuteName: 'Freedom of Information Law',
      statuteCitation: 'NY Public Officers Law §§84–90',
      pinnedVersion: '1.2.0',
      latestVersion: '1.10.0',
      updateAvailable: true,
      pinnedVersionRecognized: true,
    });
    expect(summary.received.map((e) => [e.version, e.isCurrentPin])).toEqual([
      ['1.2.0', true],
      ['1.0.0', false],
    ]);
    expect(summary.pending.map((e) => e.version)).toEqual(['1.10.0']);
  });

  it('pins to the built-in version when the tenant has none', () => {
    const summary = lawUpdatesSummary({});
    expect(summary.pinnedVersion).toBe('0.1.0');
    expect(summary.updateAvailable).toBe(false);
    expect(summary.pinnedVersionRecognized).toBe(true);
    expect(summary.pending).toEqual([]);
  });

  it('an unrecognised pin still splits the changelog', () => {
    const summary = lawUpdatesSummary({ statutePackVersion: '1.1.0' }, pack);
    expect(summary.pinnedVersionRecognized).toBe(false);
    expect(summary.received.map((e) => e.version)).toEqual(['1.0.0']);
    expect(summary.pending.map((e) => e.version)).toEqual(['1.10.0', '1.2.0']);
  });

  it('a pin to another pack receives nothing and offers no update', () => {
    const summary = lawUpdatesSummary(
      { statutePackId: 'nj-opra', statutePackVersion: '1.0.0' },
      pack,
    );
    expect(summary).toMatchObject({
      updateAvailable: false,
      pinnedVersionRecognized: false,
      received: [],
      pending: [],
    });
  });

  it('refuses a malformed pinned version', () => {
    expect(() => lawUpdatesSummary({ statutePackVersion: 'v1' }, pack)).toThrow(
      'invalid statute-pack version: "v1"',
    );
  });
});
