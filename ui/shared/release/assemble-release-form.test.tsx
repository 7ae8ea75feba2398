// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AssembleReleaseForm, UNSCANNED_CONFIRM } from './assemble-release-form';
import type { AssembleData, AssembleFile } from './release-data';

const backend = vi.hoisted(() => ({
  calls: [] as { op: string; args: Record<string, unknown> }[],
}));

vi.mock('../data/client', async (importOriginal) => {
  const real = await importOriginal<typeof import('../data/client')>();
  return {
    ...real,
    mutation: (op: string) => async (args: Record<string, unknown>) => {
      backend.calls.push({ op, args });
      return { data: JSON.stringify({ id: 'pkg-1' }) };
    },
  };
});

afterEach(() => {
  cleanup();
  backend.calls.length = 0;
});

const file = (id: string, scanState: string | null): AssembleFile => ({
  id,
  name: `${id}.pdf`,
  state: 'cleared',
  legalHold: false,
  reopenedByAppealId: null,
  channel: null,
  pairedRedactedId: null,
  scanState,
});

const data = (files: AssembleFile[]): AssembleData => ({
  files,
  fees: [],
  appeals: [],
  packages: [],
});

describe('AssembleReleaseForm and files never scanned for viruses', () => {
  it('labels an unscanned file and assembles it only after an explicit confirmation', async () => {
    const onAssembled = vi.fn();
    render(
      <AssembleReleaseForm
        requestId="r1"
        data={data([file('scanned', 'clean'), file('unscanned', 'skipped')])}
        defaultDeliveredTo=""
        onAssembled={onAssembled}
      />,
    );
    expect(screen.getByText('Not scanned')).toBeTruthy();
    fireEvent.click(screen.getByRole('checkbox', { name: /unscanned\.pdf/ }));
    const assemble = screen.getByRole('button', { name: /Assemble release/ });
    expect((assemble as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('checkbox', { name: UNSCANNED_CONFIRM }));
    expect((assemble as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(assemble);
    await waitFor(() => expect(onAssembled).toHaveBeenCalledWith('pkg-1', ''));
    expect(backend.calls).toEqual([
      {
        op: 'assembleReleasePackage',
        args: { requestId: 'r1', fileIds: ['unscanned'], releaseUnscanned: true },
      },
    ]);
  });

  it('asks nothing and sends no confirmation for scanned files', async () => {
    const onAssembled = vi.fn();
    render(
      <AssembleReleaseForm
        requestId="r1"
        data={data([file('scanned', 'clean')])}
        defaultDeliveredTo=""
        onAssembled={onAssembled}
      />,
    );
    fireEvent.click(screen.getByRole('checkbox', { name: /scanned\.pdf/ }));
    expect(screen.queryByText(UNSCANNED_CONFIRM)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Assemble release/ }));
    await waitFor(() => expect(onAssembled).toHaveBeenCalled());
    expect(backend.calls[0]?.args).toEqual({ requestId: 'r1', fileIds: ['scanned'] });
  });
});
