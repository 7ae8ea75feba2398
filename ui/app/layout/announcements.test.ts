import { describe, expect, it } from 'vitest';
import {
  dismissAnnouncement,
  parseAnnouncements,
  readDismissed,
  toneOfSeverity,
} from './announcements';

function memoryStore(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
    removeItem: (k: string) => void data.delete(k),
  };
}

describe('parseAnnouncements', () => {
  const good = {
    id: 'a1',
    severity: 'warn',
    title: 'T',
    message: 'M',
    expiresAt: '2030-01-01',
    createdAt: 5,
  };

  it('accepts JSON text and objects, keeping order and normalising optional fields', () => {
    const doc = {
      announcements: [
        good,
        { ...good, id: 'a2', severity: 'info', expiresAt: null, standing: true },
      ],
    };
    const fromText = parseAnnouncements(JSON.stringify(doc));
    expect(fromText).toEqual(parseAnnouncements(doc));
    expect(fromText).toEqual([
      {
        id: 'a1',
        severity: 'warn',
        title: 'T',
        message: 'M',
        expiresAt: '2030-01-01',
        createdAt: null,
        standing: false,
      },
      {
        id: 'a2',
        severity: 'info',
        title: 'T',
        message: 'M',
        expiresAt: null,
        createdAt: null,
        standing: true,
      },
    ]);
  });

  it('drops unknown severities and incomplete elements', () => {
    const doc = {
      announcements: [
        { ...good, severity: 'urgent' },
        { ...good, title: 3 },
        'x',
        null,
        { ...good, id: 'ok' },
      ],
    };
    expect(parseAnnouncements(doc).map((a) => a.id)).toEqual(['ok']);
  });

  it.each([['not json'], [null], [{}], [{ announcements: {} }], [[good]], [42]])(
    'gives an empty list for %j',
    (data) => {
      expect(parseAnnouncements(data)).toEqual([]);
    },
  );
});

describe('dismissed set', () => {
  it('drops non-text entries and survives unreadable storage', () => {
    expect([
      ...readDismissed(memoryStore({ 'tavrimo.dismissedAnnouncements': '["a",1,null,"b"]' })),
    ]).toEqual(['a', 'b']);
    expect(readDismissed(memoryStore({ 'tavrimo.dismissedAnnouncements': '{' })).size).toBe(0);
    expect(readDismissed(null).size).toBe(0);
  });

  it('writes the set back as a JSON array', () => {
    const store = memoryStore({ 'tavrimo.dismissedAnnouncements': '["a"]' });
    dismissAnnouncement(store, 'b');
    expect(JSON.parse(store.data.get('tavrimo.dismissedAnnouncements') ?? '')).toEqual(['a', 'b']);
  });

  it('ignores storage that throws on write', () => {
    const store = {
      getItem: () => null,
      setItem: () => {
        throw new Error('quota');
      },
      removeItem: () => undefined,
    };
    expect([...dismissAnnouncement(store, 'x')]).toEqual(['x']);
  });
});

it('maps severities to banner tones', () => {
  expect(['critical', 'warn', 'info'].map((s) => toneOfSeverity(s as 'info'))).toEqual([
    'over',
    'warn',
    'info',
  ]);
});
