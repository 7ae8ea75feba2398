import { describe, expect, it } from 'vitest';
import { gigabytes, purgeDateOf, shareOf, summariseStorage } from './storage-summary';

const requests = [
  { id: 'r1', displayId: 'REQ-2025-0001', status: 'closed', closedAt: '2025-01-31T12:00:00.000Z' },
  { id: 'r2', displayId: 'REQ-2025-0002', status: 'closed', closedAt: '2025-01-10T12:00:00.000Z' },
  { id: 'r3', displayId: null, status: 'routed', closedAt: null, legalHold: true },
  { id: 'r4', displayId: 'REQ-2025-0004', status: 'closed', closedAt: '2025-01-01T00:00:00.000Z' },
];
const orders = [
  { id: 'w1', deptId: 'd-police' },
  { id: 'w2', deptId: 'd-parks' },
];
const depts = new Map([['d-police', 'Police']]);
const files = [
  { size: 1000, requestId: 'r1', workOrderId: 'w1', state: 'cleared' },
  { size: 3000, requestId: 'r1', workOrderId: 'w2', state: 'withheld' },
  { size: 500, requestId: 'r2', workOrderId: null, state: null, legalHold: true },
  { size: 0, requestId: 'r3', workOrderId: 'w1', state: 'cleared' },
  { size: -5, requestId: 'r3', state: 'cleared' },
  { size: null, requestId: null, state: 'redacted' },
  {
    size: 7000,
    requestId: 'r4',
    workOrderId: 'w1',
    state: 'cleared',
    purgedAt: '2025-02-01T00:00:00Z',
  },
];

describe('summariseStorage', () => {
  const s = summariseStorage(files, requests, orders, depts, {
    custodyMode: 'short',
    retentionDays: 'd30',
  });

  it('counts active files, purged ones apart, and held bytes', () => {
    expect(s.totalFiles).toBe(6);
    expect(s.totalBytes).toBe(4500);
    expect(s.purgedFiles).toBe(1);
    expect(s.purgedBytes).toBe(7000);
    expect(s.heldBytes).toBe(500); // the held file; r3's files have no bytes
  });

  it('groups by department, state and request, largest first, labels read', () => {
    expect(s.byDepartment.map((g) => [g.label, g.bytes, g.fileCount])).toEqual([
      ['d-parks', 3000, 1],
      ['Police', 1000, 2],
      ['(no department)', 500, 3],
    ]);
    expect(s.byFileState.map((g) => [g.label, g.bytes])).toEqual([
      ['Withheld', 3000],
      ['Cleared', 1000],
      ['(unset)', 500],
      ['Redacted', 0],
    ]);
    expect(s.byRequest.map((g) => g.label)).toEqual([
      'REQ-2025-0001',
      'REQ-2025-0002',
      '(no request)',
      'r3',
    ]);
  });

  it('schedules closed requests with active files; a held file holds its whole request', () => {
    expect(s.purgeSchedule).toEqual([
      {
        requestId: 'r2',
        label: 'REQ-2025-0002',
        closedAt: '2025-01-10T12:00:00.000Z',
        purgeAt: '2025-02-09',
        bytes: 500,
        fileCount: 1,
        held: true,
      },
      {
        requestId: 'r1',
        label: 'REQ-2025-0001',
        closedAt: '2025-01-31T12:00:00.000Z',
        purgeAt: '2025-03-02',
        bytes: 4000,
        fileCount: 2,
        held: false,
      },
    ]);
  });

  it.each([
    [{ custodyMode: 'byo_s3', retentionDays: 'd30' }],
    [{ custodyMode: 'retention', retentionDays: 'd90' }],
    [{ custodyMode: 'short', retentionDays: 'never' }],
  ])('has no schedule with %j', (policy) => {
    expect(summariseStorage(files, requests, orders, depts, policy).purgeSchedule).toEqual([]);
  });

  it('counts everything as held under an agency-wide hold', () => {
    const held = summariseStorage(files, requests, orders, depts, { legalHold: true });
    expect(held.heldBytes).toBe(held.totalBytes);
  });
});

describe('formatting', () => {
  it('shows GB, shares and purge dates', () => {
    expect(gigabytes(1_073_741_824 * 1.5)).toBe('1.50 GB');
    expect(gigabytes(0)).toBe('0.00 GB');
    expect(shareOf(1, 3)).toBe('33%');
    expect(shareOf(0, 0)).toBe('—');
    expect(purgeDateOf('2025-01-31T12:00:00.000Z', 30)).toBe('2025-03-02');
    expect(purgeDateOf('not a date', 30)).toBeNull();
  });
});
