// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { StorageInputs } from './storage-data';

const data = vi.hoisted(() => ({ inputs: null as StorageInputs | null, fail: false }));
vi.mock('./storage-data', () => ({
  loadStorageInputs: async () => {
    if (data.fail) throw new Error('list failed');
    return data.inputs;
  },
}));

import StorageScreen from './storage-screen';

afterEach(cleanup);

const GB = 1_073_741_824;

describe('storage screen', () => {
  it('shows the figures, the schedule with a held entry, and the deleted note', async () => {
    data.fail = false;
    data.inputs = {
      files: [
        { size: 2 * GB, requestId: 'r1', workOrderId: 'w1', state: 'cleared' },
        { size: GB, requestId: 'r2', workOrderId: 'w1', state: 'withheld', legalHold: true },
        { size: GB, requestId: 'r2', state: 'cleared', purgedAt: '2025-01-01T00:00:00Z' },
      ],
      requests: [
        {
          id: 'r1',
          displayId: 'REQ-2025-0001',
          status: 'closed',
          closedAt: '2025-01-31T12:00:00Z',
        },
        {
          id: 'r2',
          displayId: 'REQ-2025-0002',
          status: 'closed',
          closedAt: '2025-01-01T12:00:00Z',
        },
      ],
      workOrders: [{ id: 'w1', deptId: 'd1' }],
      departmentNames: new Map([['d1', 'Police']]),
      policy: { custodyMode: 'short', retentionDays: 'd30' },
    };
    render(<StorageScreen />);
    await screen.findByText('Up to date');
    const active = screen.getByRole('region', { name: 'Active storage' });
    expect(active.textContent).toContain('3.00 GB');
    expect(active.textContent).toContain('2 files');
    expect(screen.getByRole('region', { name: 'Held for legal reasons' }).textContent).toContain(
      '1.00 GB',
    );
    const schedule = within(screen.getByRole('region', { name: 'Auto-delete schedule' }));
    expect(
      schedule.getByText(
        'Closed requests auto-delete 30 days after closing. A legal hold pauses deletion.',
      ),
    ).toBeTruthy();
    const rows = schedule
      .getAllByRole('row')
      .slice(1)
      .map((r) => r.textContent);
    expect(rows).toEqual([
      'REQ-2025-0002—11.00 GBLegal hold',
      'REQ-2025-00012025-03-0212.00 GBScheduled',
    ]);
    const byDept = within(screen.getByRole('region', { name: 'By department' }));
    expect(byDept.getByText('Police')).toBeTruthy();
    expect(byDept.getByText('100%')).toBeTruthy();
    expect(screen.getByText(/1 file \(1.00 GB\) already\s+deleted/)).toBeTruthy();
  });

  it('says when the storage setting never deletes, and reports a load failure', async () => {
    data.inputs = {
      files: [],
      requests: [],
      workOrders: [],
      departmentNames: new Map(),
      policy: { custodyMode: 'byo_s3', retentionDays: 'd30' },
    };
    render(<StorageScreen />);
    await screen.findByText(
      "Your account doesn't auto-delete files with its current storage setting.",
    );
    expect(screen.getAllByText('No stored files yet.')).toHaveLength(3);
    cleanup();
    data.fail = true;
    render(<StorageScreen />);
    await screen.findByText("Couldn't load storage");
  });
});
