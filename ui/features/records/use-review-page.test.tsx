// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SHARED_DEVICE_KEY } from '../../shared/session/shared-desk';
import type { ReviewFile } from './review-data';
import { useReviewPage } from './use-review-page';

const decideFile = vi.fn(async () => {});
const setReviewTag = vi.fn(async () => {});
const undoDecision = vi.fn(async (_args: unknown) => {});

vi.mock('./review-actions', () => ({
  decideFile: (...args: unknown[]) => decideFile(...(args as [])),
  setReviewTag: (...args: unknown[]) => setReviewTag(...(args as [])),
  undoDecision: (args: unknown) => undoDecision(args),
}));

vi.mock('./review-data', () => ({
  NO_VIEWER: {},
  loadViewer: async () => ({}),
  loadDecidedFiles: async () => [],
  loadReviewData: async () => ({
    files: [],
    ctx: { requests: new Map(), workOrders: new Map(), departments: new Map() },
    options: [],
    pii: new Map(),
    exemption: new Map(),
  }),
}));

const pending = (id: string, scanState = 'clean'): ReviewFile => ({
  id,
  requestId: 'r1',
  name: `${id}.pdf`,
  state: 'internal_pending_review',
  scanState,
});

async function loadedPage() {
  const hook = renderHook(() => useReviewPage());
  await waitFor(() => expect(hook.result.current.data).not.toBeNull());
  return hook;
}

beforeEach(() => {
  decideFile.mockClear();
  setReviewTag.mockClear();
});
afterEach(() => window.sessionStorage.clear());

describe('review decisions on a shared front-desk computer', () => {
  it('holds a clear and a bulk withhold until confirmed, and runs them then', async () => {
    window.sessionStorage.setItem(SHARED_DEVICE_KEY, '1');
    const { result } = await loadedPage();
    await act(() =>
      result.current.decide({
        fileId: 'f1',
        expectedState: 'internal_pending_review',
        to: 'cleared',
      }),
    );
    expect(decideFile).not.toHaveBeenCalled();
    expect(result.current.confirmation?.action).toBe('file-clear');
    await act(() => result.current.confirmation!.run());
    expect(decideFile).toHaveBeenCalledTimes(1);
    expect(result.current.confirmation).toBeNull();

    await act(() => result.current.bulk([pending('a'), pending('b')], 'withheld', ['x']));
    expect(decideFile).toHaveBeenCalledTimes(1);
    expect(result.current.confirmation?.action).toBe('file-withhold');
    act(() => result.current.cancelConfirmation());
    expect(result.current.confirmation).toBeNull();
    expect(decideFile).toHaveBeenCalledTimes(1);
  });

  it('sends a black-out decision at once even on a shared computer', async () => {
    window.sessionStorage.setItem(SHARED_DEVICE_KEY, '1');
    const { result } = await loadedPage();
    await act(() =>
      result.current.decide({
        fileId: 'f1',
        expectedState: 'internal_pending_review',
        to: 'needs_redaction',
      }),
    );
    expect(decideFile).toHaveBeenCalledTimes(1);
    expect(result.current.confirmation).toBeNull();
  });

  it('clears at once on a computer that is not shared', async () => {
    const { result } = await loadedPage();
    await act(() => result.current.bulk([pending('a')], 'cleared', []));
    expect(decideFile).toHaveBeenCalledTimes(1);
    expect(result.current.confirmation).toBeNull();
  });

  it('reports a refused tag change with its message and frees the file again', async () => {
    setReviewTag.mockRejectedValueOnce(new Error('could not update flags'));
    const { result } = await loadedPage();
    await act(() => result.current.setTag(pending('f1'), 'piiReview', true));
    expect(setReviewTag).toHaveBeenCalledWith('f1', 'piiReview', true);
    expect(result.current.error).toBe('could not update flags');
    expect(result.current.running.f1?.tags).toBe(false);
  });
});

describe('taking a decision back', () => {
  it('moves the file back to pending from the state it was seen in, and shows a refusal', async () => {
    const { result } = await loadedPage();
    const cleared: ReviewFile = { id: 'c1', requestId: 'r1', name: 'c1.pdf', state: 'cleared' };
    await act(() => result.current.undo(cleared));
    expect(undoDecision).toHaveBeenCalledWith({
      fileId: 'c1',
      expectedState: 'cleared',
      to: 'internal_pending_review',
    });
    expect(result.current.error).toBeNull();

    undoDecision.mockRejectedValueOnce(
      new Error('only u-2 or the records officer can change this decision'),
    );
    await act(() => result.current.undo({ ...cleared, state: 'withheld' }));
    expect(result.current.error).toContain('records officer');
    expect(result.current.busy).toBe(false);
  });
});
